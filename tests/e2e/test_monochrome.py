#!/usr/bin/python3
"""A terminal without colours (TERM=vt100), or a colour one under NO_COLOR:
the selected entry of each menu and the search field show in reverse, the
marks, the term and the viewer's heading in bold, the placeholders and
plain texts in neither."""

import os
import unittest

import voca_tmux as vt


class Monochrome(vt.Journey):
    def test_reverse_and_bold_without_colours(self):
        self.check_monochrome("vt100")

    def test_no_color_gives_the_same_on_a_colour_terminal(self):
        saved = os.environ.get("NO_COLOR")
        self.addCleanup(lambda: os.environ.pop("NO_COLOR") if saved is None
                        else os.environ.update(NO_COLOR=saved))
        os.environ["NO_COLOR"] = "1"
        self.check_monochrome("tmux-256color")
        # Set but empty, it asks for nothing.
        os.environ["NO_COLOR"] = ""
        v = self.start(term="tmux-256color")
        v.wait_main()
        self.assertEqual(v.style_at(vt.MAIN_MENU_ROW, 10).get("bg"), 7)

    def check_monochrome(self, term):
        v = self.start(term=term)
        order = v.ordered()
        record = next(r for r in order if any(test(r) for _, _, test in vt.MARKS)
                      and not all(test(r) for _, _, test in vt.MARKS))
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        v.send("b")
        v.wait_row(18, "Termino:", col=10)
        v.wait_for("the field in reverse", lambda: v.style_at(18, 21) == {"reverse": True})
        self.assertEqual(v.style_at(18, 10), {}, "the label plain")
        v.fill_entry(record["NAME"].rstrip(b" "))
        v.wait_card(vt.seek(order, record["NAME"].rstrip(b" ")[:15]))
        record = vt.seek(order, record["NAME"].rstrip(b" ")[:15])

        styled = v.styled()
        colours = [s for row in styled for _, s in row if "fg" in s or "bg" in s]
        self.assertEqual(colours, [], "no colour on " + term)
        _, col, prompt, _ = vt.MAIN_MENU[2]
        for c in range(col, col + len(prompt)):
            self.assertEqual(styled[vt.MAIN_MENU_ROW][c][1], {"reverse": True}, "Buscar at %d" % c)
        for c in (11, 23, 50, 72):
            self.assertEqual(styled[vt.MAIN_MENU_ROW][c][1], {}, "an entry not selected")
        for row, col, test in vt.MARKS:
            expected = {"bold": True} if test(record) else {}
            self.assertEqual(styled[row][col][1], expected, "mark at (%d,%d)" % (row, col))
        self.assertEqual(styled[3][2][1], {"bold": True}, "the term in bold")
        self.assertEqual(styled[6][2][1], {"bold": True}, "the definition in bold")
        self.assertEqual(styled[3][49][1], {}, "the labels plain")

        # The bar moves in reverse; the sheet menu's bar too.
        v.send("Right")
        v.wait_for("the bar on Marlin", lambda: v.style_at(vt.MAIN_MENU_ROW, 41) == {"reverse": True})
        self.assertEqual(v.style_at(vt.MAIN_MENU_ROW, 33), {})
        v.send("h")
        v.wait_row(4, "Seleccione . Ayuda", col=30)
        v.wait_for("the sheet bar", lambda: v.style_at(8, 33) == {"reverse": True})
        self.assertEqual(v.style_at(10, 35), {})
        v.send("Enter")
        v.wait_row(0, "VOCA1.XAN")
        self.assertEqual(v.style_at(0, 0), {"bold": True}, "the viewer's heading in bold")
        v.send("Escape")
        v.wait_card(record)
        v.send("S")
        self.assert_terminal_restored(v, 0)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
