#!/usr/bin/env python3
"""Cases of check_settings_read.py: keys of the settings guide's table that the game reads, and
keys it only writes, lists as defaults or names in comments."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_settings_read  # noqa: E402

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_settings_read.py")

GUIDE = """# Settings

## data/config.txt

| key | default | what |
|---|---|---|
| `not_in_the_table` | 1 | a table of another section |

### The settings most often changed

| key | default | demo | what |
|---|---|---|---|
| `chest_enable`, `demo_ad_seconds` | 0, 5 | | read in a source, and in a data file |
| `written_only` | 0 | | only set by the game |
| `in_a_comment` | 0 | | named in comments only |
| `defaults_only` | 0 | | listed among the defaults only |
| `price_unlock_<type>` | 50 | | a family read by its beginning |
| `inapp1` .. `inapp7` | | | numbered keys of a collected family |
| `social_*` addresses | | | a family whose beginning a data file asks for |

Text under the table.
"""

SOURCES = {
    "src/shop/Chest.cpp": 'bool on() { return config.getBool("chest_enable"); }\n'
                          'void done() { config->setBool("written_only", true); }\n'
                          '// "in_a_comment" in a line comment\n'
                          '/* and "in_a_comment"\n   over "in_a_comment" lines */\n'
                          'const char* url = "https://example.org"; // "in_a_comment"\n',
    "src/game/Unlock.cpp": 'std::string key = "price_unlock_" + type;\n'
                           'void products() { config.collectKeysWithPrefix("inapp", keys); }\n',
    "src/app/ConfigDefaults.cpp": '{"defaults_only", Kind::Bool, "0"},\n',
    "data/episodes/x.xml": '<Package unlocked_if="$config.demo_ad_seconds == 5 &amp;&amp; $config.social_login"/>\n',
}


class CheckSettingsReadCases(unittest.TestCase):
    def test_the_keys_of_the_table_of_settings_most_often_changed(self):
        keys = [key for _, key in check_settings_read.table_keys(GUIDE)]
        self.assertEqual(keys, ["chest_enable", "demo_ad_seconds", "written_only", "in_a_comment", "defaults_only",
                                "price_unlock_<type>", "inapp1", "inapp7", "social_*"])

    def test_keys_only_written_listed_as_defaults_or_in_comments_are_named_with_their_line(self):
        with tempfile.TemporaryDirectory() as root:
            files = dict(SOURCES)
            files["docs/settings.md"] = GUIDE
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            found = list(check_settings_read.faults(root))
            named = [(line, what.split("`")[1]) for line, what in found]
            self.assertEqual(named, [(14, "written_only"), (15, "in_a_comment"), (16, "defaults_only")], found)
            result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("docs/settings.md:14: `written_only`", result.stdout)

            # read somewhere, each passes
            with open(os.path.join(root, "src/shop/Chest.cpp"), "a", encoding="utf-8") as f:
                f.write('int a = config.getUInt("written_only") + config.getUInt("in_a_comment") +\n'
                        '        config.getUInt("defaults_only");\n')
            result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_guide_without_the_table_is_a_fault(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs"))
            with open(os.path.join(root, "docs", "settings.md"), "w", encoding="utf-8") as f:
                f.write("# Settings\n\nNo table.\n")
            self.assertEqual(len(list(check_settings_read.faults(root))), 1)


if __name__ == "__main__":
    unittest.main()
