#!/usr/bin/python3
"""The console's terminal backend in a real terminal emulator.

Runs condemo (a small demo of the console) inside tmux and reads the screen
back with capture-pane: frames, shades and all 256 code page 437 glyphs,
colours and attributes (capture-pane -e), keys decoded by name, the message
for a window that is too small, the border colour beyond 80x25, and the
terminal mode and screen given back on Esc, SIGTERM, SIGHUP and an uncaught
exception, with stderr kept off the screen.
"""

import os
import shlex
import signal
import sys
import tempfile
import unittest

from voca_tmux import TmuxPane

BINARY = os.path.join(os.environ.get("VOCA_BINARY_DIR", "build"), "condemo")
TIMEOUT = 15.0

# Glyphs of code page 437's control codes 0..31 (0 shows as a blank) and 127.
CONTROL_GLYPHS = (" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")


def glyph(byte):
    if byte < 32:
        return CONTROL_GLYPHS[byte]
    if byte == 127:
        return "⌂"
    return bytes([byte]).decode("cp437")


GLYPH_ROW = 8  # condemo's first row of glyphs, 64 to a row from column 8
KEY_ROW = 14
COUNT_ROW = 15
MODE_ROW = 16
BLUE = 4  # the border colour condemo sets, as a terminal colour number

# (tmux key, name condemo shows); tmux sends each as a terminal would.
KEY_CASES = [
    ("C-NPage", "CtrlPgDn"), ("C-PPage", "CtrlPgUp"), ("C-Home", "CtrlHome"),
    ("C-End", "CtrlEnd"), ("C-Left", "CtrlLeft"), ("C-Right", "CtrlRight"),
    ("F1", "F1"), ("F12", "F12"), ("BTab", "ShiftTab"), ("IC", "Ins"), ("DC", "Del"),
    ("Home", "Home"), ("End", "End"), ("PPage", "PgUp"), ("NPage", "PgDn"),
    ("Up", "Up"), ("Left", "Left"), ("Enter", "Enter"), ("BSpace", "Backspace"),
    ("Tab", "Tab"), ("C-c", "CtrlC"), ("C-s", "CtrlS"), ("C-z", "CtrlZ"),
    ("a", "'a' 97"), ("ñ", "Char 164"), ("¿", "Char 168"),
]


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


class Pane(TmuxPane):
    """One tmux server with one pane running condemo under a shell that
    records the terminal mode before and after, and the exit status."""

    def __init__(self, term, width=80, height=25):
        self.dir = tempfile.TemporaryDirectory(prefix="voca-term-")
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("TMUX", None)
        d = shlex.quote(self.dir.name)
        script = (
            "stty -g > %s/before; echo before-demo; %s; rc=$?; stty -g > %s/after; "
            "echo $rc > %s/rc.tmp; mv %s/rc.tmp %s/rc; exec sleep 3600"
            % (d, shlex.quote(BINARY), d, d, d, d)
        )
        command = "env TERM=%s LANG=C.UTF-8 LC_ALL=C.UTF-8 sh -c %s" % (term, shlex.quote(script))
        # A server of its own, its socket in the test's folder.
        socket = os.path.join(self.dir.name, "tmux.socket")
        self.program_name = "condemo"
        self.rc_path = os.path.join(self.dir.name, "rc")
        TmuxPane.__init__(self, ("-S", socket), env, command, width, height)
        self.origin = (0, 0)  # where the 80x25 picture stands in the pane

    def kill(self):
        self.kill_server()
        self.dir.cleanup()

    def rows(self):
        """The rows of the 80x25 picture (and what lies right of it)."""
        top, left = self.origin
        return [row[left:] for row in self.text().split("\n")[top:]]

    def send(self, *keys):
        self.tmux("send-keys", *keys)

    def wait_text(self, text):
        self.wait_for(repr(text), lambda: text in self.text(), TIMEOUT)

    def wait_row(self, row, text):
        self.wait_for("row %d to read %r" % (row, text),
                      lambda: self.rows()[row].rstrip() == text, TIMEOUT)

    def file(self, name):
        path = os.path.join(self.dir.name, name)
        with open(path) as f:
            return f.read().strip()

    def wait_exit(self):
        self.wait_for("the demo to end", lambda: not self.running(), TIMEOUT)
        return int(self.file("rc"))

    def demo_pid(self):
        return self.child("condemo")


