#!/usr/bin/python3
"""Searching the table as a Spanish reader does: lookup upper-cases the
Spanish way and tells a miss by its status, grep folds accents on vowels but
never ñ into n and looks at the term too, lookup --parecidos lists the
closest terms, and every command treats an argument that is not UTF-8
alike."""

import unittest

from vocadb_support import ToolTest, run, source, row

TERMS = source(
    row("AÑO 2000", "Fallo de fechas con dos cifras", "en los PRG antiguos"),
    row("CPU", "Unidad central de proceso", "La CPU ejecuta los PRG", sig="2", info="0"),
    row("DIRECTORIO", "Lugar del disco donde están los archivos", "Estructura en árbol"),
    row("INTERFAZ", "Frontera entre dos sistemas", "Interfaz humano-máquina"),
    row("MICROPROCESADOR", "Circuito que ejecuta las instrucciones", ""),
    row("PINGÜINO", "Mascota de un sistema libre", ""),
    row("ÑANDU", "Ave corredora", ""),
    row("ZOCALO", "Base donde se pincha un circuito", ""),
)


class SearchTest(ToolTest):
    def setUp(self):
        super().setUp()
        self.folder = self.build(TERMS)

    def grep(self, word):
        result = run("grep", "-C", self.folder, word)
        lines = [line.split("\t") for line in result.stdout.decode().splitlines()]
        return result.returncode, [(line[0], line[1]) for line in lines]

    def test_lookup_of_a_miss_shows_the_next_term_and_exits_1(self):
        result = run("lookup", "-C", self.folder, "DIRX")
        self.assertEqual(result.returncode, 1)
        out = result.stdout.decode()
        self.assertIn("(ningún término empieza por «DIRX»; el siguiente es)", out)
        self.assertIn("INTERFAZ", out)
        self.assertEqual(run("lookup", "-C", self.folder, "dire").returncode, 0)

    def test_lookup_upper_cases_as_spanish_writes(self):
        cases = [
            ("año", "AÑO 2000"),              # ñ → Ñ
            ("ñandu", "ÑANDU"),
            ("pingüino", "PINGÜINO"),         # ü → Ü
            ("zócalo", "ZOCALO"),             # Ó, which code page 437 lacks, as O
            ("cpu", "CPU"),
        ]
        for text, term in cases:
            with self.subTest(text):
                result = run("lookup", "-C", self.folder, text)
                self.assertEqual(result.returncode, 0, result.stdout.decode())
                self.assertEqual(result.stdout.decode().splitlines()[0].split("  ")[0], term)
        result = run("lookup", "-C", self.folder, "--json", "ñan")
        self.assertIn('"text": "ÑAN", "found": true', result.stdout.decode())

    def test_grep_reads_as_a_spanish_reader(self):
        cases = [
            ("año", [("término", "AÑO 2000")]),                   # not "humano"
            ("ñ", [("término", "AÑO 2000"), ("término", "ÑANDU")]),
            ("AÑO", [("término", "AÑO 2000")]),
            ("nandu", []),                                        # ñ is not n ...
            ("arbol", [("definición", "DIRECTORIO")]),            # ... but á is a
            ("pinguino", [("término", "PINGÜINO")]),              # and ü is u
            ("cpu", [("término y definición", "CPU")]),
            ("interfaz", [("término y definición", "INTERFAZ")]),
            ("micro", [("término", "MICROPROCESADOR")]),
            ("xyzzy", []),
        ]
        for word, expected in cases:
            with self.subTest(word):
                code, found = self.grep(word)
                self.assertEqual(found, expected)
                self.assertEqual(code, 0 if expected else 1)

    def test_similar_terms_nearest_first(self):
        cases = [
            ("DIRECTORO", "1\tDIRECTORIO"),
            ("micropocesador", "1\tMICROPROCESADOR"),
            ("directório", "0\tDIRECTORIO"),      # accent-blind
            ("nandu", "1\tÑANDU"),                # ñ and n are one letter apart
            ("pinguino", "0\tPINGÜINO"),
            ("DIRECTOR", "2\tDIRECTORIO"),       # as many letters apart as the limit
        ]
        for text, first in cases:
            with self.subTest(text):
                result = run("lookup", "-C", self.folder, "--parecidos", text)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertTrue(result.stdout.decode().startswith(first + "\t"),
                                result.stdout.decode())
        result = run("lookup", "-C", self.folder, "--parecidos", "ZZZZZZZZ")
        self.assertEqual(result.returncode, 1)
        self.assertIn("ningún término se parece", result.stderr.decode())

    def test_the_index_of_the_folder_given_orders_grep_and_similar_terms(self):
        # The file holds the terms out of order; the folder the tool starts
        # in holds no index.
        folder = self.build(source(row("CUT", "Corta el chip"), row("BAT", "Lotes del chip"),
                                   row("CAR", "Primero del chip")), "unsorted")
        cases = [(["grep", "-C", folder, "chip"], "definición"),
                 (["lookup", "-C", folder, "--parecidos", "CAT"], "1")]
        for args, mark in cases:
            with self.subTest(args[0]):
                result = run(*args, cwd=self.dir)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                lines = [line.split("\t")[:2] for line in result.stdout.decode().splitlines()]
                self.assertEqual(lines, [[mark, "BAT"], [mark, "CAR"], [mark, "CUT"]])

    def test_an_argument_that_is_not_utf8_is_bad_usage_everywhere(self):
        for args in [["lookup", "-C", self.folder, b"A\xf1O"],
                     ["lookup", "-C", self.folder, "--parecidos", b"A\xf1O"],
                     ["grep", "-C", self.folder, b"a\xf1o"]]:
            with self.subTest(args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn("no es UTF-8 válido", result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
