#!/usr/bin/python3
"""An installation moved whole to another prefix: started from an empty
folder, the program finds the dictionary beside its executable, makes the
user's data folder (under XDG_DATA_HOME, else HOME) and shows the main
screen; started in the installed dictionary itself it works in the user's
folder too; after an upgrade, the notice of the files kept reaches someone
who started it from the desktop entry, before the title; a home that cannot
hold the folder is one message and status 1, before the terminal is
touched; the messages before the screen are in the locale's character set."""

import configparser
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

import voca_tmux as vt

DESKTOP_ENTRY = os.path.join(vt.SOURCE_DIR, "data", "desktop", "voca.desktop")
GO_ON = "Pulse Intro para seguir."


class Window(vt.TmuxPane):
    """A terminal window that runs one command and closes when it ends, as a
    desktop launcher opens one; read and waited on like the program's pane."""
    alive = True
    rows, row = vt.Voca.rows, vt.Voca.row
    wait_for, on_main, screen_dump = vt.Voca.wait_for, vt.Voca.on_main, vt.Voca.screen_dump


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def desktop_exec():
    """The command line of the desktop entry, as a launcher reads it."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(DESKTOP_ENTRY, encoding="utf-8")
    return entry["Desktop Entry"]["Exec"]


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

    def user_folder(self):
        return os.path.join(self.home, ".local", "share", "voca")

    def test_started_in_the_installed_dictionary_it_works_in_the_users_folder(self):
        installed = os.path.join(self.prefix, "share", "voca")
        before = {name: read_bytes(os.path.join(installed, name))
                  for name in os.listdir(installed)}
        # The program started from a shell that stands in the installed folder.
        script = os.path.join(self.home, "from-installed.sh")
        with open(script, "w") as f:
            f.write("#!/bin/sh\ncd %s && exec %s\n" % (shlex.quote(installed),
                                                       shlex.quote(self.program)))
        os.chmod(script, 0o755)
        user = self.user_folder()
        with vt.Voca(source=None, program=script) as v:
            v.wait_title_running()
            v.send("!")
            v.wait_main()
            self.assertTrue(os.path.isfile(os.path.join(user, "XAN_TER.NTX")))
            v.send("M")
            v.wait_row(18, "DA <ENTER>")
            self.assertNotIn("error", v.row(0))
            v.wait_for("SPK in the user's folder",
                       lambda: os.path.exists(os.path.join(user, "SPK")))
            v.send("Enter", "Enter", "Enter")
            v.wait_menu_on(4)
            v.send("S")
            self.assertEqual(v.wait_exit(), 0)
        after = {name: read_bytes(os.path.join(installed, name))
                 for name in os.listdir(installed)}
        self.assertEqual(after, before, "the installed dictionary is left as it was")

    def test_upgrade_notice_reaches_a_desktop_start(self):
        installed_sheet = os.path.join(self.prefix, "share", "voca", "Voca1.xan")
        saved = read_bytes(installed_sheet)
        self.addCleanup(lambda: open(installed_sheet, "wb").write(saved))
        # A first start makes the folder; the user then edits a sheet of it,
        # and an upgrade brings a new one.
        with vt.Voca(source=None, program=self.program) as v:
            v.wait_main()
            v.send("S")
            self.assertEqual(v.wait_exit(), 0)
        users_sheet = os.path.join(self.user_folder(), "Voca1.xan")
        with open(users_sheet, "ab") as f:
            f.write(b"Mis notas\r\n")
        with open(installed_sheet, "ab") as f:
            f.write(b"Nueva version\r\n")
        notice = ("voca: se conserva %s, que usted cambió; la versión instalada nueva está en %s"
                  % (users_sheet, installed_sheet))
        # As a launcher runs the entry: in the home folder, in a terminal
        # window that closes when the program ends.
        env = dict(os.environ, PATH=os.path.join(self.prefix, "bin") + ":" + os.environ["PATH"],
                   LANG="C.UTF-8", TERM="tmux-256color")
        for k in [k for k in env if k.startswith("LC_") or k.startswith("TMUX")]:
            del env[k]
        for start in ("after the upgrade", "the next start"):
            with self.subTest(start):
                pane = Window(("-L", "voca-desktop-%d" % os.getpid()), env,
                              "cd %s && exec %s" % (shlex.quote(self.home), desktop_exec()),
                              80, 25)
                try:
                    text = lambda: pane.text().replace("\n", "")
                    if start == "after the upgrade":
                        pane.wait_for("the notice", lambda: GO_ON in text())
                        self.assertIn(notice, text())
                        self.assertNotIn("─", pane.text(), "the title waits for Enter")
                        pane.tmux("send-keys", "Enter")
                    pane.wait_for("the main screen", pane.on_main, vt.TITLE_TIMEOUT)
                    self.assertNotIn("se conserva", pane.text())
                    pane.tmux("send-keys", "S")
                finally:
                    pane.kill_server()
        self.assertTrue(read_bytes(users_sheet).endswith(b"Mis notas\r\n"))

    def test_messages_before_the_screen_in_the_locales_character_set(self):
        locales = os.path.join(self.root, "locales")
        latin1 = make_latin1_locale(locales)
        # (locale, its character set, or None for ASCII stand-ins)
        cases = [("C.UTF-8", "utf-8"), ("C", None)] + ([(latin1, "latin-1")] if latin1 else [])
        for locale, charset in cases:
            def said(text):
                if charset:
                    return text.encode(charset)
                return text.replace("é", "e").replace("á", "a").encode("ascii")
            with self.subTest(locale):
                env = dict(os.environ, LC_ALL=locale, LOCPATH=locales)
                helped = subprocess.run([self.program, "--help"], capture_output=True, env=env,
                                        timeout=10)
                self.assertIn(said("términos de informática"), helped.stdout)
                wrong = subprocess.run([self.program, "--nada"], capture_output=True, env=env,
                                       timeout=10)
                self.assertIn(said("voca: argumento no válido"), wrong.stderr)
                if locale == "C":
                    self.assertTrue(all(b < 0x80 for b in helped.stdout + wrong.stderr))

    def test_the_desktop_finds_its_icon_and_metainfo(self):
        share = os.path.join(self.prefix, "share")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(share, "applications", "voca.desktop"), encoding="utf-8")
        icon = entry["Desktop Entry"]["Icon"]
        theme = os.path.join(share, "icons", "hicolor")
        sizes = sorted(os.listdir(theme))
        self.assertIn("scalable", sizes)
        self.assertIn("256x256", sizes)
        for size in sizes:
            name = icon + (".svg" if size == "scalable" else ".png")
            self.assertTrue(os.path.isfile(os.path.join(theme, size, "apps", name)), size)
        appstreamcli = shutil.which("appstreamcli")
        if not appstreamcli:
            if os.environ.get("CI") == "true":
                self.fail("appstreamcli is missing (package appstream)")
            self.skipTest("appstreamcli is missing (package appstream)")
        metainfo = os.path.join(share, "metainfo", "org.example.voca.metainfo.xml")
        result = subprocess.run([appstreamcli, "validate", "--no-net", metainfo],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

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


def make_latin1_locale(folder):
    """A Latin-1 Spanish locale in `folder` (for LOCPATH), or None when the
    system lacks what localedef needs (locales is in the test packages)."""
    name = "es_ES.ISO-8859-1"
    os.makedirs(folder, exist_ok=True)
    made = subprocess.run(["localedef", "-i", "es_ES", "-f", "ISO-8859-1",
                           os.path.join(folder, name)], capture_output=True)
    if made.returncode != 0:
        if os.environ.get("CI") == "true":
            raise AssertionError("localedef cannot make %s (package locales)" % name)
        return None
    return name


if __name__ == "__main__":
    unittest.main(verbosity=2)
