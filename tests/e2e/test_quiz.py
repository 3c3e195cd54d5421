#!/usr/bin/python3
"""The quiz: ten terms picked by a key, each shown by its definition and its
kind hint; ten answers typed (right in upper and lower case, wrong, one
with a leading blank, one left with Esc), the verdicts in the next pick
prompt, the counters, the final text, and the main screen afterwards on the
tenth term with its bar on " Juego "; a table of one term asked ten times,
with a final text of more than 80 characters that scrolls the screen; with
Z0.XAN missing, the quiz's open report and "N"."""

import unittest

import voca_tmux as vt

HINTS = {  # first character of SIG: (text, first letter of NAME appended)
    b"1": ("Es una Abreviatura, que comienza con:", True),
    b"2": ("Es una Sigla, que comienza con:", True),
    b"3": ("Es una Simbolo", False),
    b"4": ("Es una Meta-Sarta del PROMPT", False),
    b"5": ("Es una Tecla, que comienza con:", True),
    b" ": ("Es un Termino, que comienza con:", True),
}
PICK = " ... ... Da una tecla"
FINAL = " ... ... Da una tecla para regresar a Voca's"
FIELD_ROW, FIELD_COL = 18, 21

# How each of the ten questions is answered.
PLAN = ["right", "wrong", "lower", "esc", "right", "blank", "lower", "wrong", "right", "wrong"]


def hint(record):
    text, letter = HINTS.get(record["SIG"][:1], ("", False))
    return text + (vt.glyphs(record["NAME"][:1]) if letter else "")


def answer_for(plan, name):
    """The bytes typed for `plan`, None for Esc."""
    stem = name.rstrip(b" ")[:15]
    return {"right": stem, "lower": vt.ascii_lower(stem), "wrong": b"QQQ",
            "blank": b" " + stem[:14], "esc": None}[plan]


def verdict(name, typed):
    """RESUL after an answer, and whether it was a hit."""
    ca = (typed or b"").ljust(15)[:15]
    if ca == b" " * 15:
        return b"La Palabra es: " + name, False
    if len(name) >= 15 and name[:15] == vt.ascii_upper(ca):
        return b"Correcto la palabra es: " + name, True
    return b"Incorrecto la palabra es: " + name, False


