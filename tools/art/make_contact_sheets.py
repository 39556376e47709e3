#!/usr/bin/env python3
"""Writes the two contact sheets of the demo's art under docs/images/: every element picture with
its name (elements_sheet.png) and every commodity icon at the sizes the pages draw it, with its
name (commodities_sheet.png). Drawn by the same motif drawers as the game's pictures.

    tools/art/make_contact_sheets.py [OUTPUT_FOLDER]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, write_png  # noqa: E402
import make_elements  # noqa: E402
import motifs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BACK = (236, 228, 214)
INK = (40, 30, 40)


def elements_sheet():
    names, _, _ = make_elements.read_game()
    names += [n for n in make_elements.PIN_DIGIT_ELEMENTS if n.lower() not in {m.lower() for m in names}]
    cell_w, cell_h, cols = 96, 112, 10
    rows = (len(names) + cols - 1) // cols
    c = Canvas(cols * cell_w, rows * cell_h, 2)
    c.rect(0, 0, cols * cell_w, rows * cell_h, BACK)
    for i, name in enumerate(names):
        x, y = (i % cols) * cell_w, (i // cols) * cell_h
        c.rounded(x + 4, y + 4, x + cell_w - 4, y + cell_h - 4, 8, (255, 255, 255))
        motifs.draw(c, name, x + 8, y + 6, 80)
        c.text(name, x + cell_w / 2.0, y + cell_h - 14, 13, INK, font="regular", max_width=cell_w - 10)
    return c


def commodities_sheet():
    names = list(motifs.COMMODITIES)
    cell_w, cell_h, cols = 132, 112, 7
    rows = (len(names) + cols - 1) // cols
    c = Canvas(cols * cell_w, rows * cell_h, 2)
    c.rect(0, 0, cols * cell_w, rows * cell_h, (70, 58, 88))
    for i, name in enumerate(names):
        x, y = (i % cols) * cell_w, (i // cols) * cell_h
        motifs.commodity(c, name, x + 6, y + 8, 64)     # the shop's size
        motifs.commodity(c, name, x + 76, y + 10, 32)   # the head-up display's and the boxes'
        motifs.commodity(c, name, x + 80, y + 48, 24)   # the price tags' and the fight's
        c.text(name, x + cell_w / 2.0, y + cell_h - 16, 13, (250, 240, 220), font="regular",
               max_width=cell_w - 10)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "images")
    write_png(os.path.join(out, "elements_sheet.png"), elements_sheet().png())
    write_png(os.path.join(out, "commodities_sheet.png"), commodities_sheet().png())


if __name__ == "__main__":
    main()
