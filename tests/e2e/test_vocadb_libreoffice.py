#!/usr/bin/python3
"""The README's way through LibreOffice Calc keeps every entry: the source
opened with every column as text and saved as CSV (commas, or tabs) builds
the same table.  Calc runs headless with the README's settings as filter
options, in a profile of its own."""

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
)
TEXT_COLUMNS = "/".join(f"{n}/2" for n in range(1, 13))  # 2: the Text column type
# Import: Tab separated, " as string delimiter, UTF-8, from line 1, all text.
IMPORT = f"CSV:9,34,76,1,{TEXT_COLUMNS}"
# Export: field delimiter, " as string delimiter, UTF-8, from line 1.
EXPORTS = {"commas": "44,34,76,1", "tabs": "9,34,76,1"}


class LibreOfficeTest(ToolTest):
    def round_trip(self, soffice, src, export):
        out = self.path("out-" + export)
        result = subprocess.run(
            [soffice, f"-env:UserInstallation=file://{self.path('profile')}", "--headless",
             f"--infilter={IMPORT}",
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


if __name__ == "__main__":
    unittest.main()
