#!/usr/bin/python3
"""Sources as their users really write them: with a byte-order mark, on
standard input, as CSV from a spreadsheet; and dump -> build --tolerante
giving back, byte for byte, any table the program shows."""

import csv
import io
import os
import unittest

from vocadb_support import ToolTest, run, source, row, read_bytes, HEADER, COLUMNS

TERMS = source(
    row("ALGOL", "Lenguaje algorítmico (1958)", "padre de Pascal, \"el clásico\"", leng="1",
        lp="1"),
    row("CPU", "Unidad central de proceso", "", sig="2", info="0"),
    row("DIR", "Lista los archivos; con /W, a lo ancho", "", dos="2", info="1"),
)


def spreadsheet_csv(text, delimiter=",", quote_all=False, line_end="\n"):
    """The source as a spreadsheet saves it as CSV."""
    out = io.StringIO()
    writer = csv.writer(out, delimiter=delimiter, lineterminator=line_end,
                        quoting=csv.QUOTE_ALL if quote_all else csv.QUOTE_MINIMAL)
    for line in text.splitlines():
        writer.writerow(line.split("\t"))
    return out.getvalue()


class SourceFormTest(ToolTest):
    def assertBuildsLike(self, data, name="source"):
        """`data` builds a table whose dump is TERMS."""
        src = self.write(name, data)
        out = self.path("out-" + name)
        result = run("build", src, out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stderr, b"")
        self.assertEqual(run("dump", os.path.join(out, "VOCA.DBF")).stdout.decode(), TERMS)

    def test_the_forms_a_user_saves(self):
        cases = [
            ("byte-order mark", "\ufeff" + TERMS),
            ("CSV, commas", spreadsheet_csv(TERMS)),
            ("CSV, semicolons", spreadsheet_csv(TERMS, delimiter=";")),
            ("CSV, all quoted, CR LF", spreadsheet_csv(TERMS, quote_all=True, line_end="\r\n")),
            ("CSV with a byte-order mark", "\ufeff" + spreadsheet_csv(TERMS)),
            ("tabs, all quoted", spreadsheet_csv(TERMS, delimiter="\t", quote_all=True)),
        ]
        for label, data in cases:
            with self.subTest(label):
                self.assertBuildsLike(data, label.replace(" ", "_").replace(",", ""))

    def test_standard_input(self):
        result = run("check", "-", stdin=spreadsheet_csv(TERMS).encode())
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("-: 3 términos, sin problemas", result.stdout.decode())
        out = self.path("from-stdin")
        result = run("build", "-", out, stdin=TERMS.encode())
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(run("dump", os.path.join(out, "VOCA.DBF")).stdout.decode(), TERMS)

    def test_what_is_still_refused_is_told_plainly(self):
        cases = [
            ("another header", "NOMBRE\tDEFINICION\n", ":1: la cabecera no es «" + HEADER + "» "
             "(columnas separadas por tabuladores, o CSV con comas o puntos y comas; las "
             "comillas de una hoja de cálculo valen), sino «NOMBRE\tDEFINICION»"),
            ("a line end inside quotes",
             HEADER.replace("\t", ",") + '\nCPU,"Unidad\ncentral"' + "," * 10 + "\n",
             ":2: PURPOSE: carácter de control U+000A"),
            ("missing columns in CSV", HEADER.replace("\t", ",") + "\nCPU,Unidad\n",
             ":2: 2 columnas; se esperaban 12"),
        ]
        for label, data, fragment in cases:
            with self.subTest(label):
                src = self.write("bad", data)
                result = run("check", src)
                self.assertEqual(result.returncode, 1)
                self.assertIn(src + fragment, result.stderr.decode())


BLOCK = 64 << 10  # the tool reads its input this many bytes at a time


def filler(n, text_length):
    """Row `n` of the filler, with `text_length` letters of definition."""
    text = ("X" + "x" * text_length)[:text_length]  # a meaning begins with a capital
    return (f"F{n:05d}", text[:42], text[42:])


