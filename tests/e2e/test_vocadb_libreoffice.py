#!/usr/bin/python3
"""The README's way through LibreOffice Calc keeps every entry: the source
opened with every column as text and saved as CSV (commas, or tabs) builds
the same table.  Calc's own guesses spoil cells, and check names each of
them for what it is, with the way out.  Calc runs headless with the
README's settings (or its defaults) as filter options, in a profile of its
own."""

import os
import subprocess
import unittest

from vocadb_support import ToolTest, run, source, row, need_tool

# Cells that a spreadsheet left to guess would change: a number with a
# leading zero, a number in brackets (a negative one to accountants), a date.
TERMS = source(
    row("ALGOL", "Lenguaje algorítmico", "(1958)", info="1", leng="1"),
    row("CPU", "Unidad central, \"el procesador\"; ver PC", "1/2", sig="2", info="0"),
    row("F01", "01", "0,5", sig="5"),
    row("ÑANDU", "Ave corredora", "* no es un término informático"),
    row("==", "C: igual a (a == b)", sig="3", info="1", leng="1", lc="1"),
    row(".386", "Extensión de los controladores de Windows", "(1990)", info="2"),
    row("01", "Cobol: nivel de registro o de grupo", "(niveles 01 a 49)", info="1", leng="1",
        lco="1"),
)
# Calc's default import: Tab separated, " as string delimiter, UTF-8, from
# line 1, every column as Calc guesses it.
DEFAULT_IMPORT = "CSV:9,34,76,1"
FIX = "vuelva a abrir la original con todas las columnas de tipo Texto y sin evaluar fórmulas"
TEXT_COLUMNS = "/".join(f"{n}/2" for n in range(1, 13))  # 2: the Text column type
# Import: Tab separated, " as string delimiter, UTF-8, from line 1, all text.
IMPORT = f"CSV:9,34,76,1,{TEXT_COLUMNS}"
# Export: field delimiter, " as string delimiter, UTF-8, from line 1.
EXPORTS = {"commas": "44,34,76,1", "tabs": "9,34,76,1"}


class LibreOfficeTest(ToolTest):
    def round_trip(self, soffice, src, export, infilter=IMPORT):
        out = self.path("out-" + export)
        result = subprocess.run(
            [soffice, f"-env:UserInstallation=file://{self.path('profile')}", "--headless",
             f"--infilter={infilter}",
             "--convert-to", f"csv:Text - txt - csv (StarCalc):{EXPORTS[export]}",
             "--outdir", out, src], capture_output=True, timeout=180)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return os.path.join(out, "terminos.csv")

    def test_the_readme_steps_keep_every_entry(self):
        soffice = need_tool("soffice", "libreoffice-calc-nogui")
        src = self.write("terminos.tsv", TERMS)
        for export in EXPORTS:
            with self.subTest(export):
                saved = self.round_trip(soffice, src, export)
                table = self.path("table-" + export)
                result = run("build", saved, table)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                dumped = run("dump", os.path.join(table, "VOCA.DBF"))
                self.assertEqual(dumped.stdout.decode(), TERMS)

    def test_calcs_own_guesses_are_named_with_the_way_out(self):
        soffice = need_tool("soffice", "libreoffice-calc-nogui")
        src = self.write("terminos.tsv", TERMS)
        saved = self.round_trip(soffice, src, "tabs", infilter=DEFAULT_IMPORT)
        result = run("check", saved)
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 1, err)
        for line, field, said in [
            (2, "PURPOSE1", "«-1958» era «(1958)»"),
            (6, "NAME", "«Err:520» es el error de una fórmula"),
            (7, "NAME", "«0.386» era «.386»"),
            (7, "PURPOSE1", "«-1990» era «(1990)»"),
            (8, "NAME", "«1» era «01»"),
        ]:
            self.assertIn(f"{saved}:{line}: {field}: {said}", err)
        self.assertNotIn("minúsculas", err, "a formula's error is not lower case")
        self.assertIn(FIX, err.splitlines()[-1])
        self.assertFalse(os.path.exists(self.path("table")))
        self.assertEqual(run("build", saved, self.path("table")).returncode, 1)


class SpreadsheetDamageTest(ToolTest):
    """check on cells as spreadsheets leave them, and on cells that only
    look like it."""

    def test_each_kind_of_damage_and_what_is_left_alone(self):
        damaged = [  # (row, field, what check says of it)
            (row("Err:508", "Error de paréntesis"), "NAME", "«Err:508» es el error de una fórmula"),
            (row("X", "#NAME?"), "PURPOSE", "«#NAME?» es el error de una fórmula"),
            (row("X", "", "#VALUE!"), "PURPOSE1", "«#VALUE!» es el error"),
            (row("X", "#¿NOMBRE?"), "PURPOSE", "«#¿NOMBRE?» es el error"),
            (row("X", "Disquete", "-3,5"), "PURPOSE1", "«-3,5» era «(3,5)»"),
            (row("-1957", "Año"), "NAME", "«-1957» era «(1957)»"),
            (row("0.286", "Extensión"), "NAME", "«0.286» era «.286»"),
            (row("1", "Cobol: nivel 01"), "NAME", "«1» era «01»"),
            (row("7", "Nivel 007 de un registro"), "NAME", "«7» era «007»"),
        ]
        for text, field, said in damaged:
            with self.subTest(said):
                result = run("check", self.write("t.tsv", source(text)))
                err = result.stderr.decode()
                self.assertEqual(result.returncode, 1, err)
                self.assertIn(f":2: {field}: {said}", err)
                self.assertIn("una hoja de cálculo cambió 1 celda", err)
        sound = [
            row("-", "Resta o cambio de signo"),
            row("286", "Forma corta de 80286"),
            row("ERR", "Basic: número del último error"),
            row("X", "Err:520 es un error de LibreOffice"),
            row("X", "Vale -1 en Basic"),
            row("X", "0,5", "0.5"),
            row("1-2-3", "Hoja de cálculo de Lotus"),
        ]
        for text in sound:
            with self.subTest(text):
                result = run("check", self.write("t.tsv", source(text)))
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertNotIn("hoja de cálculo cambió", result.stderr.decode())

    def test_tolerant_build_takes_a_changed_number_but_never_a_formula_error(self):
        for text, code in [(row("-1", "Basic: verdadero"), 0), (row("Err:520"), 1)]:
            with self.subTest(text):
                result = run("build", "--tolerante", self.write("t.tsv", source(text)),
                             self.path("out"))
                self.assertEqual(result.returncode, code, result.stderr.decode())
                self.assertIn("hoja de cálculo", result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
