#!/usr/bin/python3
"""How much the program sends to the terminal (tmux pipe-pane copies the
pane's output to a file): for the title's steps, for one "Adelantar" step
and for the full redraw of the main screen after the help sheets.  The
figures are printed; the checks are that a step sends only what changed,
far less than a full redraw, that no step clears the terminal and that the
title's frames come inside synchronised output."""

import sys
import unittest

import voca_tmux as vt

CLEAR = b"\x1b[2J"
SYNC_BEGIN, SYNC_END = b"\x1b[?2026h", b"\x1b[?2026l"
ATTRIBUTES_REQUEST = b"\x1b[c"
STEPS_PER_PASS = 80
PASSES = 3


def band_steps(row):
    """How many steps of its pass a band entering from the left has made:
    the banner's characters that stand in the row."""
    return sum(1 for ch in row if ch in "─▀")


def before_tiles(sent):
    """What was sent before the first tile's corner "┌", which the bands
    never show: a recording stopped late keeps only the bands' steps."""
    return sent.split("┌".encode())[0]


class TerminalOutput(vt.Journey):
    def test_bytes_sent(self):
        v = self.start(held=True)
        order = v.ordered()
        out = v.start_recording()
        v.release()
        # The bands of the last pass end when band 3 (rows 17 to 24) shows
        # the picture of band 1; the tiles follow after a pause.
        v.wait_for("the last step of the bands", lambda: (
            v.rows()[17:25] == v.rows()[1:9] and band_steps(v.row(17)) == STEPS_PER_PASS),
            vt.TITLE_TIMEOUT)
        title = before_tiles(v.stop_recording(out, settle=0.15))

        # Pass 3 alone, from the step at which band 3 is first seen.
        v2 = self.start(held=True)
        v2.release()
        v2.wait_for("band 3", lambda: band_steps(v2.row(17)) > 0, vt.TITLE_TIMEOUT)
        out = v2.start_recording()
        first = band_steps(v2.row(17))
        v2.wait_for("the last step of the bands", lambda: band_steps(v2.row(24)) == STEPS_PER_PASS
                    and v2.rows()[17:25] == v2.rows()[1:9], vt.TITLE_TIMEOUT)
        pass3 = before_tiles(v2.stop_recording(out, settle=0.15))
        pass3_steps = STEPS_PER_PASS - first
        v2.close()

        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        steps = []
        for record in order[1:11]:
            out = v.start_recording()
            v.send("a")
            v.wait_card(record)
            steps.append(v.stop_recording(out))

        v.send("H")
        v.wait_row(4, "Seleccione . Ayuda", col=30)
        v.send("L")
        v.wait_row(0, "VOCA1.XAN")
        out = v.start_recording()
        v.send("Escape")
        v.wait_card(order[10])
        redraw = v.stop_recording(out)

        sizes = [len(s) for s in steps]
        figures = [
            ("title, all %d steps of the bands" % (STEPS_PER_PASS * PASSES), len(title)),
            ("title, mean per step", len(title) // (STEPS_PER_PASS * PASSES)),
            ("title, mean per step of pass 3 (%d steps)" % pass3_steps,
             len(pass3) // max(pass3_steps, 1)),
            ("one Adelantar step, mean of 10", sum(sizes) // len(sizes)),
            ("one Adelantar step, least and most", "%d-%d" % (min(sizes), max(sizes))),
            ("full redraw after the help sheets", len(redraw)),
        ]
        for name, value in figures:
            print("%-45s %s bytes" % (name, value), file=sys.stderr)

        for step in steps:
            self.assertNotIn(CLEAR, step, "a step clears the terminal")
            self.assertLess(len(step), len(redraw) // 3, "a step sends more than what changed")
        # Every step comes inside synchronised output, so the terminal shows
        # it whole; between two frames goes nothing but the request for the
        # terminal's attributes, whose answer paces the frames (one that
        # comes late merges the steps meanwhile into the next frame).
        begins, ends = title.count(SYNC_BEGIN), title.count(SYNC_END)
        self.assertGreater(begins, STEPS_PER_PASS)
        self.assertIn(ends, (begins, begins - 1), "a frame left open")
        for between in title.split(SYNC_END)[1:-1]:
            self.assertEqual(between.split(SYNC_BEGIN)[0].replace(ATTRIBUTES_REQUEST, b""), b"",
                             "drawn outside a frame")
        # The title clears the terminal once, at its start, and never per step.
        self.assertLessEqual(title.count(CLEAR), 1, "the title clears the terminal per step")
        self.assertNotIn(CLEAR, pass3)
        self.assertGreater(len(redraw), 25 * 80, "the redraw puts every cell out")
        v.send("S")
        self.assert_terminal_restored(v, 0)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
