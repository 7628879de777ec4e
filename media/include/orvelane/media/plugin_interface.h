/* SPDX-License-Identifier: MIT */
/* What passes between a program and the media plugin it loads: plain C, fixed-size buffers, no
   allocation on either side of the boundary. Any change here raises the version, which the loader
   checks before it calls anything else. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ORVELANE_MEDIA_INTERFACE_VERSION 9u
#define ORVELANE_MEDIA_MOST_AUDIO_STREAMS 64
#define ORVELANE_MEDIA_TEXT_SIZE 256
/* The largest figure given: 18 digits, what the calculator's fields hold. */
#define ORVELANE_MEDIA_MOST_FIGURE 999999999999999999LL

/* What the caller wants read; an unwanted figure costs nothing. */
#define ORVELANE_MEDIA_WANT_DURATION 1u
#define ORVELANE_MEDIA_WANT_AUDIO 2u
#define ORVELANE_MEDIA_WANT_SUBTITLES 4u
/* Every stream weighed, as an encoded file is checked: the whole file read, each audio and
   subtitle stream's packets counted whatever its header states, and the video's too. */
#define ORVELANE_MEDIA_WANT_WEIGHT 8u

enum orvelane_media_outcome {
  ORVELANE_MEDIA_READ = 0,         /* the file opened as a film; see the figures */
  ORVELANE_MEDIA_SYSTEM_ERROR = 1, /* the file could not be opened; detail: the system's word */
  ORVELANE_MEDIA_NOT_A_FILE = 2,   /* no regular file (a folder, a FIFO, a device) */
  ORVELANE_MEDIA_NOT_MEDIA = 3,    /* no container was recognised; detail: libavformat's word */
  ORVELANE_MEDIA_NOT_A_FILM = 4,   /* a container films do not come in; detail: its name */
  ORVELANE_MEDIA_CANCELLED = 5,    /* the progress callback asked to stop */
  ORVELANE_MEDIA_BAD_REQUEST = 6,  /* the caller's structure does not match this plugin */
  ORVELANE_MEDIA_NO_PACKETS = 7    /* the file ends before its first packet: a header alone */
};

/* Where a figure comes from. Only exact statements are taken; anything else is measured. */
enum orvelane_media_source {
  ORVELANE_MEDIA_UNKNOWN = 0,         /* no figure; the problem says why */
  ORVELANE_MEDIA_CONTAINER = 1,       /* a duration the container states or its timestamps give */
  ORVELANE_MEDIA_STATISTICS_TAGS = 2, /* Matroska statistics tags: the stream's byte count */
  ORVELANE_MEDIA_INDEX = 3,           /* an MP4 sample table or an AVI index, summed */
  ORVELANE_MEDIA_CODEC_HEADER = 4,    /* a constant-bitrate codec (PCM) */
  ORVELANE_MEDIA_MEASURED = 5         /* the packets read through the whole file */
};

/* Why a figure is unknown. */
enum orvelane_media_problem {
  ORVELANE_MEDIA_NO_PROBLEM = 0,
  ORVELANE_MEDIA_NOT_STATED = 1,  /* the file gives no duration */
  ORVELANE_MEDIA_READ_FAILED = 2, /* the file could not be read to its end; detail says why */
  ORVELANE_MEDIA_TOO_LARGE = 3,   /* a figure beyond 18 digits */
  ORVELANE_MEDIA_TOO_MANY = 4     /* more audio streams than the facts hold */
};

/* One stream's figure: an audio stream's, or a subtitle stream's. */
struct orvelane_media_audio {
  int32_t stream_index;
  int32_t source;          /* orvelane_media_source */
  int64_t bits_per_second; /* rounded up; 0 when the source is unknown */
  int64_t bytes;           /* the stream's bytes where the figure is a count of them; else -1 */
  int64_t packets;         /* its packets, where they were counted or are listed; else -1 */
  int32_t sample_rate;     /* an audio stream's samples per second; else 0 */
  int32_t frame_size;      /* samples in each packet, where the codec fixes it; else 0 */
  int32_t channels;        /* an audio stream's channels, where its header gives them; else 0 */
  char codec[32];          /* libavcodec's name of its codec ("aac", "ac3", "subrip") */
};

