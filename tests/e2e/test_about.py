#!/usr/bin/python3
"""The about pages: Z0.XAN copied to SPK (replacing an older one), the three
pages with their frames, texts and the blinking title, any key moving on, the
main screen back on the same term with its bar on " Marlin "; with Z0.XAN
missing, the open report on row 0 over the main screen, "Y" retrying (the
pages once the file is back) and "N" ending the program."""

import os
import unittest

import voca_tmux as vt

PAGE_1 = [
    (5, "Compilado en su primera version el 12 de Enero de 199O. "),
    (8, "Este programa esta acompañado de cuatro ficheros de ayuda, a los"),
    (9, "cuales se accede presionando <H> en el menu Principal."),
    (12, "En el caso de necesitar modificar sus prestaciones, puede llamar"),
]
PAGE_2 = [
    (4, "Utiliza algunas convenciones."),
    (5, " PRG = programa"),
    (6, "  *  = la palabra seleccionada"),
    (7, "  \\  = separador entre significados"),
    (9, "Bajo la denominacion (Meta-Sarta) estan los argumentos del comando"),
    (10, "PROMPT"),
    (12, "Entre las selecciones se halla (▓ Comandos de aplicacion), esta se"),
    (13, "refiere a generalidades de algunos programas de gestion y utilitarios."),
]
TITLE = "El Voca's "
REPORT = "Proc VO1 line 188, open error Z0.XAN (2)"


def frame(double):
    chars = "╔═╗║╝═╚" if double else "┌─┐│┘─└"
    top = chars[0] + chars[1] * 76 + chars[2]
    bottom = chars[6] + chars[5] * 76 + chars[4]
    return top, chars[3], bottom


class About(vt.Journey):
    def check_page(self, v, number, lines, own=lambda rows: True):
        """Waits for page `number` by its frame, prompt, `lines` and `own` (a
        test on the rows): what tells it from the page before."""
        top, side, bottom = frame(number == 1)

        def shown():
            rows = v.rows()
            return (rows[0] == top + "  " and rows[18] == "DA <ENTER>" + " " * 70
                    and all(rows[row][6:6 + len(text)] == text for row, text in lines)
                    and own(rows))
        v.wait_for("about page %d" % number, shown)
        rows = v.rows()
        self.assertEqual(rows[16], bottom + "  ", "page %d" % number)
        for r in range(1, 16):
            self.assertEqual((rows[r][0], rows[r][77]), (side, side), "page %d row %d" % (number, r))
        self.assertEqual(rows[3][1:77], " " * 5 + TITLE + " " * 61)
        for row, text in lines:
            self.assertEqual(rows[row][6:6 + len(text)], text, "page %d row %d" % (number, row))
        styled = v.styled()
        for col in range(6, 16):
            style = styled[3][col][1]
            self.assertTrue(style.get("blink") and style.get("fg") == 15, (col, style))
        blinking = [(r, c) for r, row in enumerate(styled[:25]) for c, (_, s) in enumerate(row)
                    if s.get("blink") and not (r == 3 and 6 <= c < 16)]
        self.assertEqual(blinking, [], "only the title blinks")
        self.assertEqual(v.cursor()[:2], (18, 10), "the key is waited for after the prompt")
        return rows

    def test_three_pages_and_back(self):
        v = self.start(files={"SPK": b"an older SPK"})
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        v.send("a")
        v.wait_card(order[1])
        v.send("m")
        rows = self.check_page(v, 1, PAGE_1)
        self.assertEqual(v.file_bytes("SPK"), v.file_bytes("Z0.XAN"), "SPK is a copy of Z0.XAN")
        self.assertEqual(rows[13][6:7], "a", "the contact line ends the sentence")
        self.assertEqual(rows[17], " " * 58 + "Invierno del 91" + " " * 7)
        v.send("Escape")
        self.check_page(v, 2, PAGE_2)
        v.send("x")
        rows = self.check_page(v, 3, [], own=lambda rows: all(
            rows[row][1:16] == " " * 15 and rows[row][16] != " " for row in (8, 10)))
        for row in (8, 10):
            self.assertEqual(rows[row][1:16], " " * 15)
            self.assertNotEqual(rows[row][16], " ", "page 3 row %d starts at column 16" % row)
        v.send("Enter")
        v.wait_card(order[1])
        v.wait_menu_on(4)
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_missing_z0_reports_then_y_retries_and_n_ends(self):
        v = self.start(files={"Z0.XAN": None}, term="xterm-256color")
        with open(os.path.join(vt.SAMPLE_DATA, "Z0.XAN"), "rb") as f:
            z0 = f.read()
        order = v.ordered()
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        v.send("M")
        v.wait_row(0, REPORT)
        v.wait_row(0, "Retry? (Y/N)", col=65)
        rows = v.rows()
        self.assertEqual((rows[0][len(REPORT):65] + rows[0][77:]).strip(), "")
        self.assertEqual(rows[1][:2], "│║", "the report stands over the main screen")
        self.assertIsNone(v.file_bytes("SPK"))
        v.send("y")
        v.assert_unchanged("'y' with Z0.XAN still missing (the same report, asked again)")
        with open(v.path("Z0.XAN"), "wb") as f:
            f.write(z0)
        v.send("Y")
        self.check_page(v, 1, PAGE_1)
        self.assertEqual(v.file_bytes("SPK"), z0)
        v.send("Enter", "Enter", "Enter")
        v.wait_card(order[0])
        v.wait_menu_on(4)

        os.remove(v.path("Z0.XAN"))
        v.send("Enter")
        v.wait_row(0, REPORT)
        v.send("x", "Escape")  # not an answer
        v.send("n")
        self.assert_terminal_restored(v, 1)
        self.assertIn(REPORT, v.text())


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
