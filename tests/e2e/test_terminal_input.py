#!/usr/bin/python3
"""Keys over real links: a paste (tmux's paste-buffer -p, marked as the
program asks) fills the search field up to its end and the rest of it runs no
menu command; a paste on the main menu is dropped whole; a key's sequence cut
by a pause (ESC O, then B a tenth of a second later) is still that key, not
Esc and letters; Esc typed ahead during the title's last pause and S after it
are two keys, so S quits; Esc and a letter typed while a quiz tone sounds are
two keys too."""

import time
import unittest

import voca_tmux as vt

FIELD_ROW, FIELD_COL = 18, 21
PICK = " ... ... Da una tecla"
# Tile 4, the last drawn, has its top-left corner here; the final pause of
# the title follows it.
LAST_TILE_CORNER = (7, 6)


def paste(v, text):
    """Pastes `text` into the pane as a terminal does, between the marks of
    bracketed paste when the program has asked for them."""
    v.tmux("set-buffer", "-b", "voca-e2e", "--", text)
    v.tmux("paste-buffer", "-p", "-d", "-b", "voca-e2e")


def send_split(v, first, rest, gap):
    """Sends the bytes `first`, then `rest` `gap` seconds later, both in hex,
    the pause taken inside tmux so that nothing between the two parts can
    stretch it much."""
    v.tmux("send-keys", "-H", *first, ";", "run-shell", "sleep %s" % gap, ";",
           "send-keys", "-H", *rest)


class Input(vt.Journey):
    def open_field(self, v):
        v.send("b")
        v.wait_for("the search field", lambda: v.row(FIELD_ROW)[10:18] == "Termino:"
                   and v.highlighted(FIELD_ROW, FIELD_COL))

    def test_paste_into_the_field_and_on_the_menu(self):
        v = self.start()
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        for text in ("disco duro externo usb", "base de datos relacional"):
            with self.subTest(text=text):
                self.open_field(v)
                landed = vt.seek(order, text[:15].encode("cp437"))
                self.assertNotEqual(landed, order[0])
                paste(v, text)
                v.wait_card(landed)
                v.wait_menu_on(3)
                # A key typed now acts after the whole paste: had its rest
                # reached the menu, "s" would have ended the program.
                v.send("r")
                v.wait_card(order[order.index(landed) - 1])
                self.assertTrue(v.running())
                v.send("Home", "Enter")
                v.wait_card(order[order.index(landed)])
                v.send("b", "Escape")
                v.wait_card(order[0])

        # On the menu no field waits: the paste is dropped whole, so its "a"
        # moves no card and its "s" ends nothing; "a" typed after it acts.
        paste(v, "as")
        v.send("a")
        v.wait_card(order[1])
        self.assertTrue(v.running())
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_split_sequences_stay_keys(self):
        v = self.start()
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        v.wait_menu_on(1)
        # Down in the keypad's application form, cut after ESC O: the bar
        # moves to " Retroceder " and no search field opens.
        send_split(v, ["1b", "4f"], ["42"], 0.1)
        v.wait_menu_on(2)
        self.assertNotEqual(v.row(FIELD_ROW)[10:18], "Termino:")
        # Up cut after ESC [: back on " Adelantar ", no card stepped.
        send_split(v, ["1b", "5b"], ["41"], 0.1)
        v.wait_menu_on(1)
        v.send("Right")
        v.wait_menu_on(2)
        v.send("Enter")
        v.assert_unchanged("Retroceder on the first term")
        self.assertTrue(v.running())
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_esc_typed_ahead_in_the_title_then_s_quits(self):
        v = self.start()
        v.wait_for("the title's last tile", lambda: v.row(LAST_TILE_CORNER[0])[
            LAST_TILE_CORNER[1]] == "┌" and not v.on_main(), vt.TITLE_TIMEOUT)
        # Both keys come during the final pause, which reads no key: the menu
        # gets them later, as two keys.
        v.tmux("send-keys", "Escape")
        time.sleep(0.3)
        v.tmux("send-keys", "S")
        self.assert_terminal_restored(v, 0)

    def test_esc_and_a_letter_typed_while_a_tone_sounds(self):
        v = self.start()
        v.wait_card(v.ordered()[0], vt.TITLE_TIMEOUT)
        v.send("j")
        v.wait_row(vt.MESSAGE_ROW, PICK + " " * (80 - len(PICK)))
        v.send("k")
        v.wait_for("the answer field", lambda: v.row(FIELD_ROW)[10:18] == "Termino:"
                   and v.highlighted(FIELD_ROW, FIELD_COL))
        # A wrong answer sounds two tones, of a clock tick or two each; Esc
        # and "q" typed meanwhile: Esc stops the next pick count and "q"
        # goes into the next answer field.
        v.type("QQ")
        v.wait_row(FIELD_ROW, "QQ ", col=FIELD_COL)
        v.tmux("send-keys", "Enter")
        time.sleep(0.03)
        v.tmux("send-keys", "Escape")
        time.sleep(0.08)
        v.tmux("send-keys", "q")
        v.wait_for("the second question with q typed", lambda: v.row(5)[58:61] == "  1"
                   and v.row(FIELD_ROW)[FIELD_COL:FIELD_COL + 2] == "q "
                   and v.highlighted(FIELD_ROW, FIELD_COL))
        self.assertTrue(v.running())


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
