#!/usr/bin/python3
"""Tables that other programs write in other code pages: every command that
reads a table names the page and the way out, and convert gives a code page
437 copy whose dump is the source text, telling each character it had to
change.  convert takes the page the table declares, refuses one that
contradicts it unless forced, narrows fields wider than the card when every
value fits (and otherwise names the records), writes what code page 437
lacks in ASCII, and its copy passes check.  The tables come from a second
program, python3-dbf, some laid out as GDAL's ogr2ogr writes them (every
field C(80), the page in the header and in a .cpg file)."""

import os
import unittest

from vocadb_support import ToolTest, run, source, row, read_bytes, need_module, COLUMNS

# Every field 80 wide, as ogr2ogr writes the text columns of a CSV.
WIDE_FIELDS = "; ".join(f"{name} C(80)" for name in COLUMNS)

ROWS = [
    ("ÑANDÚ", "Ave corredora de América", "* no es un término informático"),
    ("CONTRASEÑA", "Clave de acceso", "Cámbiela a menudo"),
    ("ÍNDICE", "Lista ordenada", "ÓRDENES Y ÁRBOLES"),
]
# The same text once code page 437 holds it: Á Í Ó Ú have no form there.
AS_437 = source(
    row("ÑANDU", "Ave corredora de América", "* no es un término informático"),
    row("CONTRASEÑA", "Clave de acceso", "Cámbiela a menudo"),
    row("INDICE", "Lista ordenada", "ORDENES Y ARBOLES"),
)