class TerminalDemo(unittest.TestCase):
    def open(self, term, width=80, height=25):
        pane = Pane(term, width, height)
        self.addCleanup(pane.kill)
        return pane

    def assert_restored(self, pane, rc):
        self.assertEqual(pane.wait_exit(), rc)
        self.assertEqual(pane.file("after"), pane.file("before"), "terminal mode not restored")
        self.assertEqual(pane.flag("alternate_on"), "0")
        self.assertEqual(pane.flag("cursor_flag"), "1")

    def check_screen(self, pane):
        rows = pane.rows()
        self.assertTrue(rows[1].startswith("┌" + "─" * 19 + "┐ ╔" + "═" * 19 + "╗"), rows[1])
        self.assertTrue(rows[5].startswith("└" + "─" * 19 + "┘ ╚" + "═" * 19 + "╝"), rows[5])
        self.assertIn("SHADES ░▒▓█", rows[2])
        for r in range(4):
            expected = "".join(glyph(b) for b in range(r * 64, r * 64 + 64))
            self.assertEqual(rows[GLYPH_ROW + r].ljust(80)[8:72], expected, "glyph row %d" % r)

    def cell(self, styled, row, word):
        text = "".join(ch for ch, _ in styled[row])
        col = text.index(word)
        return styled[row][col][1]

    def check_keys(self, pane):
        for count, (key, name) in enumerate(KEY_CASES, start=1):
            pane.send(key)
            pane.wait_row(COUNT_ROW, "KEYS %d" % count)
            self.assertEqual(pane.rows()[KEY_ROW].rstrip(), "KEY " + name, key)

    def run_colour_terminal(self, term, palette):
        """`palette`: the terminal has 256 colours, so the PC's own are used
        (W grey 168, W+ white 255, the blue border 0000AA's nearest)."""
        pane = self.open(term)
        pane.wait_row(COUNT_ROW, "KEYS 0")
        self.check_screen(pane)
        styled = pane.styled()
        blink = self.cell(styled, 3, "BLINK")
        self.assertTrue(blink.get("blink"), blink)
        self.assertEqual(blink.get("fg"), 15, blink)
        self.assertEqual(self.cell(styled, 4, "BRIGHT").get("fg"), 15)
        self.assertEqual(self.cell(styled, 4, "NORMAL").get("fg"), 7)
        reverse = self.cell(styled, 2, "REVERSE")
        self.assertEqual((reverse.get("fg"), reverse.get("bg")), (0, 7))
        normal, bright = self.cell(styled, 4, "NORMAL"), self.cell(styled, 4, "BRIGHT")
        if palette:
            self.assertEqual((normal.get("fg256"), bright.get("fg256")), (248, 231))
        else:
            self.assertNotIn("fg256", normal)
            self.assertNotIn("fg256", bright)
        self.check_keys(pane)
        pane.send("Escape")
        self.assert_restored(pane, 0)
        rows = pane.rows()
        self.assertIn("before-demo", rows)
        self.assertEqual(rows[rows.index("before-demo") + 1], "condemo: fin")

    def test_tmux_256color(self):
        self.run_colour_terminal("tmux-256color", palette=True)

    def test_xterm_256color(self):
        self.run_colour_terminal("xterm-256color", palette=True)

    def test_xterm_16color(self):
        self.run_colour_terminal("xterm-16color", palette=False)

    def test_monochrome_vt100(self):
        pane = self.open("vt100")
        pane.wait_row(COUNT_ROW, "KEYS 0")
        self.check_screen(pane)
        styled = pane.styled()
        self.assertEqual(self.cell(styled, 3, "BLINK"), {"blink": True, "bold": True})
        self.assertEqual(self.cell(styled, 4, "BRIGHT"), {"bold": True})
        self.assertEqual(self.cell(styled, 2, "REVERSE"), {"reverse": True})
        self.assertEqual(self.cell(styled, 3, "UNDERLINE"), {"underline": True})
        self.assertEqual(self.cell(styled, 4, "NORMAL"), {})
        # vt100's description knows neither these keys nor Alt-PgDn; the
        # sequences tmux sends still give the keys, and Alt-PgDn gives none
        # (in particular no Esc).
        self.check_keys(pane)
        pane.send("M-NPage", "F2")
        pane.wait_row(KEY_ROW, "KEY F2")
        self.assertEqual(pane.rows()[COUNT_ROW].rstrip(), "KEYS %d" % (len(KEY_CASES) + 1))
        pane.send("Escape")
        self.assert_restored(pane, 0)

    def test_small_window_waits_for_resize_border_beyond_screen_sigterm_restores(self):
        pane = self.open("tmux-256color", 70, 20)
        pane.wait_text("Agrande la ventana a 80x25 como mínimo")
        pane.tmux("resize-window", "-x", "100", "-y", "30")
        pane.origin = (2, 10)  # centred
        pane.wait_row(COUNT_ROW, "KEYS 0")
        self.check_screen(pane)
        self.assertNotIn("Agrande", pane.text())
        styled = pane.styled()
        for row, col in [(0, 50), (1, 0), (2, 9), (2, 90), (26, 99), (27, 10), (29, 99)]:
            self.assertEqual(styled[row][col][1].get("bg"), BLUE, "border at (%d,%d)" % (row, col))
        self.assertEqual(styled[2][10][1].get("bg"), 0)  # the screen itself
        self.assertEqual(styled[26][89][1].get("bg"), 0)
        # Keys still work after the resize.
        pane.send("C-NPage")
        pane.wait_row(KEY_ROW, "KEY CtrlPgDn")
        # Too small again while running, then back to the exact size.
        pane.tmux("resize-window", "-x", "79", "-y", "25")
        pane.wait_text("Agrande la ventana")
        pane.tmux("resize-window", "-x", "80", "-y", "25")
        pane.origin = (0, 0)
        pane.wait_row(KEY_ROW, "KEY CtrlPgDn")
        self.check_screen(pane)
        os.kill(pane.demo_pid(), signal.SIGTERM)
        self.assert_restored(pane, 128 + signal.SIGTERM)

    def test_stderr_kept_aside_and_uncaught_exception_restores_terminal(self):
        pane = self.open("tmux-256color")
        pane.wait_row(COUNT_ROW, "KEYS 0")
        pane.send("C-w")
        pane.wait_row(KEY_ROW, "KEY CtrlW")
        self.assertNotIn("stderr", pane.text())
        self.check_screen(pane)
        pane.send("C-e")
        self.assert_restored(pane, 128 + signal.SIGABRT)
        text = pane.text()
        self.assertIn("condemo: a line on stderr", text)
        self.assertIn("condemo: uncaught", text)

    def test_polling_sends_only_what_changed(self):
        pane = self.open("tmux-256color")
        pane.wait_row(COUNT_ROW, "KEYS 0")
        pane.send("F9")
        pane.wait_row(MODE_ROW, "MODE poll")
        # From here the demo polls 70 times a second, putting the same screen
        # out each time; the only bytes sent are those of the next key's name.
        out = os.path.join(pane.dir.name, "out")
        pane.tmux("pipe-pane", "-o", "cat > %s" % shlex.quote(out))
        pane.send("x")
        pane.wait_row(KEY_ROW, "KEY 'x' 120")
        pane.wait_for("the output piped", lambda: b"120" in read_bytes(out))
        pane.tmux("pipe-pane")
        sent = read_bytes(out)
        self.assertLess(len(sent), 100, sent)
        self.assertNotIn(b"\x1b[2J", sent)
        pane.send("F9")
        pane.wait_row(MODE_ROW, "MODE wait")
        pane.send("Escape")
        self.assert_restored(pane, 0)

    def test_sighup_restores_terminal(self):
        pane = self.open("xterm-256color")
        pane.wait_row(COUNT_ROW, "KEYS 0")
        os.kill(pane.demo_pid(), signal.SIGHUP)
        self.assert_restored(pane, 128 + signal.SIGHUP)


if __name__ == "__main__":
    if not os.access(BINARY, os.X_OK):
        sys.exit("no condemo binary at %s" % BINARY)
    unittest.main()