class LongSourceTest(ToolTest):
    """A source read a block at a time: whatever stands across the end of a
    block, from a file or from a pipe, reads as it would in one piece."""

    def straddling(self, layout, tricky, pattern, split):
        """The source and its rows: a header, fillers, the row `tricky` with
        the first `split` bytes of `pattern` ending the first block, one
        more row."""
        line = layout([tricky], header=False)
        at = line.encode().index(pattern) + split
        remaining = BLOCK - len(layout([], header=True).encode()) - at
        bare = len(layout([filler(0, 0)], header=False).encode())  # a filler without text
        rows = []
        while remaining > bare + 84:
            rows.append(filler(len(rows), 42))
            remaining -= bare + 42
        rows.append(filler(len(rows), remaining - bare))
        rows += [tricky, ("ZOCALO", "Base de un procesador")]
        text = layout(rows, header=True)
        self.assertEqual(text.encode()[BLOCK - split:BLOCK - split + len(pattern)], pattern)
        return text, source(*(row(*r) for r in rows))

    def test_what_stands_across_a_block_end(self):
        def tsv(rows, header):
            return (HEADER + "\n" if header else "") + "".join(row(*r) + "\n" for r in rows)

        def csv_crlf(rows, header):
            out = io.StringIO()
            writer = csv.writer(out, lineterminator="\r\n", quoting=csv.QUOTE_ALL)
            if header:
                writer.writerow(COLUMNS)
            for r in rows:
                writer.writerow(list(r) + [""] * (len(COLUMNS) - len(r)))
            return out.getvalue()

        cases = [
            ("line end", tsv, ("CPU", "Unidad central"), b"\n", 0),
            ("after the line end", tsv, ("CPU", "Unidad central"), b"\n", 1),
            ("a letter of two bytes", tsv, ("ÑANDU", "Ave corredora"), "Ñ".encode(), 1),
            ("CR LF", csv_crlf, ("CPU", "Unidad central"), b"\r\n", 1),
            ("a doubled quote", csv_crlf, ("CPU", 'Dice "hola"'), b'""', 1),
            ("a closing quote", csv_crlf, ("CPU", "Unidad, central"), b'",', 1),
            ("an empty quoted cell", csv_crlf, ("CPU", "", "Segunda"), b',""', 2),
        ]
        for label, layout, tricky, pattern, split in cases:
            text, expected = self.straddling(layout, tricky, pattern, split)
            for stdin in (False, True):
                with self.subTest(f"{label}, {'pipe' if stdin else 'file'}"):
                    src = self.write("long.src", text)
                    out = self.path("out")
                    result = run("build", "-" if stdin else src, out,
                                 stdin=text.encode() if stdin else None)
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    self.assertEqual(result.stderr, b"")
                    dumped = run("dump", os.path.join(out, "VOCA.DBF")).stdout.decode()
                    self.assertEqual(dumped, expected)

    def test_problems_far_into_a_long_source_keep_their_lines(self):
        rows = [row(f"T{n:05d}", f"Definición {n}") for n in range(20000)]
        rows[12000] = row("T12000", "Definición", dos="9")
        rows.append(row("T00000", "La primera, otra vez"))
        result = run("check", self.write("long.tsv", source(*rows)))
        self.assertEqual(result.returncode, 1)
        err = result.stderr.decode()
        self.assertIn(":12002: DOS: código «9» no válido", err)
        self.assertIn(":20002: NAME: «T00000» repetido (ya en la línea 2)", err)
        self.assertIn("2 problemas", err)


class RoundTripTest(ToolTest):
    """A table that another program wrote and the program shows as it is."""

    ROWS = [
        ("CPU", "Unidad central de proceso", "", "", "2", "0"),
        ("CPU", "La misma, otra vez", ""),             # a duplicate
        ("Ratón", "Dispositivo apuntador", ""),         # lower case
        ("ZOCALO", "Base de un procesador", "", "9", "7"),  # codes that light nothing
        ("BORRADO", "Marcado como borrado", ""),
        ("", "Registro sin término", ""),
    ]

    def records(self, path):
        data = read_bytes(path)
        header = data[8] | data[9] << 8
        count = int.from_bytes(data[4:8], "little")
        length = data[10] | data[11] << 8
        return [data[header + n * length:header + (n + 1) * length] for n in range(count)]

    def test_dump_then_tolerant_build_gives_the_same_records(self):
        table = self.dbf_table("VOCA", self.ROWS, deleted=[4])
        dumped = run("dump", table)
        self.assertEqual(dumped.returncode, 0, dumped.stderr.decode())
        text = dumped.stdout.decode()
        self.assertTrue(text.startswith(HEADER + "\tBORRADO\n"), text)
        self.assertIn("BORRADO\tMarcado como borrado\t" + "\t" * 9 + "\t*\n", text)
        src = self.write("dump.tsv", text)

        strict = run("build", src, self.path("strict"))
        self.assertEqual(strict.returncode, 1)
        err = strict.stderr.decode()
        for fragment in [":3: NAME: «CPU» repetido", ":4: NAME: minúsculas", ":5: DOS: código «9»",
                         ":5: SIG: código «7»", ":7: NAME: vacío"]:
            self.assertIn(fragment, err)
        self.assertFalse(os.path.exists(self.path("strict", "VOCA.DBF")))

        tolerant = run("build", "--tolerante", src, self.path("tolerant"))
        err = tolerant.stderr.decode()
        self.assertEqual(tolerant.returncode, 0, err)
        self.assertIn(":3: NAME: aviso: «CPU» repetido", err)
        self.assertEqual(self.records(self.path("tolerant", "VOCA.DBF")), self.records(table))
        again = run("dump", self.path("tolerant", "VOCA.DBF"))
        self.assertEqual(again.stdout.decode(), text)

    def test_a_table_without_deletion_marks_dumps_without_the_column(self):
        table = self.dbf_table("VOCA", self.ROWS[:1])
        self.assertEqual(run("dump", table).stdout.decode().splitlines()[0], HEADER)


if __name__ == "__main__":
    unittest.main()
