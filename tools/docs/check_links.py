#!/usr/bin/env python3
"""Checks that every relative link and picture of README.md and docs/*.md names a file or
folder that exists.

Usage: check_links.py [--root FOLDER] [FILE.md ...]   (default: README.md and docs/*.md)

Markdown links and pictures ([text](target), ![alt](target), [name]: target) and HTML ones
(<img src=...>, <a href=...>) are checked; addresses with a scheme (https:, mailto:) and
anchors within a page (#part) are not. Code spans and fenced code blocks are left out. Each
broken link is printed as "FILE:LINE: TARGET"; the status is 1 when there is one.
"""
import argparse
import glob
import os
import re
import sys

INLINE = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
HTML = re.compile(r"<(?:img|a|source)\b[^>]*?\b(?:src|href|srcset)\s*=\s*[\"']([^\"']+)[\"']", re.IGNORECASE)
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")
CODE_SPAN = re.compile(r"(`+).*?\1")


def targets(text):
    """(line number, target) of every link and picture outside code."""
    fenced = None
    for number, line in enumerate(text.split("\n"), 1):
        stripped = line.lstrip()
        if fenced:
            if stripped.startswith(fenced):
                fenced = None
            continue
        if stripped.startswith("```") or stripped.startswith("~~~"):
            fenced = stripped[:3]
            continue
        line = CODE_SPAN.sub("", line)
        found = [m.group(1) for m in INLINE.finditer(line)] + [m.group(1) for m in HTML.finditer(line)]
        reference = REFERENCE.match(line)
        if reference:
            found.append(reference.group(1))
        for target in found:
            yield number, target


def broken_links(path, root):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    folder = os.path.dirname(os.path.abspath(path))
    for number, target in targets(text):
        if SCHEME.match(target) or target.startswith("#"):
            continue
        file_part = target.split("#", 1)[0].split("?", 1)[0]
        if not file_part:
            continue
        base = root if file_part.startswith("/") else folder
        if not os.path.exists(os.path.join(base, file_part.lstrip("/"))):
            yield number, target


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    files = args.files or [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    broken = 0
    for path in files:
        if not os.path.exists(path):
            print("%s: no such file" % path)
            broken += 1
            continue
        for number, target in broken_links(path, root):
            print("%s:%d: %s (no such file)" % (os.path.relpath(path, root), number, target))
            broken += 1
    if broken:
        print("%d broken link(s)" % broken)
        return 1
    print("links: %d file(s), every relative link and picture found" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
