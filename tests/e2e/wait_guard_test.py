#!/usr/bin/python3
"""The end-to-end harness's guard on waits, without tmux: a pane whose tmux
answers from a screen held here, a program that takes each key after a
number of looks at the screen, and a process whose /proc answers are
scripted.  A wait met by the screen before its key is refused, whatever the
program's speed; a wait for what the key changes passes; the waits for keys
that change nothing pass only once the program has taken the keys, and only
when the screen stayed.  The /proc readings themselves are checked against
real processes."""

import os
import pty
import signal
import subprocess
import sys
import tempfile
import time
import tty
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import program_process as pp  # noqa: E402
import voca_pty  # noqa: E402
import voca_tmux as vt  # noqa: E402

MENU = ["Menu: Adelantar", "Da Opcion ?"]
PAGE_1 = ["Page 1 frame", "DA <ENTER>"]
PAGE_2 = ["Page 2 frame", "DA <ENTER>"]


class FakeProcess:
    """A process whose read count and sleeping place follow `script`: each
    look (reads() or blocked()) takes the next (reads, where) step, and the
    last step stays."""

    def __init__(self, script):
        self.script = list(script)

    def _look(self):
        return self.script[0] if len(self.script) == 1 else self.script.pop(0)

    def reads(self):
        return self._look()[0]

    def blocked(self):
        return self._look()[1]


class FakePane(vt.Voca):
    """A pane without tmux: `rows` is what it shows; a key sent changes it to
    `effects[key]` after `lag` more looks at the screen."""

    def __init__(self, rows, effects, lag=0, process=None, unread=0):
        self.shown = list(rows)
        self.effects = effects
        self.lag = lag
        self.pending = []       # (looks left, rows) of keys not taken yet
        self.fake_process = process
        self.unread = unread
        self.sent = []
        vt.TmuxPane.__init__(self, ("-L", "fake"), {}, "true", 80, 25)

    def _run(self, *args):
        if args[0] == "new-session":
            return ""
        if args[0] == "send-keys":
            later = self.fake_process.script if self.fake_process else []
            self.sent.append((args[-1], [where for _, where in later]))
            self.pending.append([self.lag, self.effects[args[-1]]])
            return ""
        if args == vt.PaneScreen.COMMAND:
            for step in self.pending:
                step[0] -= 1
            while self.pending and self.pending[0][0] < 0:
                self.shown = self.pending.pop(0)[1]
            rows = (self.shown + [""] * 25)[:25]
            head = "80 25 %d 0 1 1\n" % len(self.shown)
            return head + "".join(r + "\n" for r in rows) * 2
        raise AssertionError("the fake pane does not run tmux %s" % " ".join(args))

    def process(self):
        if self.fake_process is None:
            return None
        return self.fake_process

    def unread_input(self):
        return self.unread


def shows(pane, text):
    return lambda: any(text in row for row in pane.rows())


class Guard(unittest.TestCase):
    def test_a_wait_after_a_key(self):
        # (what, screen before, key's screen, lag, the condition's text, refused)
        cases = [
            ("a new page is waited for", MENU, PAGE_1, 3, "Page 1", False),
            ("the prompt both pages show", PAGE_1, PAGE_2, 0, "DA <ENTER>", True),
            ("refused before the key is even taken", PAGE_1, PAGE_2, 50, "DA <ENTER>", True),
            ("the new page's own text", PAGE_1, PAGE_2, 3, "Page 2", False),
        ]
        for what, before, after, lag, text, refused in cases:
            with self.subTest(what):
                pane = FakePane(before, {"x": after}, lag=lag)
                pane.send("x")
                if refused:
                    with self.assertRaises(vt.WaitRefused) as caught:
                        pane.wait_text(text, timeout=1)
                    message = str(caught.exception)
                    self.assertIn(repr(text), message, "the message names the wait")
                    self.assertIn("send-keys x", message, "and the key")
                    self.assertIn("shows it already", message, "and why")
                else:
                    pane.wait_text(text, timeout=1)
                    self.assertIn(text, pane.text())

    def test_only_the_first_wait_after_keys_is_tried(self):
        pane = FakePane(PAGE_1, {"x": PAGE_2}, lag=2)
        pane.send("x")
        pane.wait_text("Page 2", timeout=1)
        pane.wait_text("DA <ENTER>", timeout=1)  # the key has acted: no refusal

    def test_every_key_since_the_last_wait_counts(self):
        # Two keys sent without a wait between them: the screens before the
        # first and before the second are both kept.
        for first, between, last in ((MENU, PAGE_1, PAGE_2), (PAGE_1, MENU, PAGE_2)):
            with self.subTest(first=first[0], between=between[0]):
                pane = FakePane(first, {"m": between, "x": last})
                pane.send("m")
                pane.send("x")
                with self.assertRaises(vt.WaitRefused):
                    pane.wait_text("DA <ENTER>", timeout=1)

    def test_a_refused_card_is_not_reported_as_not_shown(self):
        main = [[" "] * 80 for _ in range(25)]
        parts = vt.expected_card(vt.PHANTOM) + [
            (18, 10, "Da Opcion ?"), (vt.MAIN_MENU_ROW, 0, "│COMANDOS: Adelantar Juego")]
        for row, col, text in parts:
            main[row][col:col + len(text)] = text
        main = ["".join(row) for row in main]
        pane = FakePane(main, {"a": main})
        pane.send("a")
        with self.assertRaises(vt.WaitRefused):
            pane.wait_card(vt.PHANTOM, timeout=1)

    def test_a_condition_on_files_alone_is_not_tried(self):
        # The file is there when the wait starts: as fast a program would
        # have written it; the guard cannot tell, so it does not refuse.
        pane = FakePane(MENU, {"x": PAGE_1})
        pane.send("x")
        with tempfile.NamedTemporaryFile() as written:
            pane.wait_for("a file the key writes", lambda: os.path.exists(written.name), 1)

    def test_a_condition_must_read_the_pane_through_its_methods(self):
        pane = FakePane(MENU, {"x": PAGE_1})
        pane.send("x")
        with self.assertRaisesRegex(AssertionError, "does not hold"):
            pane.wait_for("the pane's title", lambda: pane.tmux("display-message", "-p", "x"))

    def test_keys_that_must_change_nothing(self):
        key_wait, timed, running = pp.KEY_WAIT, pp.TIMED_WAIT, pp.RUNNING
        # (what, screen after the key, the process's looks from the one
        # before the key on, unread bytes, failure)
        cases = [
            ("taken, screen as before", MENU,
             [(5, key_wait)] + [(6, running)] * 6 + [(6, key_wait)], 0, None),
            ("taken after the escape delay", MENU,
             [(5, key_wait)] + [(6, timed)] * 6 + [(6, key_wait)], 0, None),
            ("taken, but the screen changed", PAGE_1, [(5, key_wait), (6, key_wait)], 0,
             "changed the screen"),
            ("never read", MENU, [(5, key_wait)], 0, "timed out"),
            ("read in part", MENU, [(5, key_wait), (6, key_wait)], 2, "timed out"),
        ]
        saved = vt.UNCHANGED_SETTLE
        vt.UNCHANGED_SETTLE = 0
        self.addCleanup(setattr, vt, "UNCHANGED_SETTLE", saved)
        for what, after, script, unread, failure in cases:
            with self.subTest(what):
                process = FakeProcess(script)
                pane = FakePane(MENU, {"z": after}, process=process, unread=unread)
                pane.send("z")
                if failure:
                    with self.assertRaisesRegex(AssertionError, failure):
                        pane.assert_unchanged("z", timeout=0.5)
                else:
                    pane.assert_unchanged("z", timeout=2)
                    self.assertEqual(len(process.script), 1, "the whole script was waited through")

    def test_an_escape_is_let_stand_alone(self):
        # Read at the third look, then the escape delay's poll twice.
        process = FakeProcess([(5, pp.KEY_WAIT), (5, pp.KEY_WAIT), (6, pp.TIMED_WAIT),
                               (6, pp.TIMED_WAIT), (6, pp.TIMED_WAIT), (6, pp.KEY_WAIT)])
        pane = FakePane(PAGE_1, {"Escape": MENU, "n": MENU}, process=process)
        pane.send("Escape", "n")
        self.assertEqual([key for key, _ in pane.sent], ["Escape", "n"])
        self.assertEqual(pane.sent[1][1], [pp.KEY_WAIT],
                         "the next key went only once the Escape was taken alone")


