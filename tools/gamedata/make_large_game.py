#!/usr/bin/env python3
"""Writes a large, deterministic game definition for the benchmarks: a package list of four
packages in two chains over one big episode (600 elements in 40 groups, 5000 reactions),
whose reactions exist both as CSV and as XML so that the two readers can be compared on the
same set.

    python3 tools/gamedata/make_large_game.py [output folder]

The default output is bench/data/large_game. The same script always writes the same bytes
(its own linear congruential generator, no library randomness).
"""
import os
import sys

ELEMENTS = 600
GROUPS = 40
REACTIONS = 5000


class Lcg:
    """The classic 32-bit LCG (1103515245, 12345), upper bits used."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, bound):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return (self.state >> 8) % bound


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "bench", "data", "large_game")
    out = os.path.normpath(out)
    rng = Lcg(20261212)

    names = ["el_%04d" % i for i in range(ELEMENTS)]
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Elements>"]
    for i, name in enumerate(names):
        group = "group_%02d" % (i % GROUPS)
        attrs = ['group="%s"' % group]
        if i % GROUPS == GROUPS - 1:
            attrs.append('adult="yes"')
        if i % 37 == 5:
            attrs.append('consumable="yes"')
        if i % 53 == 7:
            attrs.append('quest="true"')
        if i % 29 == 3:
            attrs.append('requiredForWin="false"')
        lines.append("    <Element %s>%s</Element>" % (" ".join(attrs), name))
    lines.append("</Elements>")
    write(os.path.join(out, "episode", "elements.xml"), "\n".join(lines) + "\n")

    seen = set()
    csv = []
    xml = ['<?xml version="1.0" encoding="utf-8"?>', "<Reactions>"]
    operators = ["-+", "--", "-?", "-!"]
    while len(csv) < REACTIONS:
        a = names[rng.next(ELEMENTS)]
        b = names[rng.next(ELEMENTS)]
        key = tuple(sorted((a, b)))
        if key in seen:
            continue
        seen.add(key)
        results = [names[rng.next(ELEMENTS)] for _ in range(1 + rng.next(3))]
        fields = [a, b]
        for r in results:
            if rng.next(8) == 0:
                fields.append("%s(%s %s)" % (r, operators[rng.next(4)], names[rng.next(ELEMENTS)]))
            else:
                fields.append(r)
        if rng.next(10) == 0:
            fields.append("$heat=%s%d" % ("+-"[rng.next(2)], 1 + rng.next(20)))
        csv.append(",".join(fields))
        attrs = ['e0="%s"' % a, 'e1="%s"' % b] + ['r%d="%s"' % (i, r) for i, r in enumerate(results)]
        xml.append("    <Reaction %s/>" % " ".join(attrs))
    xml.append("</Reactions>")
    write(os.path.join(out, "episode", "reactions.csv"), "\n".join(csv) + "\n")
    write(os.path.join(out, "episode", "reactions.xml"), "\n".join(xml) + "\n")

    for form, ext in (("csv", "csv"), ("xml", "xml")):
        start = "\n".join("        <Element>%s</Element>" % n for n in names[:8])
        write(os.path.join(out, "episode", "episode_%s.xml" % form), """<?xml version="1.0" encoding="utf-8"?>
<Episode version="1">
    <Elements>elements.xml</Elements>
    <Reactions type="%s">reactions.%s</Reactions>
    <Save>episode1_save.xml</Save>
    <Start>
%s
    </Start>
    <Actions>
        <Condition class="initial" id="start" cmd="set_status" param="STATUS_WELCOME"/>
    </Actions>
</Episode>
""" % (form, ext, start))

    write(os.path.join(out, "tessel_zorvan.xml"), """<?xml version="1.0" encoding="utf-8"?>
<Game>
    <Package name="large_1" file="episode/episode_csv.xml" next="large_2" unlocked="1"/>
    <Package name="large_2" file="episode/episode_xml.xml"/>
    <Package name="large_3" file="episode/episode_csv.xml" next="large_4"/>
    <Package name="large_4" file="episode/episode_csv.xml"/>
</Game>
""")


if __name__ == "__main__":
    main()
