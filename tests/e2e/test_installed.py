#!/usr/bin/python3
"""An installation moved whole to another prefix: started from an empty
folder, the program finds the dictionary beside its executable, makes the
user's data folder (under XDG_DATA_HOME, else HOME) and shows the main
screen; a home that cannot hold the folder is one message and status 1,
before the terminal is touched."""

import os
import shutil
import subprocess
import tempfile
import unittest

import voca_tmux as vt


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="voca-install-")
        first = os.path.join(cls.root, "first")
        subprocess.run(["cmake", "--install", vt.BINARY_DIR, "--prefix", first],
                       check=True, capture_output=True)
        cls.prefix = os.path.join(cls.root, "moved")
        os.rename(first, cls.prefix)
        cls.program = os.path.join(cls.prefix, "bin", "voca")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def setUp(self):
        self.saved = dict(os.environ)
        self.home = tempfile.mkdtemp(prefix="home-", dir=self.root)
        os.environ["HOME"] = self.home
        os.environ.pop("XDG_DATA_HOME", None)

    def tearDown(self):
        os.environ.clear()
        os.environ.update(self.saved)

    def test_moved_installation_makes_the_users_folder(self):
        for xdg in (None, os.path.join(self.home, "datos")):
            with self.subTest(xdg=xdg):
                if xdg:
                    os.environ["XDG_DATA_HOME"] = xdg
                folder = os.path.join(xdg or os.path.join(self.home, ".local", "share"), "voca")
                with vt.Voca(source=None, program=self.program) as v:
                    v.wait_main()
                    self.assertTrue(os.path.isfile(os.path.join(folder, "VOCA.DBF")))
                    self.assertEqual(sorted(os.listdir(v.data)), [])
                    v.send("S")
                    self.assertEqual(v.wait_exit(), 0)

    def test_home_that_cannot_hold_the_folder(self):
        blocked = os.path.join(self.home, "blocked")
        with open(blocked, "w") as f:
            f.write("a file where a folder should be")
        os.environ["XDG_DATA_HOME"] = blocked
        result = subprocess.run([self.program], cwd=self.home, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn("no se puede crear la carpeta de datos " + blocked + "/voca", lines[0])
        self.assertEqual(sorted(os.listdir(self.home)), ["blocked"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
