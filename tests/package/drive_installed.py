#!/usr/bin/python3
"""The installed program as a new user meets it: started from an empty folder
with an empty home, it makes its data folder, runs the title and the main
screen on the shipped dictionary; "!" rebuilds the index in the user's
folder; the about pages and the quiz copy Z0.XAN to SPK there.  Started in
the installed dictionary, or in a copy of it the user cannot write, it works
in the user's folder too.  Under umask 077 the folder it makes is private.
The own-dictionary recipe of the installed manual pages, the same as the
installed README's, runs word for word and gives a dictionary whose about
pages and help sheets work.  Run by check_deb.py as an unprivileged user,
with VOCA_PROGRAM naming the program and VOCA_READONLY_COPY a copy of the
installed dictionary that root owns."""

import gzip
import os
import shlex
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)  # where check_deb.py put a copy of the harness
import voca_tmux as vt  # noqa: E402

PROGRAM = os.environ.get("VOCA_PROGRAM", "/usr/bin/voca")
HOME = os.environ["HOME"]
USER_FOLDER = os.path.join(HOME, ".local", "share", "voca")
INSTALLED = "/usr/share/voca"
README = "/usr/share/doc/voca/README.md.gz"
RECIPE_LEAD = "Un diccionario propio"


def manual_recipe(page):
    """The recipe's lines as `man PAGE` shows them: the indented block after
    the sentence that leads to it."""
    text = subprocess.run(["man", "-P", "cat", page], capture_output=True, text=True, check=True,
                          env=dict(os.environ, MANWIDTH="80")).stdout
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.strip().startswith(RECIPE_LEAD))
    block = []
    for line in lines[start + 1:]:
        if line.strip():
            block.append(line.strip())
        elif block:
            break
    return block


def readme_recipe():
    with gzip.open(README, "rt", encoding="utf-8") as f:
        text = f.read()
    section = text[text.index("## Your own dictionary"):]
    return section.split("```")[1].strip().splitlines()


def commands(recipe):
    return [line for line in recipe if not line.startswith("#")]


def start_in(folder):
    """A program that a shell standing in `folder` starts."""
    fd, script = tempfile.mkstemp(prefix="start-in-", dir=HOME)
    with os.fdopen(fd, "w") as f:
        f.write("#!/bin/sh\ncd %s && exec %s\n" % (shlex.quote(folder), shlex.quote(PROGRAM)))
    os.chmod(script, 0o755)
    return script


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

    def test_4_started_in_the_installed_dictionary_it_works_in_the_users_folder(self):
        copy = os.environ["VOCA_READONLY_COPY"]
        for folder in (INSTALLED, copy):
            spk = user_file("SPK")
            if os.path.exists(spk):
                os.remove(spk)
            with self.subTest(folder), vt.Voca(source=None, program=start_in(folder)) as v:
                v.wait_main()
                v.send("M")
                v.wait_row(18, "DA <ENTER>")
                self.assertNotIn("error", v.row(0))
                v.wait_for("SPK in the user's folder", lambda: os.path.exists(spk))
                v.send("Enter", "Enter", "Enter")
                v.wait_menu_on(4)
                v.send("S")
                self.assertEqual(v.wait_exit(), 0)
                self.assertFalse(os.path.exists(os.path.join(folder, "SPK")))

    def test_5_the_manual_recipe_word_for_word(self):
        recipe = manual_recipe("vocadb")
        self.assertEqual(manual_recipe("voca"), recipe, "one recipe in both manual pages")
        self.assertEqual(commands(recipe), commands(readme_recipe()), "and in the README")
        self.assertEqual(commands(recipe)[-2:], ["cd ~/mi-voca", "voca"])
        fd, script = tempfile.mkstemp(prefix="recipe-", dir=HOME)
        with os.fdopen(fd, "w") as f:
            f.write("#!/bin/sh\nset -e\n" + "\n".join(recipe) + "\n")
        os.chmod(script, 0o755)
        own = os.path.join(HOME, "mi-voca")
        with vt.Voca(source=None, program=script, held=True) as v:
            said = v.start_recording()
            v.release()
            v.wait_main()
            self.assertTrue(os.path.isfile(os.path.join(own, "VOCA.DBF")))
            v.send("M")
            v.wait_row(18, "DA <ENTER>")
            self.assertNotIn("error", v.row(0))
            v.send("Enter", "Enter", "Enter")
            v.wait_menu_on(4)
            v.send("H")
            v.wait_row(4, "Seleccione . Ayuda", col=30)
            v.send("l")
            v.wait_row(0, "VOCA1.XAN")
            v.send("Escape")
            v.wait_menu_on(6)
            v.send("S")
            self.assertEqual(v.wait_exit(), 0)
            # The dictionary in use is the data folder that the first start made.
            self.assertIn("copiados de «%s»" % USER_FOLDER,
                          v.stop_recording(said).decode("utf-8", "replace"))
        with open(os.path.join(own, "SPK"), "rb") as spk, open(os.path.join(own, "Z0.XAN"), "rb") as z0:
            self.assertEqual(spk.read(), z0.read())

    def test_6_a_private_umask_makes_a_private_folder(self):
        private = os.path.join(HOME, "privado")
        os.environ["XDG_DATA_HOME"] = private
        saved = os.umask(0o077)
        try:
            with self.start() as v:
                v.wait_main()
                v.send("S")
                self.assertEqual(v.wait_exit(), 0)
        finally:
            os.umask(saved)
            del os.environ["XDG_DATA_HOME"]
        folder = os.path.join(private, "voca")
        self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700)
        for name in os.listdir(folder):
            self.assertEqual(os.stat(os.path.join(folder, name)).st_mode & 0o777, 0o600, name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
