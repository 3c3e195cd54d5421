#!/usr/bin/python3
"""The installed program as a new user meets it: started from an empty folder
with an empty home, it makes its data folder, runs the title and the main
screen on the shipped dictionary; "!" rebuilds the index in the user's
folder; the about pages and the quiz copy Z0.XAN to SPK there.  Run by
check_deb.py as an unprivileged user, with VOCA_PROGRAM naming the program."""

import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)  # where check_deb.py put a copy of the harness
import voca_tmux as vt  # noqa: E402

PROGRAM = os.environ.get("VOCA_PROGRAM", "/usr/bin/voca")
USER_FOLDER = os.path.join(os.environ["HOME"], ".local", "share", "voca")


def user_file(name):
    return os.path.join(USER_FOLDER, name)


class Installed(unittest.TestCase):
    def start(self):
        return vt.Voca(source=None, program=PROGRAM)

    def test_1_first_start_makes_the_folder_and_shows_the_dictionary(self):
        self.assertFalse(os.path.exists(USER_FOLDER))
        with self.start() as v:
            v.wait_title_running()
            v.wait_main()
            self.assertIn("Letra: !", v.row(11))  # the first term of the index
            self.assertTrue(os.path.isfile(user_file("VOCA.DBF")))
            self.assertEqual(os.stat(USER_FOLDER).st_uid, os.getuid())
            self.assertEqual(os.listdir(v.data), [], "nothing is written where it started")
            v.send("S")
            self.assertEqual(v.wait_exit(), 0)

    def test_2_bang_rebuilds_the_index_in_the_users_folder(self):
        index = user_file("XAN_TER.NTX")
        before = os.stat(index).st_mtime_ns
        time.sleep(0.05)
        with self.start() as v:
            v.wait_title_running()
            v.send("!")
            v.wait_main()
            self.assertGreater(os.stat(index).st_mtime_ns, before)
            v.send("S")
            self.assertEqual(v.wait_exit(), 0)

    def test_3_about_pages_and_quiz_copy_z0_to_spk(self):
        with open(user_file("Z0.XAN"), "rb") as f:
            z0 = f.read()
        for key, ready in (("M", lambda v: "DA <ENTER>" in v.row(18)),
                           ("J", lambda v: not v.on_main())):
            spk = user_file("SPK")
            if os.path.exists(spk):
                os.remove(spk)
            with self.start() as v:
                v.wait_main()
                v.send(key)
                v.wait_for("the screen of %s" % key, lambda: ready(v))
                v.wait_for("SPK", lambda: os.path.exists(spk))
                with open(spk, "rb") as f:
                    self.assertEqual(f.read(), z0, key)


if __name__ == "__main__":
    unittest.main(verbosity=2)
