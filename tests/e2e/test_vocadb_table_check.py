#!/usr/bin/python3
"""check on a table: each thing that would break the screens is named, by
record and field, and a sound table passes."""

import os
import shutil
import unittest

from vocadb_support import ToolTest, run, source, row, read_bytes, need_module

THREE = source(row("ARCHIVO", "Conjunto de datos con nombre"),
               row("BIT", "Dígito binario"),
               row("CPU", "Unidad central de proceso", sig="2", info="0"))
FOUR = source(row("ARCHIVO", "Conjunto de datos con nombre"),
              row("BIT", "Dígito binario"),
              row("BYTE", "Ocho bits"),
              row("CPU", "Unidad central de proceso", sig="2", info="0"))
RECORD_LENGTH = 1 + 18 + 42 + 42 + 9


class TableCheckTest(ToolTest):
    def check(self, folder, *options):
        result = run("check", *options, os.path.join(folder, "VOCA.DBF"))
        return result.returncode, result.stderr.decode()

    def assertNamed(self, folder, *fragments):
        code, err = self.check(folder)
        self.assertEqual(code, 1, err)
        for fragment in fragments:
            self.assertIn(fragment, err)
        return err

    def test_a_sound_table_passes(self):
        folder = self.build(FOUR)
        result = run("check", os.path.join(folder, "VOCA.DBF"))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stderr, b"")
        self.assertIn("4 registros, sin problemas", result.stdout.decode())

    def test_a_truncated_table_says_which_record_it_ends_in(self):
        folder = self.build(FOUR)
        path = os.path.join(folder, "VOCA.DBF")
        data = read_bytes(path)
        with open(path, "wb") as f:
            f.write(data[:-1 - RECORD_LENGTH - 40])  # the 0x1A, record 4, 40 bytes of 3
        self.assertNamed(folder, "la cabecera dice 4 registros, pero el archivo acaba en el "
                                 "registro 2 (y 72 bytes del 3); el programa lee los 2 que hay")

    def test_fields_the_screens_cannot_show(self):
        dbf = need_module("dbf", "python3-dbf")
        cases = [
            ("all C(80), as a GIS tool writes", "NAME C(80); PURPOSE C(80); PURPOSE1 C(80)",
             ["NAME: mide 80; la ficha y la búsqueda necesitan de 15 a 18",
              "PURPOSE: mide 80; la ficha muestra como mucho 42",
              "PURPOSE1: mide 80", "DOS: falta el campo", "LP: falta el campo"]),
            ("narrow NAME", "NAME C(10)", ["NAME: mide 10; la ficha y la búsqueda necesitan"]),
            ("numeric code", "NAME C(18); PURPOSE C(42); PURPOSE1 C(42); DOS N(1,0)",
             ["DOS: es de tipo N; debe ser C (carácter)", "SIG: falta el campo"]),
        ]
        for label, fields, fragments in cases:
            with self.subTest(label):
                folder = self.path(label.replace(" ", "_"))
                os.makedirs(folder)
                table = dbf.Table(os.path.join(folder, "VOCA"), fields, codepage="cp437",
                                  dbf_type="db3")
                table.open(dbf.READ_WRITE)
                table.close()
                os.rename(os.path.join(folder, "VOCA.dbf"), os.path.join(folder, "VOCA.DBF"))
                # The program would index it too; the tool says what will break.
                indexed = run("index", "-C", folder)
                self.assertEqual(indexed.returncode, 0)
                self.assertIn("vocadb: index: aviso: " + fragments[0], indexed.stderr.decode())
                self.assertNamed(folder, *fragments)

    def test_an_index_that_does_not_agree_with_the_table(self):
        three, four = self.build(THREE, "three"), self.build(FOUR, "four")
        appended = self.build(THREE + row("ZOCALO", "Base de un procesador") + "\n", "appended")
        cases = [
            ("a record more than the index", appended, three,
             "XAN_TER.NTX: tiene 3 entradas para 4 registros (vocadb index lo rehace)"),
            ("records fewer than the index", three, four, "XAN_TER.NTX: el índice «XAN_TER.NTX» "
                                                          "está dañado"),
            ("other names", None, three, "XAN_TER.NTX: guarda «BIT» para el registro 2, cuyo "
                                         "NAME es «BYTE»"),
        ]
        for label, table_from, index_from, fragment in cases:
            with self.subTest(label):
                folder = self.path(label.replace(" ", "_"))
                os.makedirs(folder)
                if table_from is None:
                    other = self.build(FOUR.replace("BIT\t", "BYTE\t", 1).replace(
                        "BYTE\tOcho", "BIT\tOcho"), "swapped")
                    table_from = other
                shutil.copy(os.path.join(table_from, "VOCA.DBF"), folder)
                shutil.copy(os.path.join(index_from, "XAN_TER.NTX"), folder)
                self.assertNamed(folder, fragment)
        with self.subTest("no index"):
            os.remove(os.path.join(three, "XAN_TER.NTX"))
            self.assertNamed(three, "XAN_TER.NTX: no está junto a la tabla")

    def test_control_bytes_in_a_text_field(self):
        folder = self.build(THREE)
        path = os.path.join(folder, "VOCA.DBF")
        data = bytearray(read_bytes(path))
        header = data[8] | data[9] << 8
        data[header + RECORD_LENGTH + 1 + 18 + 3] = 0x0A  # record 2, PURPOSE, 4th byte
        with open(path, "wb") as f:
            f.write(data)
        self.assertNamed(folder, "registro 2: PURPOSE: byte de control 0x0A en la posición 4 "
                                 "(la ficha lo muestra como «◙»)")

    def test_language_marks_are_warnings_unless_strict(self):
        folder = self.build(source(row("PRINTF", "Escribe con formato", leng="1", lc="1"),
                                   row("WRITELN", "Escribe en Pascal", leng="1", lp="1")))
        code, err = self.check(folder)
        self.assertEqual(code, 0, err)
        self.assertIn("registro 1: LC: aviso: marcado para C, pero «C» no aparece", err)
        self.assertNotIn("registro 2", err)
        code, err = self.check(folder, "--estricto")
        self.assertEqual(code, 1, err)


if __name__ == "__main__":
    unittest.main()
