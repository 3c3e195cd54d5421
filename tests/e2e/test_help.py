#!/usr/bin/python3
"""The help sheets: the sheet menu, each of the six sheets opened (by letter
and by the bar) and shown as its file holds it, PgDn, End, Ctrl-PgDn and Esc
in the viewer, Esc on the menu, a missing sheet, and the cursor visible on
every screen once the viewer has ended."""

import unittest

import voca_tmux as vt

SHEETS = [  # (row, prompt, message, file)
    (8, "  Letras   ", "Letras Latinas y Españolas", "Voca1.xan"),
    (10, "  Teclado  ", "El teclado de su Computador Personal", "Voca2.xan"),
    (12, " El Voca's ", "Caracteristicas y Ayudas del Voca's, para su manejo", "Voca3.xan"),
    (14, " El D.O.S. ", "Resumen de sus comandos y funciones", "Voca4.xan"),
    (16, "COUNTRY.SYS", "Parametros del COUNTRY.SYS, Cod. de Paises y de Teclado", "Voca5.xan"),
    (18, " Cod. ANSI ", "Tabla de secuencias ANSI con sus funciones", "Voca6.xan"),
]
PROMPT_COL = 33
WINDOW_TOP, WINDOW_ROWS = 2, 21
KEY_LINE = " " * 7 + "↑" + " " * 14 + "↓" + " " * 14 + "PgUp          PgDn          Esc"

# A sheet made for the viewer's keys: a first line of 100 columns (a tab
# among them), a line of bytes that a terminal would take as commands (to
# clear, paint red, ring), and numbered lines up to 61.
WIDE_SHEET = (b"\t" + b"".join(b"%-10d" % n for n in range(10, 100, 10)) + b"abcdef\r\n"
              + b"\x1b[2J\x1b[31mred\x07\x1bc\r\n"
              + b"".join(b"line %d\r\n" % n for n in range(3, 62)))


def sheet_lines(data):
    """The sheet's text lines as the viewer lays them out: a line runs to
    its CR (or soft line end), tabs to the next multiple of 4, the text
    ends at its first byte 26."""
    if data.endswith(b"\x1a"):
        data = data[:-1]
    data = data.split(b"\x1a")[0]
    lines = []
    for line in data.split(b"\n"):
        for stop in (b"\r", b"\x8d"):
            line = line.split(stop)[0]
        shown = ""
        for b in line:
            if b == 9:
                shown += " " * (4 - len(shown) % 4)
            else:
                shown += vt.glyphs(bytes([b]))
        lines.append(shown)
    return lines


def window(lines, top, shift=0):
    """The 21 rows of the viewer's window with line `top` (from 1) first."""
    rows = []
    for i in range(WINDOW_ROWS):
        n = top - 1 + i
        rows.append(lines[n][shift:shift + 80].ljust(80) if n < len(lines) else " " * 80)
    return rows


