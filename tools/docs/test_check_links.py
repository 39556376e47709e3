#!/usr/bin/env python3
"""Cases of check_links.py: a tree of documents with good and broken links of each kind."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_links.py")


class CheckLinksCases(unittest.TestCase):
    def run_checker(self, files):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs", "images"))
            open(os.path.join(root, "docs", "images", "shot.png"), "wb").close()
            open(os.path.join(root, "docs", "guide.md"), "w").close()
            for name, text in files.items():
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
            return result.returncode, result.stdout

    def test_links_that_resolve_pass(self):
        status, out = self.run_checker({"README.md": (
            "![shot](docs/images/shot.png) [guide](docs/guide.md#part) [site](https://example.org/x.md)\n"
            "[top](#top) <img src=\"docs/images/shot.png\" width=\"100\"> [folder](docs/)\n"
            "[ref]: docs/guide.md\n"
            "`[code](missing.md)`\n```\n[fenced](missing.md)\n```\n")})
        self.assertEqual(status, 0, out)

    def test_each_broken_kind_is_named_with_its_file_and_line(self):
        files = {"README.md": "text\n![shot](docs/images/gone.png)\n[ref]: docs/gone.md\n"}
        status, out = self.run_checker(files)
        self.assertEqual(status, 1)
        self.assertIn("README.md:2: docs/images/gone.png", out)
        self.assertIn("README.md:3: docs/gone.md", out)

    def test_a_link_resolves_from_its_own_document(self):
        # docs/guide.md links its neighbour as "images/...", not "docs/images/..."
        status, out = self.run_checker({"README.md": "", "docs/more.md": (
            "![ok](images/shot.png) <img src='docs/images/shot.png'> [up](../README.md)\n")})
        self.assertEqual(status, 1)
        self.assertIn("docs/more.md:1: docs/images/shot.png", out)
        self.assertEqual(out.count("docs/more.md:"), 1, out)


if __name__ == "__main__":
    unittest.main()
