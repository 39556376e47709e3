#!/usr/bin/env python3
"""Cases of check_tables.py: tables that render and tables that do not, as GitHub counts cells."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_tables  # noqa: E402

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_tables.py")

# (what, document, the lines and the start of what is said of each; empty: renders)
CASES = [
    ("a plain table", "| a | b |\n|---|---|\n| 1 | 2 |\n", []),
    ("no outer pipes", "a | b\n--- | :---:\n1 | 2\n", []),
    ("a delimiter cell too many (two header cells, three below)",
     "| folder | what |\n|---|---|---|\n| x | y |\n", [(1, "not a table: 2 cells in the header row, 3")]),
    ("a delimiter cell too few (thirteen header cells, twelve below)",
     "|" + " h |" * 13 + "\n|" + "---|" * 12 + "\n", [(1, "not a table: 13 cells in the header row, 12")]),
    ("an escaped pipe is text", "| a | b |\n|---|---|\n| `x \\| y` | 2 |\n", []),
    ("an escaped pipe at the end of the header is text, not the row's end",
     "| a | b \\|\n|---|---|\n", []),
    ("an unescaped pipe in a code span ends a cell",
     "| a | b |\n|---|---|\n| `x | y` | 2 |\n", [(3, "a row of 3 cells in a table of 2")]),
    ("a body row with fewer cells renders (the rest empty)", "| a | b |\n|---|---|\n| 1 |\n", []),
    ("rows with no delimiter row", "| a | b |\n| 1 | 2 |\n| 3 | 4 |\n", [(1, "rows of pipes with no delimiter row")]),
    ("a fenced block is code", "```\n| a | b |\n|---|---|---|\n```\n", []),
    ("two tables, the second broken",
     "| a |\n|---|\n| 1 |\n\ntext\n\n| c | d |\n|---|\n", [(7, "not a table: 2 cells in the header row, 1")]),
    # a table ends only at a blank line or where another block starts: a line of text right
    # under it is one more row
    ("a line without a pipe right under the rows",
     "| a | b |\n|---|---|\n| 1 | 2 |\ntext meant as a paragraph\n", [(4, "a line without a pipe right under a table")]),
    ("a line without a pipe right under the delimiter row",
     "| a | b |\n|---|---|\ntext\n", [(3, "a line without a pipe right under a table")]),
    ("two lines without a pipe under the rows: two rows",
     "| a | b |\n|---|---|\n| 1 | 2 |\none\ntwo\n\nafter\n",
     [(4, "a line without a pipe right under a table"), (5, "a line without a pipe right under a table")]),
    ("a line without a pipe after rows written without outer pipes",
     "a | b\n--- | ---\n1 | 2\ntext\n", [(4, "a line without a pipe right under a table")]),
    ("text after a blank line", "| a | b |\n|---|---|\n| 1 | 2 |\n\ntext\n", []),
    ("a fence right under the rows ends the table", "| a |\n|---|\n| 1 |\n```\ncode\n```\n", []),
] + [("a block that starts right under the rows ends the table: " + repr(start),
      "| a | b |\n|---|---|\n| 1 | 2 |\n" + start + "\n", [])
     for start in ("# Heading", "### Heading", "> a quote", "- an item", "* an item", "+ an item",
                   "1. an item", "2) an item", "---", "***", "  - an indented item", "<details>")] + [
    ("a row of pipes after a line without one is still a row of the table",
     "| a | b |\n|---|---|\ntext\n| 1 | 2 | 3 |\n",
     [(3, "a line without a pipe right under a table"), (4, "a row of 3 cells in a table of 2")]),
    ("a text starting like a heading but without its space is a row",
     "| a |\n|---|\n#hashtag\n", [(3, "a line without a pipe right under a table")]),
]


class CheckTablesCases(unittest.TestCase):
    def test_cases(self):
        for what, text, expected in CASES:
            with self.subTest(what):
                found = list(check_tables.faults(text))
                self.assertEqual([n for n, _ in found], [n for n, _ in expected], found)
                for (_, said), (_, start) in zip(found, expected):
                    self.assertTrue(said.startswith(start), said)

    def test_every_document_of_the_tree_is_read_and_faults_named_with_file_and_line(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs"))
            os.makedirs(os.path.join(root, "tests", "fuzz"))
            os.makedirs(os.path.join(root, "build", "x"))
            files = {"README.md": "| a | b |\n|---|---|\n",
                     "docs/guide.md": "text\n\n| a | b |\n|---|---|---|\n",
                     "tests/fuzz/README.md": "| a |\n|---|---|\n",
                     # a build folder's documents are not the repository's
                     "build/x/README.md": "| a |\n|---|---|\n"}
            for name, text in files.items():
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("docs/guide.md:3: not a table", result.stdout)
            self.assertIn("tests/fuzz/README.md:1: not a table", result.stdout)
            self.assertNotIn("build/", result.stdout)
            self.assertNotIn("README.md:1:", result.stdout.replace("tests/fuzz/README.md:1:", ""))


if __name__ == "__main__":
    unittest.main()