struct orvelane_media_facts {
  uint32_t size; /* sizeof(struct orvelane_media_facts), set by the caller */
  int32_t outcome;
  char detail[ORVELANE_MEDIA_TEXT_SIZE];
  char container[ORVELANE_MEDIA_TEXT_SIZE]; /* the demuxer's long name */

  int64_t duration_us; /* the running time in microseconds, rounded up; 0 when unknown */
  int32_t duration_source;
  int32_t duration_problem;

  int32_t audio_problem; /* set when any audio stream's figure is unknown */
  /* Why the file could not be read to its end, in the reader's words (what the film is, where
     the reading stopped), libavformat's after them in parentheses. */
  char read_failure[ORVELANE_MEDIA_TEXT_SIZE];
  uint32_t audio_count;
  struct orvelane_media_audio audio[ORVELANE_MEDIA_MOST_AUDIO_STREAMS];

  /* The duration the header states, when the packets end well before it (the file was cut
     short); 0 otherwise. The running time is then what the packets hold. */
  int64_t stated_duration_us;
  /* Streams with packets that libavformat could not identify, even by probing: not counted. */
  uint32_t unidentified_count;
  int32_t unidentified[ORVELANE_MEDIA_MOST_AUDIO_STREAMS];
  /* The subtitle streams, as the audio streams are given, when asked for. */
  int32_t subtitle_problem;
  uint32_t subtitle_count;
  struct orvelane_media_audio subtitles[ORVELANE_MEDIA_MOST_AUDIO_STREAMS];
  /* The first video stream's frames per second (a picture attached to the file is none), as a
     fraction; 0/0 when the film has no video stream or states no rate. */
  int32_t video_frame_rate_num;
  int32_t video_frame_rate_den;
  /* Where the streams were weighed: the first video stream's bytes and packets (0 where the film
     has none), and the file's bytes; 0 otherwise. */
  int64_t video_bytes;
  int64_t video_packets;
  int64_t file_bytes;
  /* Set by the caller where the streams are weighed: the video's bytes from so many microseconds
     after its first packet are also given (an encode's credits). 0 for none. */
  int64_t video_split_us;
  int64_t video_bytes_after_split;
  /* The first video stream's coded picture in pixels, 0 where unknown; its pixels' shape (the
     sample aspect ratio), 0/0 where unstated; and its field order as the codec states it
     (orvelane_media_field_order). */
  int32_t video_width;
  int32_t video_height;
  int32_t video_sample_aspect_num;
  int32_t video_sample_aspect_den;
  int32_t video_field_order;
};

/* libavcodec's field orders, as far as a plan needs them. */
enum orvelane_media_field_order {
  ORVELANE_MEDIA_FIELDS_UNKNOWN = 0,
  ORVELANE_MEDIA_PROGRESSIVE = 1,
  ORVELANE_MEDIA_TOP_FIRST = 2,
  ORVELANE_MEDIA_BOTTOM_FIRST = 3
};

/* Called now and then while a file is read through, with the share read so far (0 to 1).
   Returning anything but 0 stops the read, which then ends as ORVELANE_MEDIA_CANCELLED. */
typedef int (*orvelane_media_progress)(void* context, double done);

/* The plugin's two entries, found by these names. */
typedef uint32_t (*orvelane_media_interface_version_function)(void);
typedef void (*orvelane_media_read_function)(const char* utf8_path, uint32_t wanted,
                                             struct orvelane_media_facts* facts,
                                             orvelane_media_progress progress, void* context);
#define ORVELANE_MEDIA_INTERFACE_VERSION_ENTRY "orvelane_media_interface_version"
#define ORVELANE_MEDIA_READ_ENTRY "orvelane_media_read"

#ifdef __cplusplus
}
#endif
