# SPDX-License-Identifier: MIT
"""Test films made with ffmpeg's lavfi sources: varied content, size, frame rate and audio."""

# name, width, height, fps, seconds, audio codec, video graph (lavfi, one output [v])
FILMS = []


def film(name, w, h, fps, secs, audio, graph):
    FILMS.append(dict(name=name, w=w, h=h, fps=fps, secs=secs, audio=audio, graph=graph))


def size(w, h):
    return f"{w}x{h}"


def scenes(w, h, fps, parts):
    """Concatenates scenes (each a lavfi chain yielding frames of w x h at fps) with fades."""
    chains, labels = [], []
    for i, (secs, chain) in enumerate(parts):
        fade = f"fade=in:st=0:d=0.5,fade=out:st={secs - 0.5}:d=0.5" if i % 2 == 0 else "null"
        chains.append(f"{chain},scale={w}:{h},fps={fps},format=yuv420p,trim=duration={secs},"
                      f"setpts=PTS-STARTPTS,setsar=1,{fade}[s{i}]")
        labels.append(f"[s{i}]")
    return ";".join(chains) + ";" + "".join(labels) + f"concat=n={len(parts)}:v=1:a=0[v]"


def moving_bars(w, h, fps):
    return f"smptehdbars=s={size(w, h)}:r={fps},rotate=a=0.2*sin(t):fillcolor=black"


def still(w, h, fps):
    # One mandelbrot frame held: a static picture.
    return f"mandelbrot=s={size(w // 2, h // 2)}:r={fps}:start_scale=0.5,trim=end_frame=1,loop=loop=-1:size=1"


film("360p-testsrc2-30", 640, 360, "30", 60, "aac",
     "testsrc2=s=640x360:r=30,format=yuv420p,fade=in:d=1,fade=out:st=59:d=1[v]")
film("360p-mandel-24", 640, 360, "24", 60, "ac3",
     "mandelbrot=s=640x360:r=24,format=yuv420p[v]")
film("360p-short-60", 640, 360, "60", 10, "aac",
     scenes(640, 360, 60, [(5, "cellauto=s=320x180:r=60:rule=110"), (5, "life=s=320x180:r=60:mold=10:ratio=0.2:death_color=#C83232:life_color=#00ff00")]))
film("pal-episode-25", 720, 576, "25", 120, "ac3",
     scenes(720, 576, 25, [(25, moving_bars(720, 576, 25)),
                           (25, "life=s=360x288:r=25:mold=20:ratio=0.1:life_color=#ffcc00"),
                           (25, "testsrc2=s=720x576:r=25,noise=alls=12:allf=t"),
                           (20, still(720, 576, 25)),
                           (25, "cellauto=s=360x288:r=25:rule=30")]))
film("pal-grain-25", 720, 576, "25", 40, "aac",
     scenes(720, 576, 25, [(20, "mandelbrot=s=360x288:r=25,noise=alls=20:allf=t"),
                           (20, "gradients=s=720x576:r=25:speed=0.02,noise=alls=8:allf=t")]))
film("720p-mix-23976", 1280, 720, "24000/1001", 90, "aac",
     scenes(1280, 720, "24000/1001", [(30, "testsrc2=s=1280x720:r=24000/1001"),
                                      (20, "cellauto=s=640x360:r=24000/1001:rule=18"),
                                      (20, "gradients=s=1280x720:r=24000/1001:speed=0.03"),
                                      (20, f"{still(1280, 720, '24000/1001')},noise=alls=10:allf=t")]))
film("720p-noise-50", 1280, 720, "50", 30, "ac3",
     "testsrc2=s=1280x720:r=50,noise=alls=30:allf=t,format=yuv420p[v]")
film("1080p-mix-23976", 1920, 1080, "24000/1001", 60, "ac3",
     scenes(1920, 1080, "24000/1001", [(15, "mandelbrot=s=960x540:r=24000/1001"),
                                       (15, "life=s=480x270:r=24000/1001:mold=10:ratio=0.15"),
                                       (15, "testsrc2=s=1920x1080:r=24000/1001,noise=alls=10:allf=t"),
                                       (15, moving_bars(1920, 1080, "24000/1001"))]))
film("1080p-static-23976", 1920, 1080, "24000/1001", 30, "aac",
     scenes(1920, 1080, "24000/1001", [(10, still(1920, 1080, "24000/1001")),
                                       (10, "gradients=s=1920x1080:r=24000/1001:speed=0.01"),
                                       (10, "smptehdbars=s=1920x1080:r=24000/1001")]))
film("1080p-grain-25", 1920, 1080, "25", 20, "aac",
     "testsrc2=s=1920x1080:r=25,noise=alls=25:allf=t,format=yuv420p[v]")

# Under Blu-ray's buffer: quiet scenes between heavy grain, which the buffer holds back.
film("1080p-cuts-grain-23976", 1920, 1080, "24000/1001", 30, "ac3",
     scenes(1920, 1080, "24000/1001", [(6, "gradients=s=1920x1080:r=24000/1001:speed=0.02"),
                                       (6, "testsrc2=s=1920x1080:r=24000/1001,noise=alls=40:allf=t"),
                                       (6, still(1920, 1080, "24000/1001")),
                                       (6, "testsrc2=s=1920x1080:r=24000/1001,noise=alls=28:allf=t"),
                                       (6, "smptehdbars=s=1920x1080:r=24000/1001")]))
film("720p-cuts-grain-25", 1280, 720, "25", 30, "ac3",
     scenes(1280, 720, "25", [(10, "testsrc2=s=1280x720:r=25,noise=alls=50:allf=t"),
                              (10, "gradients=s=1280x720:r=25:speed=0.03"),
                              (10, "mandelbrot=s=640x360:r=25,noise=alls=40:allf=t")]))
