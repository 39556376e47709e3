#!/usr/bin/env python3
"""Checks that every table of the repository's Markdown documents renders as a table.

Usage: check_tables.py [--root FOLDER] [FILE.md ...]   (default: every *.md the repository
holds, build folders and hidden folders left out)

A table (GitHub's Markdown) is a header row followed by a delimiter row (`|---|:---:|`); it
renders only when the two have the same number of cells, and a body row with more cells than
the header loses the ones beyond. Cells are counted as GitHub counts them: a leading and a
trailing pipe are optional and open or close no cell, an escaped pipe (`\\|`) is text, and an
unescaped pipe ends a cell even inside a code span (write `\\|` there too). Fenced code blocks
are left out. Each fault is printed as "FILE:LINE: what"; the status is 1 when there is one:
- a header row and its delimiter row with different numbers of cells (not a table at all);
- rows of pipes whose first row no delimiter row follows (not a table either);
- a body row with more cells than its header (the cells beyond are not shown);
- a line without a pipe right under a table's rows: a table ends only at a blank line or where
  another block starts (a heading, a quote, a list item, a fence, a rule, an HTML block), so
  GitHub shows any other line as one more row, its text in the first cell (leave a blank line
  between the table and the text under it).
"""
import argparse
import os
import re
import sys

DELIMITER_CELL = re.compile(r"^\s*:?-+:?\s*$")
SKIPPED_FOLDERS = {"node_modules", "third_party"}


def cells(line):
    """The cells of a table row, split on its unescaped pipes."""
    text = line.strip()
    pieces = []
    current = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            current.append(text[i:i + 2])
            i += 2
            continue
        if c == "|":
            pieces.append("".join(current))
            current = []
        else:
            current.append(c)
        i += 1
    pieces.append("".join(current))
    # a leading pipe opens no cell, nor does a trailing one close one
    if text.startswith("|"):
        pieces = pieces[1:]
    if len(pieces) > 1 and text.endswith("|") and not text.endswith("\\|"):
        pieces = pieces[:-1]
    return pieces


def is_delimiter(line):
    if "-" not in line or "|" not in line:
        return False
    return all(DELIMITER_CELL.match(cell) for cell in cells(line))


def is_row(line):
    return line.lstrip().startswith("|")


# The starts of the blocks that end a table (GitHub's Markdown: a table is broken at the first
# empty line or at the beginning of another block-level structure): an ATX heading, a block
# quote, a fence, a thematic break, a list item, an HTML block. Up to three spaces before.
BLOCK_START = re.compile(r"^ {0,3}(#{1,6}(\s|$)|>|```|~~~|([-*_])(\s*\3){2,}\s*$|[-*+](\s|$)|\d{1,9}[.)](\s|$)|<)")


def is_block_start(line):
    return bool(BLOCK_START.match(line))


def scan(text):
    """The number of tables (delimiter rows) and the (line number, what) of each fault."""
    found = list(faults(text))
    return sum(1 for number, line in enumerate(text.split("\n"))
               if is_delimiter(line) and number not in _code_lines(text)), found


def _code_lines(text):
    lines = text.split("\n")
    code = set()
    fenced = None
    for number, line in enumerate(lines):
        stripped = line.lstrip()
        if fenced:
            code.add(number)
            if stripped.startswith(fenced):
                fenced = None
            continue
        if stripped.startswith("```") or stripped.startswith("~~~"):
            fenced = stripped[:3]
            code.add(number)
    return code


def faults(text):
    """(line number, what) for every table that does not render whole."""
    lines = text.split("\n")
    in_code = _code_lines(text)
    code = [number in in_code for number in range(len(lines))]
    number = 0
    while number < len(lines):
        line = lines[number]
        follows = number + 1 < len(lines) and not code[number + 1]
        if code[number] or "|" not in line or not line.strip():
            number += 1
            continue
        if follows and is_delimiter(lines[number + 1]):
            header = len(cells(line))
            delimiter = len(cells(lines[number + 1]))
            if header != delimiter:
                yield number + 1, ("not a table: %d cells in the header row, %d in the delimiter row below it"
                                   % (header, delimiter))
            body = number + 2
            # every line up to a blank one or the start of another block is a row
            while (body < len(lines) and not code[body] and lines[body].strip()
                   and not is_block_start(lines[body])):
                if header == delimiter and "|" not in lines[body]:
                    yield body + 1, ("a line without a pipe right under a table: shown as one more row "
                                     "(a blank line before it ends the table)")
                    body += 1
                    continue
                count = len(cells(lines[body]))
                if header == delimiter and count > header:
                    yield body + 1, ("a row of %d cells in a table of %d: the cells beyond are not shown"
                                     % (count, header))
                body += 1
            number = body
            continue
        if is_row(line) and follows and is_row(lines[number + 1]):
            yield number + 1, "rows of pipes with no delimiter row (|---|) under the first: not a table"
            while number < len(lines) and not code[number] and is_row(lines[number]):
                number += 1
            continue
        number += 1


def documents(root):
    found = []
    for folder, subfolders, files in os.walk(root):
        # (build folders lie at the root: build/, build-asan/)
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith(".") and d not in SKIPPED_FOLDERS
                               and not (folder == root and d.startswith("build")))
        found.extend(os.path.join(folder, f) for f in sorted(files) if f.endswith(".md"))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    files = args.files or documents(root)
    count = 0
    tables = 0
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        in_file, found = scan(text)
        tables += in_file
        for number, what in found:
            print("%s:%d: %s" % (os.path.relpath(path, root), number, what))
            count += 1
    if count:
        print("%d table fault(s)" % count)
        return 1
    print("tables: %d file(s), %d table(s), each header row and delimiter row of the same width" % (len(files), tables))
    return 0


if __name__ == "__main__":
    sys.exit(main())
