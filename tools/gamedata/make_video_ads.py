#!/usr/bin/env python3
"""Writes the demo's video advertisement for every screen aspect: videoads/videoads.json (one
advertisement, "StarAd", with its page and its video), the page videoads/star_ad.xml and the
video videoads/star_ad.y4m (a few frames of a star drifting over a night sky, uncompressed
YUV4MPEG2). Only a device that plays video advertisements reads them; the desktop program
does not.

    tools/gamedata/make_video_ads.py [REPOSITORY_ROOT]
"""
import json
import math
import os
import sys

ASPECTS = {"1366x768": (1366, 768), "1024x768": (1024, 768), "768x1366": (768, 1366)}
WIDTH, HEIGHT, FRAMES = 32, 18, 12


def video():
    out = bytearray(b"YUV4MPEG2 W%d H%d F10:1 Ip A1:1 C420jpeg\n" % (WIDTH, HEIGHT))
    for f in range(FRAMES):
        out += b"FRAME\n"
        sx = 4 + f * 2
        sy = 6 + int(3 * math.sin(f / 2.0))
        for y in range(HEIGHT):
            for x in range(WIDTH):
                d = math.hypot(x - sx, y - sy)
                out.append(235 if d < 1.5 else max(16, 40 - y))
        # chroma at half size: a deep blue sky
        out += bytes([150]) * ((WIDTH // 2) * (HEIGHT // 2))
        out += bytes([118]) * ((WIDTH // 2) * (HEIGHT // 2))
    return bytes(out)


def page(width, height):
    bw = 300
    return (
        "<!-- The page of the demo video advertisement \"StarAd\" (videoad_starad_layout). -->\n"
        "<Layout>\n"
        f"    <RectWidget name=\"background\" x=\"0\" y=\"0\" width=\"{width}\" height=\"{height}\" color=\"FF101830\" z=\"0\"/>\n"
        f"    <Text name=\"title\" x=\"0\" y=\"{height // 3}\" width=\"{width}\" height=\"80\" font=\"title_48\" "
        "color=\"fff0e6c8\" align=\"C\" text=\"VIDEOAD_STAR_TITLE\"/>\n"
        f"    <Button name=\"back\" x=\"{(width - bw) // 2}\" y=\"{height // 2 + 60}\" width=\"{bw}\" height=\"90\" "
        "image=\"ui/button_normal.png\" pressed=\"ui/button_pressed.png\">\n"
        "        <Click cmd=\"layout\" param=\"back\"/>\n"
        f"        <Text name=\"back_text\" width=\"{bw}\" height=\"90\" font=\"bold_24\" color=\"ffffffff\" align=\"C\" "
        "text=\"DISMISS\"/>\n"
        "    </Button>\n"
        "</Layout>\n"
    )


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    ads = {"StarAd": {"layout": "star_ad.xml", "files": ["star_ad.y4m"]}}
    clip = video()
    for aspect, (width, height) in ASPECTS.items():
        folder = os.path.join(root, "data", "aspect", aspect, "videoads")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "videoads.json"), "w", encoding="utf-8") as out:
            json.dump(ads, out, indent=4)
            out.write("\n")
        with open(os.path.join(folder, "star_ad.xml"), "w", encoding="utf-8") as out:
            out.write(page(width, height))
        with open(os.path.join(folder, "star_ad.y4m"), "wb") as out:
            out.write(clip)


if __name__ == "__main__":
    main()
