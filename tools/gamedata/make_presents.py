#!/usr/bin/env python3
"""Writes the demo's presents, data/present.xml: every third reaction made in the main game
gives a hint, and entering the demo quest "quest_lost" for the first time gives two hints of
the second kind. Each shows a notification (format "PRESENT_NOTIFY" filled with the title and
the name).

    tools/gamedata/make_presents.py [REPOSITORY_ROOT]
"""
import os
import sys

PRESENTS = [
    {
        "infoID": "reactions_hints", "gameType": "main", "event": "event_element_reaction",
        "openedNumber": "3", "rewards": "hint1", "quantity": "1",
        "format": "PRESENT_NOTIFY", "icon": "/shop/hint1.png",
        "title": "PRESENT_TITLE", "name": "PRESENT_REACTIONS_HINTS",
    },
    {
        "infoID": "quest_welcome", "gameType": "quest", "gameID": "quest_lost",
        "rewards": "hint2", "quantity": "2",
        "format": "PRESENT_NOTIFY", "icon": "/shop/hint2.png",
        "title": "PRESENT_TITLE", "name": "PRESENT_QUEST_HINTS",
    },
]
ORDER = ["infoID", "enabled", "gameType", "gameID", "event", "openedNumber", "rewards", "quantity",
         "format", "icon", "title", "name"]


def text():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The demo's presents, written by tools/gamedata/make_presents.py. -->",
             "<presents>"]
    for present in PRESENTS:
        lines.append("    <present>")
        for key in ORDER:
            if key in present:
                lines.append(f"        <{key}>{present[key]}</{key}>")
        lines.append("    </present>")
    lines.append("</presents>")
    return "\n".join(lines) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(root, "data", "present.xml"), "w", encoding="utf-8") as out:
        out.write(text())


if __name__ == "__main__":
    main()
