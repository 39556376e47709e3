#!/usr/bin/env python3
"""Writes the seed archives of the zip fuzz target (tests/fuzz/corpus/Zip/).

Small archives of the kinds the cloud-save reader meets: deflated and stored entries, an
empty archive, and one with a path in an entry name. Fixed time stamps keep the output
byte-identical between runs.
"""
import io
import os
import sys
import zipfile

STAMP = (2024, 5, 17, 12, 30, 0)


def archive(entries, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = method
            z.writestr(info, data)
    return out.getvalue()


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        root, "..", "..", "tests", "fuzz", "corpus", "Zip")
    os.makedirs(target, exist_ok=True)
    seeds = {
        "two_saves.zip": archive([
            ("main_save.xml", b'<?xml version="1.0"?>\n<save><element name="fire"/></save>\n'),
            ("profile.json", b'{"name":"player","level":3}'),
        ]),
        "stored.zip": archive([("notes.txt", b"stored, not deflated\n")], zipfile.ZIP_STORED),
        "empty.zip": archive([]),
        "path_entry.zip": archive([("../x", b"outside")]),
    }
    for name, data in seeds.items():
        with open(os.path.join(target, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
