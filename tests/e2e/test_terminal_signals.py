#!/usr/bin/python3
"""Every way out gives the terminal back: a signal whose default action ends
the process (SIGUSR1 on the main menu; SIGUSR2, SIGALRM, SIGPIPE, SIGPROF,
SIGVTALRM, SIGPOLL during the title) ends the program with the terminal's
mode, normal screen and cursor as they were; a file-size limit during the
"!" rebuild is a full disk: the disk-full report, the terminal given back,
the old index as it was."""

import os
import signal
import stat
import tempfile
import unittest

import voca_tmux as vt

DISK_FULL = "proc VOCAS line 8, disk full"
TITLE_SIGNALS = [signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE, signal.SIGPROF,
                 signal.SIGVTALRM, signal.SIGPOLL]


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