class Help(vt.Journey):
    def wait_sheet_menu(self, v, bar):
        v.wait_for("the sheet menu with its bar on sheet %d" % bar,
                   lambda: v.row(4)[30:48] == "Seleccione . Ayuda"
                   and v.highlighted(SHEETS[bar - 1][0], PROMPT_COL))
        rows = v.rows()
        self.assertEqual(rows[6][30:48], "─" * 18)
        for row, prompt, _, _ in SHEETS:
            self.assertEqual(rows[row][PROMPT_COL:PROMPT_COL + 11], prompt)
        message = SHEETS[bar - 1][2]
        start = (79 - len(message)) // 2
        self.assertEqual(rows[vt.MESSAGE_ROW][start:start + len(message)], message)

    def wait_window(self, v, lines, top, shift=0):
        expected = window(lines, top, shift)
        v.wait_for("the window from line %d (shift %d)" % (top, shift),
                   lambda: v.rows()[WINDOW_TOP:WINDOW_TOP + WINDOW_ROWS] == expected)

    def check_viewer(self, v, number):
        name = SHEETS[number - 1][3]
        lines = sheet_lines(v.file_bytes(name))
        v.wait_row(0, name.upper() + " " * (80 - len(name)))
        self.wait_window(v, lines, 1)
        rows = v.rows()
        self.assertEqual(rows[1], "─" * 80)
        self.assertEqual(rows[23], "─" * 80)
        self.assertEqual(rows[24].rstrip(), KEY_LINE)
        self.assertEqual(v.style_at(0, 0).get("fg"), 15, "the heading is bright")
        self.assertEqual(v.style_at(24, 7).get("fg"), 15, "the key line is bright")
        text_cell = next(c for c, ch in enumerate(rows[WINDOW_TOP]) if ch != " ")
        self.assertEqual(v.style_at(WINDOW_TOP, text_cell).get("fg"), 7, "the text is white")
        self.assertFalse(v.cursor()[2], "the cursor is hidden in the viewer")
        return lines

    def leave_viewer(self, v):
        v.send("Escape")
        v.wait_menu_on(6)
        self.assertTrue(v.cursor()[2], "the cursor shows after the viewer")

    def test_every_sheet_and_the_viewer_keys(self):
        v = self.start(files={"Voca6.xan": WIDE_SHEET})
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        v.send("a")
        v.wait_card(order[1])

        # Esc on the sheet menu: straight back, the cursor still hidden.
        v.send("h")
        self.wait_sheet_menu(v, 1)
        v.send("Escape")
        v.wait_card(order[1])
        v.wait_menu_on(6)
        self.assertFalse(v.cursor()[2])

        # Sheet 1 by its letter; PgDn, Ctrl-PgDn, Esc.
        v.send("H")
        self.wait_sheet_menu(v, 1)
        v.send("l")
        lines = self.check_viewer(v, 1)
        self.assertGreater(len(lines), 42, "sheet 1 is long enough for PgDn")
        v.send("NPage")
        self.wait_window(v, lines, 21)
        v.send("C-NPage")
        self.wait_window(v, lines, len(lines) - WINDOW_ROWS + 1)
        self.leave_viewer(v)
        v.wait_card(order[1])

        # The others: letters where a prompt has one, the bar for 4 and 6.
        v.send("H")
        self.wait_sheet_menu(v, 1)
        v.send("T")
        lines = self.check_viewer(v, 2)
        # The control keys that a terminal would take for signals or flow
        # control reach the viewer: Ctrl-C pages down, Ctrl-R up, Ctrl-X
        # moves a line down, Ctrl-E back, Ctrl-S left; Ctrl-W ends it.
        for key, top, moves in (("C-c", 21, True), ("C-r", 1, True), ("C-x", 2, True),
                                ("C-s", 2, False), ("C-e", 1, True)):
            v.send(key)
            if not moves:  # the view is at its left edge already
                v.assert_unchanged(key)
            self.wait_window(v, lines, top)
        v.send("C-w")
        v.wait_menu_on(6)
        for bar, keys, number in ((2, ["e"], 3), (3, ["Down", "Enter"], 4), (4, ["c"], 5)):
            v.send("H")
            self.wait_sheet_menu(v, bar)
            v.send(*keys)
            self.check_viewer(v, number)
            self.leave_viewer(v)
        v.send("H")
        self.wait_sheet_menu(v, 5)
        v.send("End")
        self.wait_sheet_menu(v, 6)
        v.send("Enter")

        # Sheet 6 holds a line of 100 columns: End shifts the view by 8,
        # Home brings it back; Ctrl-PgDn puts the empty line after the last
        # line end on the bottom row.
        lines = self.check_viewer(v, 6)
        self.assertEqual(len(lines[0]), 100)
        self.assertEqual(v.row(WINDOW_TOP + 1).rstrip(), "←[2J←[31mred•←c")
        self.assertNotIn(v.style_at(WINDOW_TOP + 1, 9).get("fg"), (1, 9), "no red")
        v.send("End")
        self.wait_window(v, lines, 1, shift=8)
        v.send("Home")
        self.wait_window(v, lines, 1)
        v.send("C-NPage")
        self.wait_window(v, lines, len(lines) - WINDOW_ROWS + 1)
        self.assertEqual(v.row(WINDOW_TOP + WINDOW_ROWS - 1), " " * 80)
        self.assertEqual(v.row(WINDOW_TOP + WINDOW_ROWS - 2).rstrip(), "line 61")
        v.send("PPage")
        self.wait_window(v, lines, len(lines) - 2 * WINDOW_ROWS + 2)
        self.leave_viewer(v)
        v.wait_card(order[1])

        # From now on the cursor shows, on the main screen and elsewhere.
        v.send("a")
        v.wait_card(order[2])
        self.assertTrue(v.cursor()[2])
        v.send("M")
        v.wait_text("DA <ENTER>")
        self.assertTrue(v.cursor()[2], "the cursor shows on the about pages")
        v.send("Enter", "Enter", "Enter")
        v.wait_card(order[2])
        v.wait_menu_on(4)
        self.assertTrue(v.cursor()[2])
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_missing_sheet_reports_and_returns(self):
        v = self.start(files={"Voca2.xan": None}, term="xterm-256color")
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        v.send("H")
        self.wait_sheet_menu(v, 1)
        v.send("Down")
        self.wait_sheet_menu(v, 2)
        v.send("Enter")
        v.wait_row(24, "Voca2.xan no encontrado" + " " * 57)
        self.assertEqual(v.style_at(24, 0).get("fg"), 7)
        v.wait_card(order[0])
        v.wait_menu_on(6)
        self.assertFalse(v.cursor()[2], "a missing sheet leaves the cursor hidden")
        # The menu comes back on the sheet chosen last.
        v.send("H")
        self.wait_sheet_menu(v, 2)
        v.send("Escape")
        v.wait_menu_on(6)
        v.send("S")
        self.assert_terminal_restored(v, 0)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
