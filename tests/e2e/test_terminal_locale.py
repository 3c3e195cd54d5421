#!/usr/bin/python3
"""A terminal whose locale is not UTF-8 gets no UTF-8: with LANG=C and
TERM=xterm-256color on a pty, no byte at or above 0x80 reaches the terminal,
and the screen read back through an 8-bit terminal emulator (pyte, Latin-1)
shows the frames (in the terminal's line-drawing set) and the card, the
letters without a form in ASCII as their stand-ins; in a Latin-1 locale
(es_ES.ISO-8859-1, made with localedef) the Spanish letters go as their
Latin-1 bytes and nothing else above 0x7F does, and letters typed in
Latin-1 reach the search field."""

import os
import subprocess
import tempfile
import unicodedata
import unittest

import voca_pty
import voca_tmux as vt

LATIN1_LOCALE = "es_ES.ISO-8859-1"


def ascii_form(text):
    """What an ASCII terminal shows for a text: letters without accents."""
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
        else:
            base = unicodedata.normalize("NFKD", ch)[0]
            out.append(base if ord(base) < 0x80 else None)
    return out


def make_latin1_locale(folder):
    """A Latin-1 Spanish locale in `folder` (for LOCPATH); None when the
    system lacks what localedef needs."""
    result = subprocess.run(["localedef", "-i", "es_ES", "-f", "ISO-8859-1",
                             os.path.join(folder, LATIN1_LOCALE)], capture_output=True)
    return folder if result.returncode in (0, 1) and os.path.isdir(
        os.path.join(folder, LATIN1_LOCALE)) else None


class EightBitLocale(vt.Journey):
    def run_main_screen(self, env):
        p = voca_pty.VocaPty(env, utf8=False)
        self.addCleanup(p.close)
        order = vt.index_order(vt.read_dbf(open(os.path.join(p.data, "VOCA.DBF"), "rb").read()))
        rows = p.wait_for("the main screen", lambda r, _: r[21].startswith("│COMANDOS: Adelantar"))
        # The double frame of the banner and the single frames, as lines.
        self.assertEqual(rows[0][1:4], "┌──", rows[0])
        self.assertEqual(rows[2][1], "└")
        self.assertEqual(rows[20][:3], "┌──")
        self.assertIn("Letra:", rows[11])
        return p, order, rows

    def check_card(self, rows, record, latin1):
        for row, col, text in vt.expected_card(record)[:6]:
            shown = rows[row][col:col + len(text)]
            if latin1:
                expected = [ch if ord(ch) < 0x100 else None for ch in text]
            else:
                expected = ascii_form(text)
            for i, (want, got) in enumerate(zip(expected, shown)):
                if want is not None:
                    self.assertEqual(got, want, "(%d,%d) shows %r for %r" % (row, col + i, shown, text))

    def test_c_locale_gets_only_ascii(self):
        voca_pty.require_pyte(self)
        p, order, rows = self.run_main_screen({"TERM": "xterm-256color", "LANG": "C"})
        self.check_card(rows, order[0], latin1=False)
        p.send(b"a")
        rows = p.wait_for("the second card", lambda r, _: r[3][2:20].rstrip() == vt.glyphs(
            order[1]["NAME"]).rstrip())
        self.check_card(rows, order[1], latin1=False)
        p.send(b"S")
        self.assertEqual(p.wait_exit(), 0)
        high = sorted({b for b in p.out if b >= 0x80})
        self.assertEqual(high, [], "bytes above 0x7F sent to an ASCII terminal")

    def test_latin1_locale_gets_its_letters(self):
        voca_pty.require_pyte(self)
        folder = make_latin1_locale(self.enterContext(tempfile.TemporaryDirectory()))
        if folder is None:
            if os.environ.get("CI") == "true":
                self.fail("localedef cannot make %s (package locales)" % LATIN1_LOCALE)
            self.skipTest("localedef cannot make %s (install the locales package)" % LATIN1_LOCALE)
        env = {"TERM": "xterm-256color", "LANG": LATIN1_LOCALE, "LOCPATH": folder}
        p, order, rows = self.run_main_screen(env)
        self.check_card(rows, order[0], latin1=True)
        # The search field takes letters typed in Latin-1.
        p.send(b"b")
        p.wait_for("the search field", lambda r, _: r[18][10:18] == "Termino:")
        p.send("añ".encode("latin-1"))
        p.wait_for("the letters typed", lambda r, _: r[18][21:23] == "añ")
        p.send(b"\r")
        p.wait_for("the menu again", lambda r, _: r[18][10:21] == "Da Opcion ?")
        p.send(b"S")
        self.assertEqual(p.wait_exit(), 0)
        letters = set("áéíóúñÑüÁÉÍÓÚÜ¿¡°ºª«»±²·½¼µßäëïöçÇâêîôûàèìòùåÅæÆÿÖÄ¢£¥¬".encode("latin-1"))
        stray = sorted({b for b in p.out if b >= 0x80 and b not in letters})
        self.assertEqual(stray, [], "bytes that are no letter of the locale")
        self.assertIn("ó".encode("latin-1"), p.out)


if __name__ == "__main__":
    vt.require_binary()
    unittest.main()
