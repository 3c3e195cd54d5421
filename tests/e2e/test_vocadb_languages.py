#!/usr/bin/python3
"""The language marks against the entry's text: an entry marked for Basic,
Cobol, C, Dbase or Pascal names that language as a whole word in NAME,
PURPOSE or PURPOSE1 (any case, but C only as the capital letter), an entry
that names one carries its mark, and a marked entry carries LENG, or check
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
                code, err = self.warnings(source(row(name, purpose, purpose1, leng="1",
                                                     **{mark: "1"})))
                self.assertEqual(code, 0, err)
                expected = (f":2: {FIELD[mark]}: aviso: marcado para {LANGUAGE[mark]}, pero "
                            f"«{LANGUAGE[mark]}» no aparece como palabra en NAME, PURPOSE ni "
                            f"PURPOSE1")
                if warned:
                    self.assertIn(expected, err)
                else:
                    self.assertEqual(err, "")

    def test_a_named_language_needs_its_mark(self):
        cases = [
            # (NAME, PURPOSE, PURPOSE1, SIG, the marks warned about)
            ("ASIGNACION", "Dar un valor: A = 5 (Basic, C)", "A := 5 (Pascal)", "",
             ["LB", "LC", "LP"]),
            ("AND", "Y lógico \\ Dbase: .AND.", "", "", ["LD"]),
            ("BORLAND", "Empresa de Turbo Pascal y Turbo C", "", "", ["LC", "LP"]),
            ("ALGOL", "Lenguaje antecesor del Pascal", "", "", ["LP"]),
            ("DRIVE", "Unidad de disco, en inglés: A:, B:, C:", "", "", []),
            ("C:", "Unidad de disco C, el primer disco duro", "(ver C)", "", []),
            ("COMSPEC", "Ruta del intérprete: C:\\DOS\\COMMAND.COM", "", "", []),
            ("CTRL+C", "Interrumpe la orden en curso", "", "5", []),
            ("COMMAND", "Otro intérprete: /C ejecuta una orden", "", "", []),
            ("GIVING", "Cobol: recoge el resultado:", "ADD A B GIVING C", "", ["LCO"]),
            ("COLUMNA", "Posición en la hoja: A, B, C...", "", "", []),
            ("PASCAL", "Convenio de llamada \\ C: convenio pascal", "", "", ["LC", "LP"]),
            ("BIOS", "Basic Input Output System: PRG en ROM", "", "2", []),
            ("BIOS", "Basic Input Output System: PRG en ROM", "", "", ["LB"]),
            ("DOS 5", "MS-DOS 5, de 1991 (ver PASCAL)", "", "", []),
        ]
        for name, purpose, purpose1, sig, warned in cases:
            with self.subTest(name=name, purpose=purpose, sig=sig):
                code, err = self.warnings(source(row(name, purpose, purpose1, sig=sig)),
                                          "--avisos", "codigos")
                self.assertEqual(code, 0, err)
                for field, language in FIELD.items():
                    expected = (f":2: {language}: aviso: el texto nombra «{LANGUAGE[field]}», "
                                f"pero {language} no está marcado")
                    if language in warned:
                        self.assertIn(expected, err)
                    else:
                        self.assertNotIn(f": {language}: aviso", err)

    def test_a_marked_entry_needs_leng(self):
        for leng, warned in [("", True), ("1", False)]:
            with self.subTest(leng=leng):
                text = source(row("TURBO DEBUGGER", "Depurador para C, Pascal o ensamblador",
                                  leng=leng, lc="1", lp="1"))
                code, err = self.warnings(text)
                self.assertEqual(code, 0, err)
                expected = (":2: LENG: aviso: marcado para C y Pascal, pero LENG no es «1» "
                            "(la marca Lenguajes)")
                if warned:
                    self.assertIn(expected, err)
                else:
                    self.assertEqual(err, "")

    def test_each_entry_and_mark_is_listed_and_strict_fails(self):
        text = source(row("GOTO", "Salta a otra línea", leng="1", lb="1", lp="1"),
                      row("BEGIN", "Abre un bloque en Pascal", leng="1", lp="1"),
                      row("INT", "Entero", leng="1", lc="1"))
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
