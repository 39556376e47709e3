#!/usr/bin/env python3
"""Writes the cloud-save pictures and layouts: the badge of the cloud buttons
(interface/cloud_badge.png, a red disc with a white ring) and the six layouts of the cloud
comparison dialog in the three designs (data/aspect/<design>/message_box/
message_box_cloud_sync_*.xml). PNG files made with the standard library only.

    tools/art/make_cloud_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the 4:3 and portrait
folders fall back to it. The dialog's backdrop (message_box/semiblack.png) and panel come from
tools/art/make_dialog_art.py.

Every layout holds the two progress columns ("current_progress" and "cloud_progress", each with
the texts "main_game" and "quests"), a closing cross "close_button", a faint cover "black" and
its own buttons: a known cloud state offers "upload_button", a cloud save "download_button";
otherwise the button is its grey form ("upload_button_gray", "download_button_gray"), which
tells the player what is missing. The Facebook layout without a connection has
"facebook_button".
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

BADGE = 28

# design -> (width, height)
DESIGNS = {"1366x768": (1366, 768), "1024x768": (1024, 768), "768x1366": (768, 1366)}

# layout stem -> (message key, upload button, download button, facebook button)
LAYOUTS = {
    "no_facebook": ("CLOUD_SYNC_NO_FACEBOOK", "upload_button_gray", "download_button_gray", True),
    "no_steam_connect": ("CLOUD_SYNC_NO_STEAM", "upload_button_gray", "download_button_gray", False),
    "no_server": ("CLOUD_SYNC_NO_SERVER", "upload_button", "download_button_gray", False),
    "no_server_steam": ("CLOUD_SYNC_NO_SERVER", "upload_button", "download_button_gray", False),
    "server": ("CLOUD_SYNC_SERVER", "upload_button", "download_button", False),
    "server_steam": ("CLOUD_SYNC_SERVER", "upload_button", "download_button", False),
}

DIALOG_W, DIALOG_H = 700, 440
GREY = "ff8c8c8c"


def badge(x, y):
    c = BADGE / 2
    d2 = (x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2
    if d2 <= (c - 1) ** 2 and d2 >= (c - 4) ** 2:
        return (255, 255, 255, 255)
    if d2 < (c - 4) ** 2:
        return (214, 40, 40, 255)
    return (0, 0, 0, 0)


def text(name, x, y, w, h, key, font="regular_24", colour="ff3a2a1a", align="C"):
    return ('<Text name="%s" x="%d" y="%d" width="%d" height="%d" font="%s" color="%s" align="%s" text="%s"/>'
            % (name, x, y, w, h, font, colour, align, key))


def button(name, x, y, w, key):
    grey = name.endswith("_gray")
    colour = ' color="%s"' % GREY if grey else ""
    return ('<Button name="%s" x="%d" y="%d" width="%d" height="56" image="/ui/button_normal.png" '
            'pressed="/ui/button_pressed.png"%s>\n        %s\n    </Button>'
            % (name, x, y, w, colour, text(name + "_text", 0, 0, w, 56, key, font="bold_18", colour="ffffffff")))


def progress_column(name, x, title_key):
    return "\n".join([
        "    " + text(name + "_title", x, 150, 300, 34, title_key, font="bold_24"),
        '    <CloudSyncProgressLabel name="%s" x="%d" y="190" width="300" height="80">' % (name, x),
        "        " + text("main_game", 0, 0, 300, 36, "", font="regular_18"),
        "        " + text("quests", 0, 40, 300, 36, "", font="regular_18"),
        "    </CloudSyncProgressLabel>",
    ])


def dialog_layout(stem, width, height):
    message, upload, download, facebook = LAYOUTS[stem]
    x, y = (width - DIALOG_W) // 2, (height - DIALOG_H) // 2
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- The cloud comparison dialog (%s); written by tools/art/make_cloud_art.py. -->" % stem,
        '<Dialog x="%d" y="%d" width="%d" height="%d" animate="EfxAlpha">' % (x, y, DIALOG_W, DIALOG_H),
        "    <Properties>",
        '        <Property key="sfx_dlg_appear">dlg_appear</Property>',
        '        <Property key="sfx_dlg_dismiss">dlg_dismiss</Property>',
        "    </Properties>",
        '    <RectWidget name="black" x="0" y="0" width="%d" height="%d" color="30000000" z="-1"/>' % (width, height),
        '    <Image name="panel" image="panel.png" width="%d" height="%d" z="0"/>' % (DIALOG_W, DIALOG_H),
        "    " + text("title", 40, 24, DIALOG_W - 80, 44, "CLOUD_SYNC_TITLE", font="title_32"),
        "    " + text("message", 40, 84, DIALOG_W - 80, 56, message, font="regular_18"),
        progress_column("current_progress", 40, "CLOUD_SYNC_THIS_GAME"),
        progress_column("cloud_progress", DIALOG_W - 340, "CLOUD_SYNC_IN_CLOUD"),
    ]
    if facebook:
        lines.append("    " + button("facebook_button", 40, 290, DIALOG_W - 80, "CLOUD_SYNC_CONNECT"))
    lines.append("    " + button(upload, 40, 360, 300, "CLOUD_SYNC_UPLOAD"))
    lines.append("    " + button(download, DIALOG_W - 340, 360, 300, "CLOUD_SYNC_DOWNLOAD"))
    lines.append('    <Button name="close_button" x="%d" y="8" width="40" height="40" image="close.png"/>'
                 % (DIALOG_W - 48))
    lines.append("</Dialog>")
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "resolution", "1366x768")
    path = os.path.join(out, "interface", "cloud_badge.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png(BADGE, BADGE, badge))
    print("cloud badge written to %s" % out)
    if len(sys.argv) > 1:
        return
    for design, (width, height) in DESIGNS.items():
        folder = os.path.join(ROOT, "data", "aspect", design, "message_box")
        os.makedirs(folder, exist_ok=True)
        for stem in LAYOUTS:
            with open(os.path.join(folder, "message_box_cloud_sync_%s.xml" % stem), "w") as f:
                f.write(dialog_layout(stem, width, height))
    print("cloud dialog layouts written for %s" % ", ".join(DESIGNS))


if __name__ == "__main__":
    main()
