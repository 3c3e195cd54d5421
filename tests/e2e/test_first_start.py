#!/usr/bin/python3
"""First start on the sample data with no key pressed: the title runs to its
end, the main screen shows the first term of the dictionary with its marks,
and "S" ends the program with the credit line left on the normal screen and
the terminal as it was.  In a window smaller than the screen (a terminal's
usual 80x24) the program first asks the terminal, once, to grow to 80x25;
the request to enlarge the window shows only when it does not."""

import fcntl
import re
import struct
import termios
import unittest

import voca_pty
import voca_tmux as vt

ASK_80X25 = b"\x1b[8;25;80t"
REQUEST = "Agrande la ventana a 80x25"

# The tiles' corners on the title's last picture.
TILE_CORNERS = [(7, 6, "┌"), (7, 39, "┌"), (16, 21, "┘"), (16, 70, "┘")]

LAYOUT = [
    (0, 0, "┌╔" + "═" * 76 + "╗┐"),
    (2, 0, "│╚" + "═" * 76 + "╝│"),
    (3, 49, "D.O.S."), (3, 58, "Comando interno"), (4, 58, "Comando externo"),
    (5, 45, "├" + "─" * 33 + "┤"), (6, 49, "Comandos de Aplicacion"),
    (8, 49, "Lenguajes"), (8, 61, "Basic"), (9, 61, "Cobol"), (10, 61, "C"),
    (11, 61, "Dbase"), (12, 61, "Pascal"), (14, 49, "Informatica"),
    (14, 63, "Hardware"), (15, 63, "Software"),
    (9, 0, "└" + "─" * 43 + "┘│"), (10, 0, "┌" + "─" * 43 + "┐│"),
    (16, 45, "└" + "─" * 33 + "┘"),
    (18, 10, "Da Opcion ?" + " " * 15),
    (20, 0, "┌" + "─" * 78 + "┐"),
    (21, 0, "│COMANDOS: Adelantar  Retroceder  Buscar  Marlin  Salir  Hoja de ayuda  Juego  │"),
    (22, 0, "└" + "─" * 78 + "┘"),
    (23, 17, "Adelanta una ficha del diccionario ( A -> Z )"),
]


class FirstStart(vt.Journey):
    def run_first_start(self, term):
        v = self.start(term=term)
        index_before = v.file_bytes("XAN_TER.NTX")
        v.wait_title_running()
        self.assertEqual(v.row(0).strip(), "", "row 0 of the title is blank")
        band = v.rows()[1:9]
        v.wait_for("the band to move", lambda: v.rows()[1:9] != band)
        # The last picture of the title: the four tiles over the bands.
        v.wait_for("the title's tiles", lambda: all(
            v.row(r)[c] == ch for r, c, ch in TILE_CORNERS), vt.TITLE_TIMEOUT)
        rows = v.rows()
        self.assertTrue(all(ch in "─▀" for ch in rows[9][:6] + rows[9][71:]),
                        "bands beside the tiles: %r" % rows[9])

        first = v.ordered()[0]
        v.wait_card(first, vt.TITLE_TIMEOUT)
        rows = v.rows()
        for row, col, text in LAYOUT:
            self.assertEqual(rows[row][col:col + len(text)], text, "row %d" % row)
        # The selected entry in the enhanced colour (black on white), the
        # others in the standard one; marks bright, placeholders plain.
        styled = v.styled()
        adelantar = styled[21][10][1]
        self.assertEqual((adelantar.get("fg"), adelantar.get("bg")), (0, 7), adelantar)
        self.assertNotEqual(styled[21][22][1].get("bg"), 7)
        for row, col, test in vt.MARKS:
            cell = styled[row][col]
            if test(first):
                self.assertEqual(cell[1].get("fg"), 15, "mark at (%d,%d)" % (row, col))
            else:
                self.assertEqual(cell[1].get("fg"), 7, "placeholder at (%d,%d)" % (row, col))
        self.assertEqual(styled[3][2][1].get("fg"), 15, "the term in bright white")
        self.assertFalse(v.cursor()[2], "the cursor stays hidden after the title")

        v.send("S")
        self.assert_terminal_restored(v, 0)
        rows = v.rows()
        credit = [(r, line) for r, line in enumerate(rows) if line.strip()]
        self.assertEqual(len(credit), 1, "only the credit line on the screen:\n" + v.screen_dump())
        row, line = credit[0]
        self.assertEqual(row, 2, v.screen_dump())
        self.assertEqual(len(line.rstrip()), 13)
        self.assertEqual(v.cursor()[:2], (4, 0), "the cursor after the closing lines")
        self.assertFalse(line.startswith(" "))
        self.assertEqual(v.file_bytes("XAN_TER.NTX"), index_before, "no key: no rebuild")
        self.assertIsNone(v.file_bytes("SPK"))

    def test_tmux_256color(self):
        self.run_first_start("tmux-256color")

    def test_xterm_256color(self):
        self.run_first_start("xterm-256color")


class SmallWindow(unittest.TestCase):
    def resize(self, p, height, width=80):
        fcntl.ioctl(p.fd, termios.TIOCSWINSZ, struct.pack("HHHH", height, width, 0, 0))
        p.width, p.height = width, height

    def test_a_small_window_is_asked_to_grow_once(self):
        voca_pty.require_pyte(self)
        title = lambda rows, _: "─" in rows[1] or "▀" in rows[1]
        request = lambda rows, _: any(REQUEST in row for row in rows)
        for honours in (True, False):
            with self.subTest("the terminal grows" if honours else "the terminal stays"):
                p = voca_pty.VocaPty({"TERM": "xterm-256color", "LANG": "C.UTF-8"}, height=24)
                self.addCleanup(p.close)
                p.wait_for("the question to the terminal", lambda *_: ASK_80X25 in p.out)
                if honours:
                    self.resize(p, 25)
                else:
                    p.wait_for("the request", request)
                    self.assertGreater(p.out.index(REQUEST.encode()), p.out.index(ASK_80X25),
                                       "asked before the request")
                    self.resize(p, 25)
                p.wait_for("the title", title)
                # A window made smaller later gets the request, and no new question.
                self.resize(p, 24)
                p.wait_for("the request", request)
                self.resize(p, 25)
                p.wait_for("the title or the main screen again",
                           lambda rows, c: not request(rows, c))
                self.assertEqual(p.out.count(ASK_80X25), 1)
        # A window large enough is never asked anything.
        p = voca_pty.VocaPty({"TERM": "xterm-256color", "LANG": "C.UTF-8"}, height=30, width=100)
        self.addCleanup(p.close)
        p.wait_for("the title or the main screen, centred",
                   lambda rows, _: any("▀" in row or "COMANDOS" in row for row in rows))
        self.assertIsNone(re.search(rb"\x1b\[8;\d+;\d+t", p.out))


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
