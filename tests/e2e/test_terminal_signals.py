#!/usr/bin/python3
"""Every way out gives the terminal back: a signal whose default action ends
the process (SIGUSR1 on the main menu; SIGUSR2, SIGALRM, SIGPIPE, SIGPROF,
SIGVTALRM, SIGPOLL during the title) ends the program with the terminal's
mode, normal screen and cursor as they were; a file-size limit during the
"!" rebuild is a full disk: the disk-full report, the terminal given back,
the old index as it was; stopped by job control (SIGTSTP from outside, in an
interactive shell) the program gives the terminal back before it stops, and
after "fg" takes it over again, draws its screen again and reads keys as
before."""

import os
import shlex
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

import voca_tmux as vt

DISK_FULL = "proc VOCAS line 8, disk full"
TITLE_SIGNALS = [signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE, signal.SIGPROF,
                 signal.SIGVTALRM, signal.SIGPOLL]


PROMPT = "PROMPT$ "


class Shell(vt.TmuxPane):
    """An interactive bash with job control in a tmux pane, in a copy of the
    sample data, reading its command lines without line editing, so that the
    terminal's mode at its prompt is the one the last program left."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="voca-e2e-")
        self.data = os.path.join(self.dir, "data")
        shutil.copytree(vt.sample_folder(), self.data)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("LC_") and k not in ("TMUX", "TMUX_PANE")}
        env["LANG"] = "C.UTF-8"
        command = ("cd %s && exec env TERM=tmux-256color LANG=C.UTF-8 PS1=%s "
                   "bash --norc --noprofile --noediting -i"
                   % (shlex.quote(self.data), shlex.quote(PROMPT)))
        socket = "voca-e2e-shell-%d-%s" % (os.getpid(), os.path.basename(self.dir)[-8:])
        try:
            vt.TmuxPane.__init__(self, ("-L", socket), env, command, 80, 25)
        except AssertionError:
            shutil.rmtree(self.dir, ignore_errors=True)
            raise

    def close(self):
        self.kill_server()
        shutil.rmtree(self.dir, ignore_errors=True)

    def tty_mode(self):
        """The pane's terminal mode, read from outside, without its size."""
        tty = self.flag("pane_tty")
        mode = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True,
                              check=True).stdout
        return vt.stty_settings(mode)

    def wait_for(self, what, predicate, timeout=vt.TIMEOUT):
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.text()))
            time.sleep(vt.POLL)

    def prompts(self):
        """How many prompts the pane shows (a capture drops the blank after one)."""
        return self.text().count(PROMPT.rstrip())


class Signals(vt.Journey):
    def test_sigusr1_on_the_main_menu_restores_the_terminal(self):
        v = self.start()
        v.wait_card(v.ordered()[0], vt.TITLE_TIMEOUT)
        v.signal(signal.SIGUSR1)
        self.assert_terminal_restored(v, 128 + signal.SIGUSR1)
        self.assertNotIn("COMANDOS", v.text())

    def test_signals_during_the_title_restore_the_terminal(self):
        for signum in TITLE_SIGNALS:
            with self.subTest(signal=signal.Signals(signum).name):
                v = vt.Voca()
                try:
                    v.wait_title_running()
                    v.signal(signum)
                    self.assert_terminal_restored(v, 128 + signum)
                    self.assertNotIn("▀", v.text())
                finally:
                    v.close()

    def test_stop_and_continue_in_an_interactive_shell(self):
        sh = Shell()
        self.addCleanup(sh.close)
        sh.wait_for("the prompt", lambda: sh.prompts() == 1)
        cooked = sh.tty_mode()
        self.assertIn("echo", cooked)
        sh.tmux("send-keys", "-l", "--", shlex.quote(os.path.abspath(vt.VOCA)))
        sh.tmux("send-keys", "Enter")
        sh.wait_for("the title", lambda: sh.flag("alternate_on") == "1" and "▀" in sh.text(),
                    vt.TITLE_TIMEOUT)
        sh.tmux("send-keys", "x")  # cuts the title short
        with open(os.path.join(sh.data, "VOCA.DBF"), "rb") as f:
            order = vt.index_order(vt.read_dbf(f.read()))
        on_card = lambda record: "COMANDOS:" in sh.text() and vt.card_name(
            sh.text().split("\n")) == vt.glyphs(record["NAME"]).rstrip()
        sh.wait_for("the main screen", lambda: on_card(order[0]), vt.TITLE_TIMEOUT)

        # Stopped from outside: the shell's prompt comes on the normal
        # screen, with the cursor shown and the terminal's mode as before.
        os.kill(sh.child("voca"), signal.SIGTSTP)
        sh.wait_for("the prompt after the stop", lambda: sh.prompts() == 2
                    and "Stopped" in sh.text())
        self.assertEqual(sh.flag("alternate_on"), "0", "still on the alternate screen")
        self.assertEqual(sh.flag("cursor_flag"), "1", "cursor left hidden")
        self.assertNotIn("COMANDOS", sh.text())
        self.assertEqual(sh.tty_mode(), cooked, "the terminal's mode not given back")

        # Continued: the screen is drawn again and keys act at once, unechoed.
        sh.tmux("send-keys", "fg", "Enter")
        sh.wait_for("the main screen again", lambda: sh.flag("alternate_on") == "1"
                    and on_card(order[0]))
        mode = sh.tty_mode()
        self.assertIn("-echo", mode)
        self.assertIn("-icanon", mode)
        sh.tmux("send-keys", "a")
        sh.wait_for("the next card", lambda: on_card(order[1]))
        self.assertNotIn("fg", sh.text().split("\n")[24])
        sh.tmux("send-keys", "S")
        sh.wait_for("the prompt after the program", lambda: sh.flag("alternate_on") == "0"
                    and sh.text().rstrip().endswith(PROMPT.rstrip()))
        self.assertEqual(sh.tty_mode(), cooked)
        self.assertEqual(sh.flag("cursor_flag"), "1")

    def test_file_size_limit_during_the_rebuild_is_a_full_disk(self):
        wrapper = os.path.join(self.enterContext(tempfile.TemporaryDirectory(prefix="voca-e2e-")), "limited")
        with open(wrapper, "w") as f:
            # 16 blocks of 512 bytes: less than the sample index.
            f.write("#!/bin/sh\nulimit -f 16\nexec %s\n" % os.path.abspath(vt.VOCA))
        os.chmod(wrapper, stat.S_IRWXU)
        v = self.start(program=wrapper)
        index_before = v.file_bytes("XAN_TER.NTX")
        self.assertGreater(len(index_before), 16 * 512)
        entries_before = sorted(os.listdir(v.data))
        v.wait_title_running()
        v.type("!")
        v.wait_row(0, DISK_FULL, timeout=vt.TITLE_TIMEOUT)
        self.assertTrue(v.running(), "the report waits for a key")
        v.send("x")
        self.assert_terminal_restored(v, 1)
        self.assertIn(DISK_FULL, v.text(), "the report is left on the normal screen")
        self.assertEqual(v.file_bytes("XAN_TER.NTX"), index_before, "the old index is intact")
        self.assertEqual(sorted(os.listdir(v.data)), entries_before, "a file left behind")


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
