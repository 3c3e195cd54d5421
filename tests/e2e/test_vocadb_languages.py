#!/usr/bin/python3
"""The language marks against the entry's text: an entry marked for Basic,
Cobol, C, Dbase or Pascal names that language as a whole word in NAME,
PURPOSE or PURPOSE1 (any case, but C only as the capital letter), or check
warns, listing the entry.  Warnings keep the exit status unless --estricto."""

import unittest

from vocadb_support import ToolTest, run, source, row

FIELD = {"lb": "LB", "lco": "LCO", "lc": "LC", "ld": "LD", "lp": "LP"}
LANGUAGE = {"lb": "Basic", "lco": "Cobol", "lc": "C", "ld": "Dbase", "lp": "Pascal"}


class LanguageRuleTest(ToolTest):
    def warnings(self, text, *options):
        src = self.write("terms.tsv", text)
        result = run("check", *options, src)
        return result.returncode, result.stderr.decode()

    def test_whole_words_in_any_of_the_three_texts(self):
        cases = [
            # (mark, NAME, PURPOSE, PURPOSE1, warned)
            ("lc", "PRINTF", "Escribe con formato", "en C", False),
            ("lc", "STDIO", "Cabecera de E/S (C)", "", False),
            ("lc", "MAIN", "C: la función principal", "", False),
            ("lc", "COUT", "Salida en C++", "", False),
            ("lc", "PRINTF", "Escribe con formato en c", "", True),     # only the capital
            ("lc", "CP/M", "Sistema operativo", "", True),              # C inside a word
            ("lc", "CÉSAR", "Cifrado", "", True),                       # an accented letter joins
            ("lb", "GOSUB", "Salta a una subrutina en GW-BASIC", "", False),
            ("lb", "GOSUB", "Salta a una subrutina", "de basic", False),
            ("lb", "GOSUB", "Salta a una subrutina en QBasic", "", True),
            ("ld", "USE", "Abre una tabla de dBASE III", "", False),
            ("ld", "USE", "Abre una tabla de DBASEIII", "", True),
            ("lp", "WRITELN", "Escribe una línea", "Turbo Pascal", False),
            ("lp", "PASCALINA", "Calculadora antigua", "", True),
            ("lco", "COBOL", "Lenguaje de gestión", "", False),        # the name itself
            ("lco", "PICTURE", "Formato de un dato en Cobol85", "", True),  # digits join too
            ("lco", "PICTURE", "Formato de un dato en COBOL-85", "", False),
        ]
        for mark, name, purpose, purpose1, warned in cases:
            with self.subTest(f"{mark} {name} {purpose} {purpose1}"):
                code, err = self.warnings(source(row(name, purpose, purpose1, **{mark: "1"})))
                self.assertEqual(code, 0, err)
                expected = (f":2: {FIELD[mark]}: aviso: marcado para {LANGUAGE[mark]}, pero "
                            f"«{LANGUAGE[mark]}» no aparece como palabra en NAME, PURPOSE ni "
                            f"PURPOSE1")
                if warned:
                    self.assertIn(expected, err)
                else:
                    self.assertEqual(err, "")

    def test_each_entry_and_mark_is_listed_and_strict_fails(self):
        text = source(row("GOTO", "Salta a otra línea", lb="1", lp="1"),
                      row("BEGIN", "Abre un bloque en Pascal", lp="1"),
                      row("INT", "Entero", lc="1"))
        code, err = self.warnings(text)
        self.assertEqual(code, 0, err)
        for where in [":2: LB: aviso", ":2: LP: aviso", ":4: LC: aviso"]:
            self.assertIn(where, err)
        self.assertNotIn(":3:", err)
        self.assertIn("vocadb: check: 3 avisos en", err)
        code, err = self.warnings(text, "--estricto")
        self.assertEqual(code, 1, err)
        # A build goes on: the warnings are about the data, not the format.
        result = run("build", self.write("terms.tsv", text), self.path("out"))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("3 avisos", result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
