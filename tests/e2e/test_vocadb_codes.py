#!/usr/bin/python3
"""The codes of each family of terms against the dictionary's style: DOS
versions carry the D.O.S. mark, registers are one kind, a name of signs is a
symbol, Meta-Sartas belong to PROMPT and the DOS, keys are hardware and
carry the D.O.S. mark when their card tells what they do in the DOS, and
another name of an entry carries that entry's categories.  check warns,
naming the field; --avisos chooses the family; --estricto makes them fail."""

import os
import unittest

from vocadb_support import ToolTest, run, source, row


class CodeRuleTest(ToolTest):
    def check(self, text, *options):
        result = run("check", "--avisos", "codigos", *options, self.write("terms.tsv", text))
        return result.returncode, result.stderr.decode()

    def test_families_of_terms(self):
        cases = [
            # (the row, the warnings expected after ":2: ")
            (row("MS-DOS 5", "Versión del DOS de 1991"),
             ["DOS: aviso: una versión del DOS lleva «1», como MS-DOS; aquí está vacío",
              "SIG: aviso: una versión del DOS lleva «2», como MS-DOS; aquí está vacío",
              "INFO: aviso: una versión del DOS lleva «1», como MS-DOS; aquí está vacío"]),
            (row("DOS 6.22", "Versión del DOS de 1994", dos="1", sig="2", info="1"), []),
            (row("PC-DOS", "El DOS de IBM", dos="3", sig="2", info="1"),
             ["DOS: aviso: una versión del DOS lleva «1», como MS-DOS; aquí «3»"]),
            (row("DOSSHELL", "Interfaz gráfica del DOS", dos="3", info="1"), []),
            (row("ECX", "Registro contador de 32 bits del 80386", sig="2", info="0"),
             ["SIG: aviso: un registro del procesador lo lleva vacío, como los demás "
              "registros; aquí «2»"]),
            (row("SP", "Puntero de pila del 8086", info="2"),
             ["INFO: aviso: un registro del procesador lleva «0», como los demás registros; "
              "aquí «2»"]),
            (row("SI", "Shift In: código 15 de control", sig="2", info="2"), []),
            (row("<>", "Distinto de (Basic, Pascal)", leng="1", lb="1", lp="1"),
             ["SIG: aviso: un término hecho sólo de signos lleva «3» (Símbolo); aquí está "
              "vacío"]),
            (row(".$$$", "Extensión de ficheros temporales", info="2"), []),
            (row("$$", "Carácter $ (dólar)", dos="1", sig="4"), []),
            (row("$P", "Unidad y directorio actuales", sig="4"),
             ["DOS: aviso: una Meta-Sarta del PROMPT lleva «1» (la marca D.O.S.); aquí está "
              "vacío"]),
            (row("P$", "Unidad y directorio actuales", dos="1", sig="4"),
             ["SIG: aviso: «4» (Meta-Sarta) es sólo para los argumentos $x del PROMPT"]),
            (row("F1", "Tecla de función 1", sig="5", info="2"),
             ["INFO: aviso: una tecla lleva «0» (Hardware); aquí «2»"]),
            (row("F3", "Tecla de función 3: en DOS repite el", "resto de la orden anterior",
                 sig="5", info="0"),
             ["DOS: aviso: una tecla que su ficha explica en el DOS lleva «1», como PLANTILLA; "
              "aquí está vacío"]),
            (row("F9", "Tecla de función 9: con DOSKEY elige una", "orden anterior", sig="5",
                 info="0"),
             ["DOS: aviso: una tecla que su ficha explica en el DOS lleva «1», como PLANTILLA; "
              "aquí está vacío"]),
            (row("F8", "Tecla de función 8", "\\ Al arrancar (MS-DOS 6), paso a paso", dos="1",
                 sig="5", info="0"), []),
            (row("F10", "Tecla de función 10: elige entre dos", "menús en muchos PRG", sig="5",
                 info="0"), []),                              # "dos", the number
            (row("CTRL+C", "Interrumpe la orden o PRG en curso", sig="5", info="0"), []),
            (row("PARAMETRO", "Valor que se pasa a un PRG", "\\ DOS: %1..%9 u opciones",
                 info="2"),
             ["DOS: aviso: un significado con la etiqueta «DOS:» es del DOS y lleva su marca "
              "(«1»); aquí está vacío"]),
            (row("IN", "Pascal: pertenencia a un conjunto", "\\ Lotes: FOR %%A IN (*.*)",
                 leng="1", lp="1"),
             ["DOS: aviso: un significado con la etiqueta «Lotes:» es del DOS y lleva su marca "
              "(«1»); aquí está vacío"]),
            (row("FILES", "Basic: lista ficheros", "\\ CONFIG.SYS: ficheros abiertos",
                 dos="1", leng="1", lb="1"), []),
            (row("CALL", "Lotes: llama a otro PRG por lotes", dos="2"), []),
            (row("SORT", "Ordena líneas: DOS < A.TXT lee de A.TXT", dos="3"), []),
            (row("DOSIS", "Dosis: una toma (no es del DOS)"), []),
        ]
        for text, expected in cases:
            with self.subTest(text.split("\t")[0]):
                code, err = self.check(source(text))
                self.assertEqual(code, 0, err)
                warnings = [line.split(":2: ", 1)[1] for line in err.splitlines()
                            if ":2: " in line]
                self.assertEqual(warnings, expected, err)

    def test_another_name_carries_the_categories_of_what_it_names(self):
        target = row("FICHERO DE TEXTO", "Fichero de caracteres en líneas", dos="1", info="2")
        command = row("DBLSPACE", "Compresor de discos del DOS 6", dos="3", info="1")
        go_to = row("GOTO", "Salta a una etiqueta en lotes", dos="2")
        cases = [
            # (the other name, the warning expected on its line, or None)
            (row("ARCHIVO DE TEXTO", "Fichero de texto (ver FICHERO DE TEXTO)", info="2"),
             "DOS: aviso: otro nombre de «FICHERO DE TEXTO» lleva «1», como ése; aquí está "
             "vacío"),
            (row("ARCHIVO DE TEXTO", "Fichero de texto (ver FICHERO DE TEXTO)", dos="1",
                 info="2"), None),
            (row("ARCHIVO DE TEXTO", "Fichero de texto (ver FICHERO DE TEXTO)",
                 "\\ Atributo A", info="2"), None),              # more than another name
            (row("DOUBLESPACE", "Compresor del DOS 6 (ver DBLSPACE)", info="1"),
             "DOS: aviso: otro nombre de la orden «DBLSPACE» lleva «3», como ésa; aquí está "
             "vacío"),
            (row("SMARTDRIVE", "Caché de disco (ver DBLSPACE)", dos="3"),
             "INFO: aviso: otro nombre de la orden «DBLSPACE» lleva «1», como ésa; aquí está "
             "vacío"),
            (row("GO TO", "Cobol: salta a un párrafo (ver GOTO)", leng="1", lco="1"), None),
            (row("ZIP", "Compresor de ficheros (ver PKZIP)", info="1"), None),  # no PKZIP
        ]
        for other, expected in cases:
            with self.subTest(other):
                code, err = self.check(source(target, command, other, go_to))
                self.assertEqual(code, 0, err)
                if expected is None:
                    self.assertEqual(err, "")
                else:
                    self.assertIn(":4: " + expected, err)
                    self.assertEqual(err.count(": aviso: "), 1, err)

    def test_families_are_chosen_and_strict_fails(self):
        text = source(row("MS-DOS 5", "Versión del DOS de 1991", dos="1", sig="2", info="1"),
                      row("MS-DOS 6", "Versión\\De 1993", dos="1", sig="2"))
        src = self.write("terms.tsv", text)
        cases = [
            # (options, exit status, the fields warned about)
            ([], 0, ["INFO", "PURPOSE"]),
            (["--avisos", "codigos"], 0, ["INFO"]),
            (["--avisos", "códigos"], 0, ["INFO"]),
            (["--avisos", "estilo"], 0, ["PURPOSE"]),
            (["--avisos", "estilo,codigos"], 0, ["INFO", "PURPOSE"]),
            (["--estricto", "--avisos", "estilo"], 1, ["PURPOSE"]),
        ]
        for options, status, fields in cases:
            with self.subTest(options):
                result = run("check", *options, src)
                err = result.stderr.decode()
                self.assertEqual(result.returncode, status, err)
                warned = sorted(line.split(": ")[1] for line in err.splitlines()
                                if ": aviso: " in line)
                self.assertEqual(warned, fields, err)
        for bad in ["todo", "codigos,", ""]:
            with self.subTest(bad=bad):
                result = run("check", "--avisos", bad, src)
                self.assertEqual(result.returncode, 2)
                self.assertIn("no son familias de avisos", result.stderr.decode())

    def test_a_table_is_checked_by_the_same_rules(self):
        folder = self.build(source(row("DOUBLESPACE", "Compresor de discos (ver DBLSPACE)"),
                                   row("DBLSPACE", "Compresor de discos", dos="3")))
        result = run("check", "--avisos", "codigos", os.path.join(folder, "VOCA.DBF"))
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 0, err)
        self.assertIn("registro 1: DOS: aviso: otro nombre de la orden «DBLSPACE» lleva «3»",
                      err)


if __name__ == "__main__":
    unittest.main()