class Quiz(vt.Journey):
    def check_fixed_part(self, v):
        rows = v.rows()
        self.assertEqual(rows[0], "┌╔" + "═" * 76 + "╗┐")
        self.assertEqual(rows[1][:2] + rows[1][44:46] + rows[1][78:], "│║││║│")
        self.assertEqual(rows[2], "│╚" + "═" * 76 + "╝│")
        for r in range(3, 7):
            self.assertEqual(rows[r][0] + rows[r][44:46] + rows[r][79], "││││", "row %d" % r)
        self.assertEqual(rows[7], "└" + "─" * 43 + "┘└" + "─" * 33 + "┘")
        self.assertEqual(rows[4][49:62], "Aciertos:    ")
        self.assertEqual(rows[5][49:62], "   Sobre:    ")
        self.assertEqual(rows[5][72:77].strip() != "", True, "the logo")

    def asked_record(self, v, records):
        rows = v.rows()
        shown = (rows[3][2:44], rows[4][2:44])
        candidates = [r for r in records
                      if (vt.glyphs(r["PURPOSE"]), vt.glyphs(r["PURPOSE1"])) == shown
                      and rows[6][2:40] == hint(r).ljust(38)]
        self.assertTrue(candidates, "no term has the definition and hint shown:\n"
                        + v.screen_dump())
        return candidates

    def test_ten_questions(self):
        v = self.start()
        records = v.records()
        order = vt.index_order(records)
        v.wait_card(order[0], vt.TITLE_TIMEOUT)
        v.send("j")
        v.wait_row(vt.MESSAGE_ROW, PICK + " " * (80 - len(PICK)))
        self.assertEqual(v.style_at(vt.MESSAGE_ROW, 1).get("fg"), 15)
        self.check_fixed_part(v)
        self.assertEqual(v.row(4)[58:61] + v.row(5)[58:61], " " * 6, "no counters yet")
        self.assertEqual(v.file_bytes("SPK"), v.file_bytes("Z0.XAN"))

        hits = 0
        for number, plan in enumerate(PLAN, start=1):
            v.send("k")  # stops the pick count
            v.wait_for("question %d" % number, lambda: (
                v.row(vt.MESSAGE_ROW).strip() == ""
                and v.row(FIELD_ROW)[10:37] == "Termino:" + " " * 19
                and v.highlighted(FIELD_ROW, FIELD_COL)))
            candidates = self.asked_record(v, records)
            typed = answer_for(plan, candidates[0]["NAME"])
            if typed is None:
                v.send("Escape")
            else:
                v.fill_entry(typed)
            if number < len(PLAN):
                v.wait_for("the verdict of question %d" % number,
                           lambda: v.row(vt.MESSAGE_ROW).rstrip().endswith(PICK)
                           and v.row(vt.MESSAGE_ROW).strip() != PICK.strip())
            else:
                v.wait_for("the final text", lambda: FINAL in "".join(v.rows()))
            text = "".join(v.rows())
            asked = next((r for r in candidates
                          if vt.glyphs(verdict(r["NAME"], typed)[0]).strip() + (
                              PICK if number < len(PLAN) else FINAL) in text), None)
            self.assertIsNotNone(asked, "question %d (%s, typed %r): verdict not as expected:\n%s"
                                 % (number, plan, typed, v.screen_dump()))
            resul, hit = verdict(asked["NAME"], typed)
            hits += hit
            if plan in ("right", "lower"):
                self.assertTrue(hit or asked["NAME"] != candidates[0]["NAME"], plan)
            if plan in ("esc", "wrong", "blank"):
                self.assertFalse(hit, plan)
            if number < len(PLAN):
                self.assertEqual(v.row(vt.MESSAGE_ROW).rstrip(),
                                 vt.glyphs(resul).strip() + PICK)
                self.assertEqual(v.row(4)[58:61], "%3d" % hits, "hits after %d" % number)
                self.assertEqual(v.row(5)[58:61], "%3d" % number, "questions after %d" % number)

        # The final text; one of 80 characters or more scrolls the screen.
        final = vt.glyphs(resul).strip() + FINAL
        rows = v.rows()
        up = 1 if len(final) >= 80 else 0
        self.assertEqual((rows[23 - up] + rows[24 - up])[:len(final)], final, v.screen_dump())
        self.assertEqual(rows[4 - up][58:61], "%3d" % hits)
        self.assertEqual(rows[5 - up][58:61], " 10")
        self.assertEqual(v.cursor()[:2], (24, 0))
        self.assertGreaterEqual(hits, 1)
        v.send("Space")
        v.wait_card(asked)
        v.wait_menu_on(7)
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_one_term_every_question_and_a_final_text_that_scrolls(self):
        term = {"NAME": b"MICROPROCESADORES", "PURPOSE": b"Circuitos que ejecutan las",
                "PURPOSE1": b"instrucciones de un PRG", "SIG": b"9"}
        files = {"VOCA.DBF": vt.dbf_bytes([term]), "XAN_TER.NTX": None}
        v = self.start(files=files, term="xterm-256color")
        v.wait_title_running()
        v.type("!")
        record = v.records()[0]
        v.wait_card(record, vt.TITLE_TIMEOUT)
        v.send("J")
        for number in range(1, 11):
            v.wait_for("pick prompt %d" % number,
                       lambda: v.row(vt.MESSAGE_ROW).rstrip().endswith(PICK))
            v.send("Enter")
            v.wait_for("question %d" % number, lambda: v.row(vt.MESSAGE_ROW).strip() == ""
                       and v.row(FIELD_ROW)[10:37] == "Termino:" + " " * 19)
            rows = v.rows()
            self.assertEqual(rows[3][2:44], "Circuitos que ejecutan las".ljust(42))
            self.assertEqual(rows[6][2:44], " " * 42, "no hint for an unknown SIG")
            if number < 10:
                v.send("Escape")
                v.wait_row(vt.MESSAGE_ROW, "La Palabra es: MICROPROCESADORES" + PICK)
            else:
                v.fill_entry("microprocesador")
        # 87 characters: row 23 runs into row 24 and the screen scrolls up.
        final = "Correcto la palabra es: MICROPROCESADORES" + FINAL
        self.assertGreaterEqual(len(final), 80)
        v.wait_row(22, final[:80])
        v.wait_row(23, final[80:] + " " * (160 - len(final)))
        rows = v.rows()
        self.assertEqual(rows[0][:2], "│║", "the top row scrolled away")
        self.assertEqual((rows[3][58:61], rows[4][58:61]), ("  1", " 10"))
        self.assertEqual(v.cursor()[:2], (24, 0))
        v.send("x")
        v.wait_card(record)
        v.wait_menu_on(7)
        v.send("S")
        self.assert_terminal_restored(v, 0)

    def test_missing_z0_reports_and_n_ends(self):
        v = self.start(files={"Z0.XAN": None}, term="xterm-256color")
        v.wait_card(v.ordered()[0], vt.TITLE_TIMEOUT)
        v.send("J")
        report = "Proc JUEGO line 333, open error Z0.XAN (2)"
        v.wait_row(0, report)
        v.wait_row(0, "Retry? (Y/N)", col=65)
        self.assertEqual(v.row(21)[:10], "│COMANDOS:", "nothing of the quiz drawn")
        v.send("N")
        self.assert_terminal_restored(v, 1)
        self.assertIn(report, v.text())
        self.assertIsNone(v.file_bytes("SPK"))


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