class CodePageTest(ToolTest):
    def table(self, codepage, folder="t"):
        """VOCA.DBF in its own folder, written in `codepage`, with an index."""
        os.makedirs(self.path(folder))
        written = self.dbf_table(os.path.join(folder, "VOCA"), ROWS, codepage=codepage)
        os.rename(written, self.path(folder, "VOCA.DBF"))
        self.assertEqual(run("index", "-C", self.path(folder)).returncode, 0)
        return self.path(folder)

    def patch_mark(self, folder, mark):
        path = os.path.join(folder, "VOCA.DBF")
        data = bytearray(read_bytes(path))
        data[29] = mark
        with open(path, "wb") as f:
            f.write(data)

    def test_every_reader_names_the_page_and_the_way_out(self):
        cases = [("cp850", None, None, "CP850", "marca 0x02"),
                 ("cp1252", None, None, "CP1252", "marca 0x03"),
                 ("utf8", None, None, "UTF-8", "su texto"),
                 ("cp1252", 0x57, None, "ISO-8859-1", "marca 0x57"),
                 ("cp1252", 0x00, "1252\n", "CP1252", "«VOCA.cpg»"),
                 ("cp1252", 0x01, "ISO-8859-1", "ISO-8859-1", "«VOCA.cpg»")]
        for codepage, mark, cpg, name, how in cases:
            with self.subTest(f"{codepage} {mark} {cpg}"):
                folder = self.table(codepage, folder=f"{codepage}-{mark}-{bool(cpg)}")
                if mark is not None:
                    self.patch_mark(folder, mark)
                if cpg is not None:
                    self.write(os.path.join(folder, "VOCA.cpg"), cpg)
                dbf = os.path.join(folder, "VOCA.DBF")
                commands = [("index", ["index", "-C", folder], 0),
                            ("dump", ["dump", dbf], 0),
                            ("lookup", ["lookup", "-C", folder, "CONTRA"], 0),
                            ("grep", ["grep", "-C", folder, "clave"], 0),
                            ("check", ["check", dbf], 1)]
                for label, args, code in commands:
                    result = run(*args)
                    err = result.stderr.decode()
                    self.assertEqual(result.returncode, code, f"{label}: {err}")
                    self.assertIn(f"está en {name} ({how}", err, label)
                    self.assertIn(f"vocadb convert --desde {name} ", err, label)

    def test_a_table_in_code_page_437_gets_no_warning(self):
        folder = self.build(AS_437)
        self.patch_mark(folder, 0x00)  # no mark at all, and no .cpg: code page 437
        for args in [["index", "-C", folder], ["dump", os.path.join(folder, "VOCA.DBF")],
                     ["lookup", "-C", folder, "INDICE"], ["grep", "-C", folder, "clave"],
                     ["check", os.path.join(folder, "VOCA.DBF")]]:
            with self.subTest(args[0]):
                result = run(*args)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertEqual(result.stderr, b"")

    def test_convert_gives_the_source_text_in_code_page_437(self):
        for codepage, page in [("cp850", "CP850"), ("cp1252", "CP1252"), ("utf8", "UTF-8")]:
            with self.subTest(codepage):
                folder = self.table(codepage, folder=codepage)
                out = self.path(codepage + "-437")
                result = run("convert", "--desde", page, os.path.join(folder, "VOCA.DBF"), out)
                err = result.stderr.decode()
                self.assertEqual(result.returncode, 0, err)
                for record, letter, plain in [(1, "Ú", "U"), (3, "Í", "I"), (3, "Ó", "O"),
                                              (3, "Á", "A")]:
                    self.assertIn(f"registro {record}: ", err)
                    self.assertIn(f"«{letter}» (U+{ord(letter):04X}) no tiene forma en la página "
                                  f"de códigos 437: queda «{plain}»", err)
                self.assertEqual(err.count("no tiene forma"), 4, err)
                dumped = run("dump", os.path.join(out, "VOCA.DBF"))
                self.assertEqual(dumped.stderr, b"")
                self.assertEqual(dumped.stdout.decode(), AS_437)
                raw = read_bytes(os.path.join(out, "VOCA.DBF"))
                self.assertEqual(raw[29], 0x01)
                checked = run("check", os.path.join(out, "VOCA.DBF"))
                self.assertEqual(checked.returncode, 0, checked.stderr.decode())
                found = run("lookup", "-C", out, "contrase")
                self.assertEqual(found.returncode, 0)
                self.assertIn("CONTRASEÑA", found.stdout.decode())

    def test_convert_refuses_an_unknown_page_and_leaves_no_table(self):
        folder = self.table("cp850")
        out = self.path("out")
        result = run("convert", "--desde", "EBCDIC", os.path.join(folder, "VOCA.DBF"), out)
        self.assertEqual(result.returncode, 2)
        self.assertIn("CP850, CP1252, ISO-8859-1 o UTF-8", result.stderr.decode())
        self.assertFalse(os.path.exists(out))
        # A table that says nothing of its page needs --desde.
        self.patch_mark(folder, 0x00)
        result = run("convert", os.path.join(folder, "VOCA.DBF"), out)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no dice en qué página de códigos está", result.stderr.decode())
        self.assertFalse(os.path.exists(out))

    def wide_table(self, rows, codepage="cp1252", cpg="1252"):
        """A table as ogr2ogr writes one: every field C(80), the page marked in
        the header and named by a .cpg file beside it."""
        dbf = need_module("dbf", "python3-dbf")
        table = dbf.Table(self.path("ogr"), WIDE_FIELDS, codepage=codepage, dbf_type="db3")
        table.open(dbf.READ_WRITE)
        for values in rows:
            table.append(tuple(values) + ("",) * (len(COLUMNS) - len(values)))
        table.close()
        if cpg:
            self.write("ogr.cpg", cpg)
        return self.path("ogr.dbf")

    def test_a_table_from_ogr2ogr_becomes_one_the_program_shows(self):
        rows = [("CPU", "Unidad central de proceso, “el cerebro”", "(1971) — Intel 4004…",
                 "", "2", "0"),
                ("EURO", "Moneda: 1 € son 166,386 pesetas™", "", "", "", "2"),
                ("ÍNDICE", "Lista ordenada", "‘índice’ en inglés", "", "", "2")]
        table = self.wide_table(rows)
        out = self.path("c")
        result = run("convert", table, out)  # the page from the table itself
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 0, err)
        said = result.stdout.decode()
        self.assertIn("de CP1252 a CP437", said)
        self.assertIn("NAME 80 → 18, PURPOSE 80 → 42, PURPOSE1 80 → 42, DOS 80 → 1", said)
        for char, ascii_form in [("“", '"'), ("”", '"'), ("—", "-"), ("…", "..."), ("€", "EUR"),
                                 ("™", "TM"), ("‘", "'"), ("’", "'"), ("Í", "I")]:
            self.assertIn(f"«{char}» (U+{ord(char):04X}) no tiene forma en la página de "
                          f"códigos 437: queda «{ascii_form}»", err)
        dumped = run("dump", os.path.join(out, "VOCA.DBF")).stdout.decode().splitlines()
        self.assertEqual(dumped[1:], [
            row("CPU", 'Unidad central de proceso, "el cerebro"', "(1971) - Intel 4004...",
                sig="2", info="0"),
            row("EURO", "Moneda: 1 EUR son 166,386 pesetasTM", info="2"),
            row("INDICE", "Lista ordenada", "'índice' en inglés", info="2")])
        checked = run("check", os.path.join(out, "VOCA.DBF"))
        self.assertEqual(checked.returncode, 0, checked.stderr.decode())

    def test_values_too_long_for_the_card_are_named_and_nothing_is_written(self):
        rows = [("CPU", "Unidad central")] + [(f"T{n}", "x" * 43) for n in range(12)] + [
            ("UN TERMINO DE VEINTE",)]
        out = self.path("c")
        result = run("convert", self.wide_table(rows), out)
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 1, err)
        self.assertIn("NAME mide 80 y la ficha muestra 18 caracteres, pero no caben 1 registro: 14",
                      err)
        self.assertIn("PURPOSE mide 80 y la ficha muestra 42 caracteres, pero no caben "
                      "12 registros: 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 y 2 más", err)
        self.assertIn("no se escribe nada: 2 problemas", err)
        self.assertFalse(os.path.exists(out))

    def test_a_page_against_the_tables_own_is_refused_unless_forced(self):
        table = self.wide_table([("CAMIÓN", "Vehículo de carga")])
        out = self.path("c")
        result = run("convert", "--desde", "CP850", table, out)
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 1, err)
        self.assertIn("«ogr.dbf» está en CP1252 («ogr.cpg», que dice «1252»), no en CP850", err)
        self.assertIn("--forzar", err)
        self.assertFalse(os.path.exists(out))
        self.assertEqual(run("convert", "--desde", "CP1252", table, out).returncode, 0)
        forced = run("convert", "--desde", "CP850", "--forzar", table, self.path("f"))
        self.assertEqual(forced.returncode, 0, forced.stderr.decode())
        self.assertIn("de CP850 a CP437", forced.stdout.decode())
        self.assertEqual(run("convert", "--forzar", table, self.path("g")).returncode, 2)

    def test_a_table_that_check_would_refuse_is_not_written(self):
        dbf = need_module("dbf", "python3-dbf")
        table = dbf.Table(self.path("short"), "NAME C(18); PURPOSE C(42)", codepage="cp1252",
                          dbf_type="db3")
        table.open(dbf.READ_WRITE)
        table.append(("CPU", "Unidad\tcentral"))
        table.close()
        out = self.path("c")
        result = run("convert", self.path("short.dbf"), out)
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 1, err)
        self.assertIn("falta el campo PURPOSE1", err)
        self.assertIn("PURPOSE: bytes de control", err)
        self.assertFalse(os.path.exists(out))


