#!/usr/bin/python3
"""The exit screen as a terminal shows it: "Salir" clears the visible
screen, leaves the credit line alone at row 2, column 0, and the cursor at
row 4, column 0, where the shell's prompt follows; in tmux (which has an
alternate screen) and on TERM=linux (which has none, so the last main
screen would otherwise stay)."""

import os
import stat
import tempfile
import unittest

import voca_pty
import voca_tmux as vt

CREDIT = "(c) Marlin 91"


class ExitScreen(vt.Journey):
    def check_exit_screen(self, rows, cursor):
        self.assertEqual(rows[0].strip(), "", "row 0")
        self.assertEqual(rows[1].strip(), "", "row 1")
        self.assertEqual(rows[2].rstrip(), CREDIT, "row 2")
        self.assertEqual(rows[3].strip(), "", "row 3")
        self.assertTrue(rows[4].startswith(voca_pty.PROMPT), "the prompt on row 4: %r" % rows[4])
        for r in range(5, len(rows)):
            self.assertEqual(rows[r].strip(), "", "row %d" % r)
        self.assertEqual(cursor, (4, len(voca_pty.PROMPT)))

    def test_exit_screen_in_tmux(self):
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="voca-e2e-"))
        wrapper = os.path.join(folder, "with-prompt")
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\n%s\nrc=$?\nprintf '%s'\nexit $rc\n"
                    % (os.path.abspath(vt.VOCA), voca_pty.PROMPT))
        os.chmod(wrapper, stat.S_IRWXU)
        v = self.start(program=wrapper)
        v.wait_card(v.ordered()[0], vt.TITLE_TIMEOUT)
        v.send("S")
        self.assert_terminal_restored(v, 0)
        rows = v.rows()
        self.check_exit_screen(rows, v.cursor()[:2])

    def test_exit_screen_on_the_linux_console(self):
        voca_pty.require_pyte(self)
        p = voca_pty.VocaPty({"TERM": "linux", "LANG": "C.UTF-8"})
        self.addCleanup(p.close)
        p.wait_for("the main screen", lambda rows, _: rows[vt.MAIN_MENU_ROW].startswith(
            "│COMANDOS: Adelantar") and "Letra:" in rows[11])
        p.send(b"S")
        self.assertEqual(p.wait_exit(), 0)
        rows, cursor = p.screen()
        self.check_exit_screen(rows, cursor)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