class FakePty(voca_pty.VocaPty):
    """A VocaPty without a program: `rows` shown until bytes are sent, then
    `after`."""

    def __init__(self, rows, after):
        self.rows_now, self.after = rows, after
        self.out, self.status, self._kept = bytearray(), None, []
        self.read_end, self.fd = os.pipe()

    def pump(self, timeout=0.05):
        pass

    def screen(self):
        return list(self.rows_now), (0, 0)

    def close(self):
        os.close(self.read_end)
        os.close(self.fd)


class PtyGuard(unittest.TestCase):
    def test_the_pty_harness_keeps_the_screen_before_a_key(self):
        for text, refused in (("DA <ENTER>", True), ("Page 2", False)):
            with self.subTest(text):
                p = FakePty(PAGE_1, PAGE_2)
                self.addCleanup(p.close)
                p.send(b"x")
                p.rows_now = p.after
                wait = lambda: p.wait_for(text, lambda rows, _: any(text in r for r in rows), 1)
                if refused:
                    self.assertRaises(vt.WaitRefused, wait)
                else:
                    wait()


def wait_until(what, test, timeout=10):
    deadline = time.monotonic() + timeout
    while not test():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.01)


class Proc(unittest.TestCase):
    def test_where_a_process_sleeps(self):
        # (program, where it ends up sleeping)
        cases = [
            ("import select; select.poll().poll()", pp.KEY_WAIT),
            ("import select; select.poll().poll(60000)", pp.TIMED_WAIT),
            ("import time; time.sleep(60)", pp.PAUSE),
        ]
        for code, where in cases:
            with self.subTest(where):
                child = subprocess.Popen([sys.executable, "-c", code])
                self.addCleanup(child.wait)
                self.addCleanup(child.kill)
                process = pp.ProgramProcess(child.pid)
                wait_until(where, lambda: process.blocked() == where)
                self.assertIsInstance(process.reads(), int)
                child.kill()
                child.wait()
                self.assertIsNone(process.reads(), "a process gone has no reads")

    def test_unread_input_of_a_terminal_and_a_descendant_found(self):
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        tty.setraw(slave)  # as a program that reads keys sets it
        os.write(master, b"abc")
        wait_until("three bytes typed", lambda: pp.unread_input(os.ttyname(slave)) == 3)
        os.read(slave, 2)
        wait_until("one byte left", lambda: pp.unread_input(os.ttyname(slave)) == 1)
        # A grandchild: sleep under a shell, both in a group of their own.
        child = subprocess.Popen(["sh", "-c", "sleep 60; true"], start_new_session=True)
        self.addCleanup(child.wait)
        self.addCleanup(os.killpg, child.pid, signal.SIGKILL)
        wait_until("sleep started", lambda: pp.descendant_pid(os.getpid(), "sleep") is not None)
        self.assertIsNone(pp.descendant_pid(os.getpid(), "no-such-program"))


if __name__ == "__main__":
    unittest.main()
