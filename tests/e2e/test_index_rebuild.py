#!/usr/bin/python3
"""The index at start-up: "!" during the title builds it (and browsing then
works); without "!" a missing index is reported on row 0 with the retry
prompt, where "N" ends the program cleanly and "Y" opens it once it is back;
"!" followed by another key builds nothing."""

import os
import unittest

import voca_tmux as vt

OPEN_REPORT = "Proc VOCAS line 17, open error XAN_TER.NTX (2)"


class IndexRebuild(vt.Journey):
    def wait_report(self, v):
        v.wait_row(0, OPEN_REPORT, timeout=vt.TITLE_TIMEOUT)
        v.wait_row(0, "Retry? (Y/N)", col=65)
        self.assertEqual(v.row(0)[len(OPEN_REPORT):65].strip(), "")

    def test_bang_builds_a_missing_index_and_browsing_works(self):
        v = self.start(files={"XAN_TER.NTX": None})
        v.wait_title_running()
        v.type("!")
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        self.assertIsNotNone(v.file_bytes("XAN_TER.NTX"), "the index file is written")
        for record in order[1:4]:
            v.send("a")
            v.wait_card(record)
        v.send("b")
        v.wait_row(18, "Termino:", col=10)
        typed = vt.ascii_lower(order[len(order) // 2]["NAME"].strip())
        v.fill_entry(typed)
        v.wait_card(vt.seek(order, typed))
        v.send("s")
        self.assert_terminal_restored(v, 0)

    def test_missing_index_without_bang_reports_and_n_ends(self):
        v = self.start(files={"XAN_TER.NTX": None})
        self.wait_report(v)
        v.send("x", "Enter", "Escape")  # not an answer: the report stays
        v.send("n")
        self.assert_terminal_restored(v, 1)
        self.assertIn(OPEN_REPORT, v.text(), "the report is left on the normal screen")
        self.assertIsNone(v.file_bytes("XAN_TER.NTX"), "nothing was built")

    def test_missing_index_retried_with_y_after_it_is_restored(self):
        v = self.start(files={"XAN_TER.NTX": None})
        self.wait_report(v)
        v.send("y")
        v.assert_unchanged("'y' with the index still missing (the same report, asked again)")
        with open(os.path.join(vt.SAMPLE_DATA, "XAN_TER.NTX"), "rb") as src:
            index = src.read()
        with open(v.path("XAN_TER.NTX"), "wb") as dst:
            dst.write(index)
        v.send("Y")
        v.wait_card(v.ordered()[0])
        self.assertEqual(v.row(0)[:2], "┌╔", "the report row is drawn over")
        v.send("a")
        v.wait_card(v.ordered()[1])
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_bang_as_the_last_key_rebuilds_a_sound_index(self):
        # The index file is written anew (a new file under the name) only
        # when "!" is the last key that the title took.
        for keys, rebuilt in (("!", True), ("!x", False)):
            with self.subTest(keys=keys):
                v = self.start()
                before = os.stat(v.path("XAN_TER.NTX"))
                v.wait_title_running()
                v.type(keys)
                v.wait_card(v.ordered()[0], vt.TITLE_TIMEOUT)
                after = os.stat(v.path("XAN_TER.NTX"))
                written = (after.st_ino, after.st_mtime_ns) != (before.st_ino, before.st_mtime_ns)
                self.assertEqual(written, rebuilt)
                v.send("S")
                self.assert_terminal_restored(v, 0)
                v.close()


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
