#!/usr/bin/env python3
"""The rule of QZ_JOBS (scripts/jobs.bash) and the scripts that follow it: a whole number above 0
in decimal digits without a leading zero, the number of cores when unset or empty; any other
value ends the script at once, before it installs or builds anything."""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HELPER = os.path.join(ROOT, "scripts", "jobs.bash")
# every script that reads QZ_JOBS
SCRIPTS = ["test", "run", "tidy", "compile-alone"]
REFUSED = ["0", "00", "007", "01", "-1", "+2", "2.0", "1e3", " 2", "2 ", "2\n", "abc", "0x10", "²"]


def helper(value):
    """(status, jobs and QZ_JOBS as the helper leaves them, standard error) for QZ_JOBS=value
    (None: unset)."""
    env = {k: v for k, v in os.environ.items() if k != "QZ_JOBS"}
    if value is not None:
        env["QZ_JOBS"] = value
    result = subprocess.run(["bash", "-c", '. "$1"; qz_jobs probe; echo "$jobs $(printenv QZ_JOBS)"', "-", HELPER],
                            env=env, capture_output=True, text=True, timeout=30)
    return result.returncode, result.stdout.strip(), result.stderr


class JobsRule(unittest.TestCase):
    def test_values(self):
        cores = subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip()
        accepted = [("1", "1"), ("2", "2"), ("16", "16"), ("100", "100"), (None, cores), ("", cores)]
        for value, jobs in accepted:
            with self.subTest(value=value):
                self.assertEqual(helper(value), (0, "%s %s" % (jobs, jobs), ""))
        for value in REFUSED:
            with self.subTest(value=value):
                status, out, err = helper(value)
                self.assertEqual((status, out), (2, ""))
                self.assertIn('probe: QZ_JOBS must be a whole number above 0', err)
                self.assertIn('not "%s"' % value, err)

    def test_every_script_refuses_before_it_does_anything(self):
        # each script runs from a copy of the scripts folder with every program it could start
        # next (the package set-up, the build, the checks) in place of a stub that leaves a mark:
        # a refused value must end it with the message and no mark
        with tempfile.TemporaryDirectory() as work:
            shutil.copytree(os.path.join(ROOT, "scripts"), os.path.join(work, "scripts"))
            stubs = os.path.join(work, "stubs")
            os.makedirs(stubs)
            mark = os.path.join(work, "started")
            for name in ["apt-get", "sudo", "dpkg-query", "cmake", "ctest", "ninja", "xvfb-run", "Xvfb",
                         "run-clang-tidy", "run-clang-tidy-14", "python3", "clang++", "c++"]:
                path = os.path.join(stubs, name)
                with open(path, "w") as f:
                    f.write('#!/bin/sh\necho "$0" >>"%s"\nexit 97\n' % mark)
                os.chmod(path, 0o755)
            env = dict(os.environ, PATH=stubs + os.pathsep + os.environ.get("PATH", ""),
                       BUILD_DIR=os.path.join(work, "build"))
            for script in SCRIPTS:
                for value in ["00", "007", "0", "x"]:
                    with self.subTest(script=script, value=value):
                        if os.path.exists(mark):
                            os.remove(mark)
                        result = subprocess.run(["bash", os.path.join(work, "scripts", script)],
                                                env=dict(env, QZ_JOBS=value), capture_output=True,
                                                text=True, timeout=60)
                        self.assertEqual(result.returncode, 2, result.stderr)
                        self.assertIn('%s: QZ_JOBS must be a whole number above 0' % script, result.stderr)
                        self.assertFalse(os.path.exists(mark), open(mark).read() if os.path.exists(mark) else "")


if __name__ == "__main__":
    unittest.main()
