#!/usr/bin/python3
"""Browsing the dictionary: ten terms forward (the first by a key typed
during the title's last picture) by key letter and by Enter on the
highlighted entry, ten back, back on the first term (which stays, also
on a second press), and forward on the last term (which stays)."""

import unittest

import voca_tmux as vt


class Browse(vt.Journey):
    def test_forward_back_and_both_ends(self):
        v = self.start(term="xterm-256color")
        order = v.ordered()
        # A key typed once the title has stopped reading the keyboard (its
        # tiles are up) waits for the main menu.
        v.wait_for("the title's last tile", lambda: v.row(7)[6] == "┌", vt.TITLE_TIMEOUT)
        v.send("a")
        v.wait_card(order[1], vt.TITLE_TIMEOUT)
        for step in range(2, 11):
            # The menu comes back on " Adelantar ", so Enter (or PgDn, PgUp)
            # steps again.
            v.send("a" if step <= 5 else ("Enter", "NPage", "PPage")[step % 3])
            v.wait_card(order[step])
        v.wait_row(vt.MESSAGE_ROW, vt.MAIN_MENU[0][3], col=17)
        for step in range(9, -1, -1):
            v.send("R" if step % 2 else "r")
            v.wait_card(order[step])
        self.assertEqual(v.row(vt.MESSAGE_ROW)[13:66], vt.MAIN_MENU[1][3])

        # Back on the first term keeps it, also a second time; the bar shows
        # that each key was taken.
        v.wait_menu_on(2)
        for _ in range(2):
            v.send("Left")
            v.wait_menu_on(1)
            v.send("r")
            v.wait_menu_on(2)
            self.assertEqual(vt.card_differences(v.rows(), order[0]), [])
        v.send("Left")
        v.wait_menu_on(1)
        v.send("Left")  # wraps to the last entry
        v.wait_menu_on(7)
        v.send("Right")  # and back to the first
        v.wait_menu_on(1)
        v.send("End")
        v.wait_menu_on(7)
        v.send("Up")
        v.wait_menu_on(6)
        v.send("Home")
        v.wait_menu_on(1)
        v.send("Enter")
        v.wait_card(order[1])

        # To the last term through the phantom record past it.
        v.send("b")
        v.wait_row(18, "Termino:", col=10)
        v.fill_entry("~~~")
        v.wait_card(vt.PHANTOM)
        v.send("r")
        v.wait_card(order[-1])
        v.wait_menu_on(2)
        for _ in range(3):
            v.send("a")
            v.wait_menu_on(1)
            self.assertEqual(vt.card_differences(v.rows(), order[-1]), [])
            v.send("Right")
            v.wait_menu_on(2)
        v.send("r")
        v.wait_card(order[-2])
        v.send("S")
        self.assert_terminal_restored(v, 0)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
