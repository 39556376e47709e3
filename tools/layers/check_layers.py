#!/usr/bin/env python3
"""Lists the include edges between the engine's layers and fails on an upward one.

The layers and the files they hold are read from layers.txt beside this script (lowest
layer first; a file belongs to the layer with the longest listed path holding it). An
include line of a file in one layer that names a header of a higher layer is an upward
edge: it is printed with the file and line, and the exit status is 1.

    check_layers.py [--root DIR] [--verbose]

--verbose also prints every include line that crosses from one layer to another.
"""
import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = ('.h', '.hpp', '.c', '.cpp')
INCLUDE_ROOTS = ('src', 'framework')


def read_layers(path):
    order, prefixes, current = [], [], None
    with open(path, encoding='utf-8') as f:
        for raw in f:
            line = raw.split('#', 1)[0].rstrip()
            if not line.strip():
                continue
            words = line.split()
            if not raw[0].isspace():
                current = words.pop(0)
                order.append(current)
            if current is None:
                raise ValueError(f'{path}: paths before the first layer name')
            prefixes.extend((p.rstrip('/'), current) for p in words)
    return order, prefixes


def layer_of(rel, prefixes):
    best, best_len = None, -1
    for p, layer in prefixes:
        if (rel == p or rel.startswith(p + '/')) and len(p) > best_len:
            best, best_len = layer, len(p)
    return best


def engine_files(root):
    for top in INCLUDE_ROOTS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')


def resolve(root, including, name):
    """The repository path an include line names, searched as the compiler does."""
    for base in [os.path.dirname(including)] + list(INCLUDE_ROOTS):
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, '/')
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n', 1)[0])
    ap.add_argument('--root', default=os.path.normpath(os.path.join(here, '..', '..')))
    ap.add_argument('--layers', default=os.path.join(here, 'layers.txt'))
    ap.add_argument('--verbose', action='store_true')
    args = ap.parse_args()

    order, prefixes = read_layers(args.layers)
    rank = {layer: i for i, layer in enumerate(order)}
    edges = collections.Counter()
    upward, unplaced = [], []
    for rel in engine_files(args.root):
        if rel == 'src/main.cpp':      # the program sees every layer
            continue
        if rel.startswith('src/developer/'):   # the developer panel, only in developer builds
            continue
        own = layer_of(rel, prefixes)
        if own is None:
            unplaced.append(rel)
            continue
        with open(os.path.join(args.root, rel), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(args.root, rel, m.group(1))
                other = target and layer_of(target, prefixes)
                if other is None or other == own:
                    continue
                edges[(own, other)] += 1
                if args.verbose:
                    print(f'  {rel}:{number} {own} -> {other} ({target})')
                if rank[other] > rank[own]:
                    upward.append(f'{rel}:{number}: {own} includes "{m.group(1)}" of the '
                                  f'higher layer {other}')

    print('layers, lowest first: ' + ' < '.join(order))
    for (a, b), n in sorted(edges.items(), key=lambda e: (rank[e[0][0]], rank[e[0][1]])):
        print(f'{a:>10} -> {b:<10} {n:4d} include lines' + ('   UPWARD' if rank[b] > rank[a] else ''))
    for rel in unplaced:
        print(f'{rel}: belongs to no layer of {args.layers}')
    for u in upward:
        print(u)
    if upward or unplaced:
        print(f'{len(upward)} upward include lines, {len(unplaced)} files without a layer')
        return 1
    print('every include points downward')
    return 0


if __name__ == '__main__':
    sys.exit(main())
