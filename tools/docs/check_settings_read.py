#!/usr/bin/env python3
"""Checks that every setting the settings guide offers to change is one the game reads.

Usage: check_settings_read.py [--root FOLDER]

The keys are those of the first column of the table under "The settings most often changed"
in docs/settings.md (each key in backquotes; a cell may name several). A key is read where
- a source file under src/ (*.cpp, *.h; not src/app/ConfigDefaults.cpp, which only lists the
  defaults) holds it as a string literal outside a comment and not as the key a Config setter
  writes (`setBool("key", ...)`, `setString`, `setUInt`, `setInt`, `setStamp`, `setDefault...`);
- or a data file under data/ asks for it in a condition (`$config.key`).
A family of keys, written with a placeholder (`price_unlock_<type>`, `social_*`), is read where
its beginning (the text before the placeholder) is read so, or is the prefix a family of keys is
collected by (`collectKeysWithPrefix("inapp", ...)`); that prefix also reads a numbered key
(`inapp7`) that begins with it. A key written by the game and read nowhere promises the player
an effect that changing it does not have. Each such key is printed as "FILE:LINE: what"; the
status is 1 when there is one.
"""
import argparse
import os
import re
import sys

GUIDE = os.path.join("docs", "settings.md")
SECTION = "### The settings most often changed"
DEFAULTS = os.path.join("src", "app", "ConfigDefaults.cpp")
SETTER = re.compile(r"\bset(?:Bool|String|UInt|Int|Stamp|Default\w*)\(\s*$")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
COLLECTED = re.compile(r'collectKeysWithPrefix\(\s*"([^"]*)"')
PLACEHOLDER = re.compile(r"<[^>]*>|\*")


def table_keys(text):
    """(line number, key) of each key of the guide's table of settings most often changed."""
    lines = text.split("\n")
    out = []
    inside = False
    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            inside = line.strip() == SECTION
            continue
        if not inside or not line.lstrip().startswith("|"):
            continue
        cells = line.strip().strip("|").split("|")
        first = cells[0] if cells else ""
        if re.fullmatch(r"\s*:?-+:?\s*", first):
            continue
        for key in re.findall(r"`([^`]+)`", first):
            out.append((number, key))
    return out


def strip_comment(line):
    """The line without a // comment (a // inside a string literal is kept)."""
    quoted = False
    i = 0
    while i < len(line):
        c = line[i]
        if c == "\\" and quoted:
            i += 2
            continue
        if c == '"':
            quoted = not quoted
        elif not quoted and line.startswith("//", i):
            return line[:i]
        i += 1
    return line


def source_reads(text):
    """(literals read, prefixes of collected families) of one source file."""
    literals = set()
    prefixes = set()
    in_block = False
    for raw in text.split("\n"):
        line = raw
        if in_block:
            end = line.find("*/")
            if end < 0:
                continue
            line = line[end + 2:]
            in_block = False
        while "/*" in line and line.find("/*") < (line.find("//") if "//" in line else len(line)):
            start = line.find("/*")
            end = line.find("*/", start + 2)
            if end < 0:
                line = line[:start]
                in_block = True
                break
            line = line[:start] + line[end + 2:]
        line = strip_comment(line)
        for match in LITERAL.finditer(line):
            if SETTER.search(line[:match.start()]):
                continue  # the key a setter writes
            literals.add(match.group(1))
        for match in COLLECTED.finditer(line):
            prefixes.add(match.group(1))
    return literals, prefixes


def is_read(key, literals, prefixes, data_keys):
    placeholder = PLACEHOLDER.search(key)
    if placeholder:
        start = key[:placeholder.start()]
        if any(literal.startswith(start) for literal in literals if literal):
            return True
        if any(name.startswith(start) for name in data_keys):
            return True
        return any(prefix and start.startswith(prefix) for prefix in prefixes)
    if key in literals or key in data_keys:
        return True
    # a numbered key of a collected family
    return any(prefix and key.startswith(prefix) and re.match(r"\d", key[len(prefix):] or "x")
               for prefix in prefixes)


def gather(root):
    literals = set()
    prefixes = set()
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in files:
            path = os.path.join(folder, name)
            if not name.endswith((".cpp", ".h")) or os.path.relpath(path, root) == DEFAULTS:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                found, families = source_reads(f.read())
            literals |= found
            prefixes |= families
    data_keys = set()
    for folder, _, files in os.walk(os.path.join(root, "data")):
        for name in files:
            try:
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    text = f.read()
            except (UnicodeDecodeError, OSError):
                continue
            data_keys |= set(re.findall(r"\$config\.([A-Za-z0-9_.-]+)", text))
    return literals, prefixes, data_keys


def faults(root):
    with open(os.path.join(root, GUIDE), encoding="utf-8") as f:
        keys = table_keys(f.read())
    if not keys:
        yield 1, "no table of settings under \"%s\"" % SECTION.lstrip("# ")
        return
    literals, prefixes, data_keys = gather(root)
    for number, key in keys:
        if not is_read(key, literals, prefixes, data_keys):
            yield number, "`%s` is offered to change, but nothing in src/ or data/ reads it" % key


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args(argv)
    found = list(faults(args.root))
    for number, what in found:
        print("%s:%d: %s" % (GUIDE, number, what))
    if not found:
        print("settings: every key the guide offers to change is read by the game")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
