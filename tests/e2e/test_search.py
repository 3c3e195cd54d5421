#!/usr/bin/python3
"""Searching: lower case, leading blanks, a text between two terms, a
fifteenth character ending the entry, the editing keys, a text past the last term (the empty
card, where forward does nothing and back shows the last term), Esc (the
first term), and "ñ" typed as UTF-8 reaching the field as one letter."""

import unittest

import voca_tmux as vt

FIELD_ROW, FIELD_COL, FIELD_WIDTH = 18, 21, 15


class Search(vt.Journey):
    def open_field(self, v):
        v.send("b")
        v.wait_row(FIELD_ROW, "Termino:" + " " * 19, col=10)
        v.wait_for("the field in the enhanced colour",
                   lambda: v.highlighted(FIELD_ROW, FIELD_COL)
                   and v.highlighted(FIELD_ROW, FIELD_COL + FIELD_WIDTH - 1))

    def search(self, v, typed, order):
        self.open_field(v)
        v.fill_entry(typed)
        expected = vt.seek(order, vt.cp437(typed))
        v.wait_card(expected)
        v.wait_menu_on(3)
        self.assertEqual(v.row(FIELD_ROW)[10:36], "Da Opcion ?" + " " * 15)
        return expected

    def test_searches(self):
        v = self.start()
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        names = [r["NAME"].rstrip(b" ") for r in order]

        # Lower case and leading blanks find what upper case finds.
        middle = names[len(names) // 2]
        found = self.search(v, vt.ascii_lower(middle), order)
        self.assertEqual(found["NAME"].rstrip(b" "), middle)
        self.assertEqual(self.search(v, b"   " + vt.ascii_lower(middle), order), found)

        # A text that no term begins with lands on the next term after it.
        between = next(n for n, m in zip(names, names[1:])
                       if len(n) < 12 and n.isalpha() and not m.startswith(n + b"A"))
        landed = self.search(v, between + b"A", order)
        self.assertGreater(landed["NAME"], between + b"A")

        # A fifteenth character ends the entry without Enter.
        long_name = next(n for n in names if len(n) >= 15 and b" " not in n[:15])
        self.open_field(v)
        v.type(vt.ascii_lower(long_name[:15]).decode("cp437"))
        v.wait_card(vt.seek(order, long_name[:15]))

        # Past the last term: the phantom record's empty card; forward does
        # nothing there and back shows the last term.
        self.search(v, b"~~~~", order)
        rows = v.rows()
        self.assertEqual(rows[3][2:35].strip(), "", "no term and no kind label")
        self.assertEqual(rows[11][2:42], "Letra:              Cod. ASCII        32")
        self.assertEqual(v.style_at(3, 20), v.style_at(3, 21))
        v.send("a")
        v.wait_menu_on(1)
        v.wait_card(vt.PHANTOM)
        v.send("r")
        v.wait_card(order[-1])

        # Esc leaves the field blank, whatever was typed: the first term.
        self.open_field(v)
        v.type("dir")
        v.wait_row(FIELD_ROW, "dir", col=FIELD_COL)
        v.send("Escape")
        v.wait_card(order[0])

        # Editing keys as a terminal sends them: Backspace, Left with Ins,
        # Home, Right and Del.
        for keys in (["dx", "BSpace", "ir"], ["dr", "Left", "IC", "i"],
                     ["dzir", "Home", "Right", "DC"]):
            self.open_field(v)
            for key in keys:
                if key.islower():
                    v.type(key)
                else:
                    v.send(key)
            v.wait_row(FIELD_ROW, "dir" + " " * (FIELD_WIDTH - 3), col=FIELD_COL)
            v.send("Enter")
            found = vt.seek(order, b"dir")
            v.wait_card(found)
            v.send("a")  # away from it, so that the next search moves
            v.wait_card(order[order.index(found) + 1])

        # "ñ" typed as UTF-8 is one letter of the field, the code page 437
        # byte 164, and is not upper-cased.
        with_enye = next(n for n in names if b"\xa5" in n)
        typed = vt.ascii_lower(with_enye).replace(b"\xa5", b"\xa4")
        self.open_field(v)
        v.type(typed.decode("cp437"))
        shown = typed.decode("cp437")
        v.wait_row(FIELD_ROW, shown + " " * (FIELD_WIDTH - len(shown)), col=FIELD_COL)
        v.send("Enter")
        v.wait_card(vt.seek(order, typed))
        v.send("S")
        self.assert_terminal_restored(v, 0)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
