#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Films made the ways people get them, from clean ones that ffmpeg wrote.

film_edits.py strip-descriptors IN.ts OUT.ts
    A transport stream's private-data streams (type 0x06) lose their descriptors, as some IPTV
    and DVB recordings send AC-3: nothing but probing the packets says what they hold.
film_edits.py send-audio-late IN.ts OUT.ts SHARE
    The audio (PID 0x101, as ffmpeg numbers it) goes SHARE of the file later than its video,
    as a broadcast multiplexer sends video ahead by the decoder's buffer.
film_edits.py drop-timestamps IN.ts OUT.ts
    Every PES header of a transport stream loses its timestamps (turned into stuffing): a stream
    that gives no running time, only its bytes.
film_edits.py set-duration IN OUT SECONDS
    A Matroska Duration or an FLV onMetaData duration set by hand.
film_edits.py glitch IN.ts OUT.ts N SECONDS
    The Nth PES of the audio (PID 0x101) is stamped SECONDS later than it is, as a reception
    glitch leaves one packet far from its neighbours; the ones after it are as they were.
film_edits.py damage-sample-size IN.mp4 OUT.mp4 MIB
    The last track's fourth sample is listed as MIB MiB in its sample table, as a damaged file
    may list one."""
import struct
import sys

PACKET = 188


def crc32_mpeg(data):
    crc = 0xFFFFFFFF
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def pid(packet):
    return (packet[1] & 0x1F) << 8 | packet[2]


def section_start(packet):
    start = 4 + (packet[4] + 1 if packet[3] & 0x20 else 0)
    return start + 1 + packet[start]  # past the pointer field


def strip_descriptors(data):
    pmt_pids = set()
    for offset in range(0, len(data) - PACKET + 1, PACKET):
        packet = data[offset:offset + PACKET]
        if not packet[1] & 0x40:  # no section starts here
            continue
        s = section_start(packet)
        length = (packet[s + 1] & 0x0F) << 8 | packet[s + 2]
        end = s + 3 + length - 4
        if pid(packet) == 0 and packet[s] == 0:  # the program association table
            for i in range(s + 8, end, 4):
                if packet[i] << 8 | packet[i + 1]:
                    pmt_pids.add((packet[i + 2] & 0x1F) << 8 | packet[i + 3])
        elif pid(packet) in pmt_pids and packet[s] == 2:  # a program map table
            info = (packet[s + 10] & 0x0F) << 8 | packet[s + 11]
            section = bytearray(packet[s:s + 12 + info])
            i = s + 12 + info
            while i < end:
                kind, es_info = packet[i], (packet[i + 3] & 0x0F) << 8 | packet[i + 4]
                descriptors = b"" if kind == 0x06 else bytes(packet[i + 5:i + 5 + es_info])
                section += bytes([kind, packet[i + 1], packet[i + 2], 0xF0, len(descriptors)])
                section += descriptors
                i += 5 + es_info
            length = len(section) - 3 + 4
            section[1] = (section[1] & 0xF0) | length >> 8
            section[2] = length & 0xFF
            section += crc32_mpeg(section).to_bytes(4, "big")
            rewritten = bytes(packet[:s]) + section
            data[offset:offset + PACKET] = rewritten + b"\xff" * (PACKET - len(rewritten))
    return data


def send_audio_late(data, share):
    packets = [data[i:i + PACKET] for i in range(0, len(data) - PACKET + 1, PACKET)]
    delay = int(len(packets) * share)
    waiting, out = [], []
    for index, packet in enumerate(packets):
        if pid(packet) == 0x101:
            waiting.append((index + delay, packet))
        else:
            out.append(packet)
        while waiting and waiting[0][0] <= index:
            out.append(waiting.pop(0)[1])
    return b"".join(out + [packet for _, packet in waiting])


def drop_timestamps(data):
    for offset in range(0, len(data) - PACKET + 1, PACKET):
        packet = data[offset:offset + PACKET]
        if not packet[1] & 0x40 or pid(packet) < 0x100:  # no PES starts here
            continue
        start = 4 + (packet[4] + 1 if packet[3] & 0x20 else 0)
        if packet[start:start + 3] != b"\x00\x00\x01" or not packet[start + 7] & 0xC0:
            continue
        header_length = packet[start + 8]
        data[offset + start + 7] &= 0x3F
        stuffing = start + 9
        data[offset + stuffing:offset + stuffing + header_length] = b"\xff" * header_length
    return data


def shifted_timestamp(field, ticks):
    value = ((field[0] >> 1) & 0x07) << 30 | field[1] << 22 | (field[2] >> 1) << 15 | \
        field[3] << 7 | field[4] >> 1
    value = (value + ticks) % (1 << 33)
    return bytes([(field[0] & 0xF0) | (value >> 29 & 0x0E) | 1, value >> 22 & 0xFF,
                  (value >> 14 & 0xFE) | 1, value >> 7 & 0xFF, (value << 1 & 0xFE) | 1])


def glitch(data, nth, seconds):
    seen = 0
    for offset in range(0, len(data) - PACKET + 1, PACKET):
        packet = data[offset:offset + PACKET]
        if not packet[1] & 0x40 or pid(packet) != 0x101:
            continue
        start = 4 + (packet[4] + 1 if packet[3] & 0x20 else 0)
        if packet[start:start + 3] != b"\x00\x00\x01" or not packet[start + 7] & 0x80:
            continue
        seen += 1
        if seen != nth:
            continue
        fields = 2 if packet[start + 7] & 0x40 else 1  # PTS, and DTS where there is one
        for field in range(fields):
            at = offset + start + 9 + 5 * field
            data[at:at + 5] = shifted_timestamp(data[at:at + 5], round(seconds * 90000))
        return data
    sys.exit(f"no audio PES number {nth}")


def set_duration(data, name, seconds):
    if name.endswith(".flv"):
        at = data.index(b"duration\x00") + len(b"duration") + 1  # past the AMF number marker
        data[at:at + 8] = struct.pack(">d", seconds)
        return data
    at = data.index(b"\x44\x89")  # Segment Info's Duration, in milliseconds
    if data[at + 2] == 0x88:
        data[at + 3:at + 11] = struct.pack(">d", seconds * 1000)
    else:
        data[at + 3:at + 7] = struct.pack(">f", seconds * 1000)
    return data


def damage_sample_size(data, mib):
    at = data.rindex(b"stsz") + 4  # past the box's type: version and flags, size, count
    if struct.unpack_from(">I", data, at + 4)[0] != 0:
        sys.exit("the samples share one size")
    struct.pack_into(">I", data, at + 12 + 4 * 3, mib << 20)
    return data


def main():
    command, source, target = sys.argv[1:4]
    data = bytearray(open(source, "rb").read())
    if command == "strip-descriptors":
        data = strip_descriptors(data)
    elif command == "send-audio-late":
        data = send_audio_late(data, float(sys.argv[4]))
    elif command == "drop-timestamps":
        data = drop_timestamps(data)
    elif command == "glitch":
        data = glitch(data, int(sys.argv[4]), float(sys.argv[5]))
    elif command == "set-duration":
        data = set_duration(data, source, float(sys.argv[4]))
    elif command == "damage-sample-size":
        data = damage_sample_size(data, int(sys.argv[4]))
    else:
        sys.exit(f"unknown command {command}")
    open(target, "wb").write(data)


main()
