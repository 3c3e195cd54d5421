#!/usr/bin/python3
"""Keys as terminals send them: Alt with a letter (ESC and the letter) does
nothing anywhere, so Alt+S in the help menu, in the sheet viewer and in the
quiz's answer field leaves the program running and the screen as it was; a
lone byte that is not UTF-8 (Latin-1 "ñ", an 8-bit meta key) costs nothing
but itself: the next key works at once."""

import unittest

import voca_tmux as vt

FIELD_ROW, FIELD_COL = 18, 21


class Keys(vt.Journey):
    def assert_alt_keys_do_nothing(self, v, *keys):
        before = v.rows()
        for key in keys:
            v.send(key)
        v.assert_unchanged("the Alt keys %s" % ", ".join(keys))
        self.assertTrue(v.running(), "an Alt key ended the program")
        self.assertEqual(v.rows(), before, "an Alt key changed the screen")

    def test_alt_s_in_the_help_menu_and_the_viewer(self):
        v = self.start()
        v.wait_card(v.ordered()[0], vt.TITLE_TIMEOUT)
        v.send("H")
        v.wait_row(4, "Seleccione . Ayuda", col=30)
        self.assert_alt_keys_do_nothing(v, "M-s", "M-S", "M-a")
        v.send("L")
        v.wait_row(0, "VOCA1.XAN")
        self.assert_alt_keys_do_nothing(v, "M-s", "M-a", "M-Escape")
        v.send("Escape")
        v.wait_menu_on(6)
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_alt_t_in_the_answer_field_keeps_the_field(self):
        v = self.start()
        v.wait_card(v.ordered()[0], vt.TITLE_TIMEOUT)
        v.send("j")
        v.wait_for("the pick prompt", lambda: "Da una tecla" in v.row(vt.MESSAGE_ROW))
        v.send("k")
        v.wait_for("the answer field", lambda: v.row(FIELD_ROW)[10:18] == "Termino:"
                   and v.highlighted(FIELD_ROW, FIELD_COL))
        v.type("QQ")
        v.wait_row(FIELD_ROW, "QQ ", col=FIELD_COL)
        self.assert_alt_keys_do_nothing(v, "M-t", "M-s")
        v.send("Enter")
        v.wait_for("the verdict", lambda: v.row(vt.MESSAGE_ROW).startswith("Incorrecto"))
        self.assertTrue(v.running())

    def test_a_lone_high_byte_costs_only_itself(self):
        v = self.start()
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        for step, byte in enumerate(["f1", "80", "bf", "c3", "e2", "ff", "c0"], start=1):
            v.tmux("send-keys", "-H", byte)
            v.send("a")
            v.wait_card(order[step], timeout=5)
        v.send("S")
        self.assert_terminal_restored(v, 0)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
