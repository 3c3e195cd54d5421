#!/usr/bin/python3
"""Starts that go wrong, and an empty dictionary: a missing table reported
at line 17 (at line 7 when "!" asked for a rebuild), "N" ending with the
report left on the normal screen; a damaged index ending the program after
its report; an empty table showing the empty card, where forward, back, a
search and the quiz change nothing."""

import unittest

import voca_tmux as vt


class StartFailures(vt.Journey):
    def check_report_then_n(self, v, report, key=""):
        if key:
            v.wait_title_running()
            v.type(key)
        v.wait_row(0, report, timeout=vt.TITLE_TIMEOUT)
        v.wait_row(0, "Retry? (Y/N)", col=65)
        v.send("N")
        self.assert_terminal_restored(v, 1)
        self.assertEqual(v.text().strip(), report, "the report alone on the normal screen")

    def test_missing_table(self):
        v = self.start(files={"VOCA.DBF": None})
        self.check_report_then_n(v, "Proc VOCAS line 17, open error VOCA.DBF (2)")

    def test_missing_table_with_a_rebuild(self):
        v = self.start(files={"VOCA.DBF": None}, term="xterm-256color")
        self.check_report_then_n(v, "Proc VOCAS line 7, open error VOCA.DBF (2)", key="!")
        self.assertIsNotNone(v.file_bytes("XAN_TER.NTX"), "the old index is left alone")

    def test_damaged_index_ends_after_its_report(self):
        v = self.start(files={"XAN_TER.NTX": b"\x00" * 1024})
        report = "Proc VOCAS line 17, index file corrupted"
        v.wait_for("the program to end", lambda: not v.running(), vt.TITLE_TIMEOUT)
        self.assert_terminal_restored(v, 1)
        self.assertEqual(v.text().strip(), report)

    def test_empty_table(self):
        v = self.start(files={"VOCA.DBF": vt.dbf_bytes([]), "XAN_TER.NTX": None})
        v.wait_title_running()
        v.type("!")
        v.wait_card(vt.PHANTOM, vt.TITLE_TIMEOUT)
        for key, entry, moves in (("a", 1, False), ("r", 2, True), ("a", 1, True)):
            v.send(key)
            if not moves:  # the bar is on " Adelantar " already
                v.assert_unchanged("%r on the empty card" % key)
            v.wait_menu_on(entry)
            self.assertEqual(vt.card_differences(v.rows(), vt.PHANTOM), [])
        v.send("b")
        v.wait_row(18, "Termino:", col=10)
        v.fill_entry("dir")
        v.wait_menu_on(3)
        v.wait_card(vt.PHANTOM)
        v.send("j")  # no term to ask: back on the main screen
        v.wait_menu_on(7)
        v.wait_card(vt.PHANTOM)
        v.send("s")
        self.assert_terminal_restored(v, 0)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