class PageOfTheTableTest(ToolTest):
    """The page comes from the header's mark (byte 29), a .cpg beside the
    table, or text that is valid multi-byte UTF-8.  The commands that show
    terms look at the text of the first records only, so a table of 2,000
    records whose last one differs gets its page from its first ones; check
    looks at all of it, and convert converts all of it."""

    RECORDS = 2000
    MARK_AT = 29
    ASCII = b"Arbol binario"
    UTF8 = "Árbol binario".encode()
    CP437 = "Ñandú veloz".encode("cp437")  # breaks UTF-8

    def table(self, mark, cpg, first, last, folder="data"):
        folder = self.build(source(*(row(f"T{n:04d}", "Definicion") for n in range(self.RECORDS))),
                            folder)
        path = os.path.join(folder, "VOCA.DBF")
        data = bytearray(read_bytes(path))
        header = data[8] | data[9] << 8
        length = data[10] | data[11] << 8
        purpose = 1 + 18  # after the deletion flag and NAME
        for recno, text in [(1, first), (self.RECORDS, last)]:
            at = header + (recno - 1) * length + purpose
            data[at:at + 42] = text.ljust(42)
        data[self.MARK_AT] = mark
        with open(path, "wb") as f:
            f.write(data)
        if cpg is not None:
            self.write(os.path.join(folder, cpg[0]), cpg[1])
        return folder

    def test_the_page_from_the_mark_a_cpg_or_the_text(self):
        utf8_text = "está en UTF-8 (su texto, que es UTF-8)"
        cases = [
            # label, mark, .cpg, first record, last record, page told on showing, by check
            ("mark 437", 0x01, None, self.ASCII, self.CP437, None, None),
            ("no mark", 0x00, None, self.ASCII, self.ASCII, None, None),
            ("mark 850", 0x02, None, self.ASCII, self.ASCII,
             "está en CP850 (marca 0x02 en la cabecera)", "same"),
            ("mark ISO-8859-1", 0x57, None, self.ASCII, self.ASCII,
             "está en ISO-8859-1 (marca 0x57 en la cabecera)", "same"),
            ("unknown mark", 0x7F, None, self.ASCII, self.ASCII,
             "está en una página de códigos desconocida (marca 0x7F en la cabecera)", "same"),
            (".cpg over the mark", 0x02, ("voca.CPG", "1252\n"), self.ASCII, self.ASCII,
             "está en CP1252 («voca.CPG», que dice «1252»)", "same"),
            (".cpg naming UTF-8", 0x01, ("VOCA.cpg", "UTF-8"), self.ASCII, self.CP437,
             "está en UTF-8 («VOCA.cpg», que dice «UTF-8»)", "same"),
            ("UTF-8 text over the mark", 0x02, None, self.UTF8, self.ASCII, utf8_text, "same"),
            ("UTF-8 text over a .cpg", 0x01, ("VOCA.cpg", "850"), self.UTF8, self.ASCII,
             utf8_text, "same"),
            ("UTF-8 only past the sample", 0x01, None, self.ASCII, self.UTF8, None, utf8_text),
            ("UTF-8 past the sample, a .cpg", 0x01, ("VOCA.cpg", "850"), self.ASCII, self.UTF8,
             "está en CP850 («VOCA.cpg», que dice «850»)", utf8_text),
            ("UTF-8 broken past the sample", 0x02, None, self.UTF8, self.CP437, utf8_text,
             "está en CP850 (marca 0x02 en la cabecera)"),
        ]
        for n, (label, mark, cpg, first, last, shown, checked) in enumerate(cases):
            with self.subTest(label):
                folder = self.table(mark, cpg, first, last, f"case{n}")
                dbf = os.path.join(folder, "VOCA.DBF")
                checked = shown if checked == "same" else checked
                commands = [(["lookup", "-C", folder, "T0001"], shown),
                            (["grep", "-C", folder, "T0001"], shown),
                            (["dump", dbf], shown),
                            (["index", "-C", folder], shown),
                            (["export", "-C", folder, "--formato", "dictd", self.path("dict")],
                             shown),
                            (["check", dbf], checked)]
                for args, told in commands:
                    result = run(*args)
                    err = result.stderr.decode()
                    if told is None:
                        self.assertEqual(err, "", args[0])
                    else:
                        self.assertIn(told, err, args[0])
                    self.assertEqual(result.returncode, 1 if args[0] == "check" and told else 0,
                                     f"{args[0]}: {err}")

    def test_a_cpg_that_is_no_regular_file_is_no_cpg(self):
        folder = self.table(0x02, None, self.ASCII, self.ASCII)
        os.mkfifo(os.path.join(folder, "VOCA.cpg"))  # nobody ever writes to it
        result = run("lookup", "-C", folder, "T0001")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("está en CP850 (marca 0x02 en la cabecera)", result.stderr.decode())

    def test_convert_converts_past_the_sample(self):
        folder = self.table(0x01, None, self.ASCII, self.UTF8)
        result = run("convert", "--desde", "UTF-8", os.path.join(folder, "VOCA.DBF"),
                     self.path("out"))
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 0, err)
        self.assertIn(f"registro {self.RECORDS}: PURPOSE: «Á» (U+00C1) no tiene forma", err)
        dumped = run("dump", self.path("out", "VOCA.DBF")).stdout.decode().splitlines()
        self.assertEqual(dumped[self.RECORDS].split("\t")[1], "Arbol binario")


if __name__ == "__main__":
    unittest.main()
