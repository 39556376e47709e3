#!/usr/bin/env python3
"""The layer checker on small made-up trees: what it must pass and what it must refuse."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layers.py')
LAYERS = ('low  framework src/low/Leaf.h\n'
          'mid  src/low\n'
          'high src/high\n')


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        with open(os.path.join(root, 'layers.txt'), 'w') as f:
            f.write(LAYERS)
        return subprocess.run([sys.executable, CHECKER, '--root', root, '--layers',
                               os.path.join(root, 'layers.txt')],
                              capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    BASE = {'framework/ofLog.h': '', 'src/low/Leaf.h': '', 'src/low/Mid.h': '',
            'src/high/Top.h': ''}

    def test_cases(self):
        cases = [
            # (name, extra files, expected status, text the output must hold)
            ('downward through both roots', {'src/high/Top.cpp':
                '#include "low/Mid.h"\n#include "ofLog.h"\n'}, 0, 'every include points'),
            ('upward across folders', {'src/low/Mid.cpp': '#include "high/Top.h"\n'}, 1,
             'src/low/Mid.cpp:1: mid includes "high/Top.h" of the higher layer high'),
            ('upward within one folder (the listed file wins)',
             {'src/low/Leaf.h': '#include "Mid.h"\n'}, 1, 'src/low/Leaf.h:1'),
            ('a file of no layer', {'src/other/X.cpp': ''}, 1, 'belongs to no layer'),
            ('includes of outside headers are not edges', {'src/low/Leaf.cpp':
                '#include <vector>\n#include "missing.h"\n  #  include "ofLog.h"\n'}, 0, ''),
        ]
        for name, extra, status, text in cases:
            with self.subTest(name):
                result = run({**self.BASE, **extra})
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(text, result.stdout)


if __name__ == '__main__':
    unittest.main()
