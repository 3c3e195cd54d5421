#!/usr/bin/python3
"""The style of a card's text: the separator "\\" stands between blanks,
never glued to a word or a drive letter, opens line 2 rather than closing
line 1, and no path beside it reads as one; each meaning begins with its
language's label or a capital; labels begin with the language, list
languages in the grid's order and say when a word is of Borland's
graphics.  check warns about each, naming the line."""

import os
import unittest

from vocadb_support import ToolTest, run, source, row


def warnings(err):
    return [line.split(":2: ", 1)[1] for line in err.splitlines() if ":2: " in line]


class SeparatorRuleTest(ToolTest):
    def check(self, purpose, purpose1=""):
        src = self.write("terms.tsv", source(row("TERMINO", purpose, purpose1)))
        result = run("check", "--avisos", "estilo", src)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return warnings(result.stderr.decode())

    def test_the_separator_and_paths(self):
        cases = [
            # (PURPOSE, PURPOSE1, the warnings expected)
            ("Fichero \\ Atributo A de los ficheros", "\\ Dbase: lista las tablas", []),
            ("Toma la fecha\\Cobol: ACCEPT F FROM DATE", "",
             ["PURPOSE: aviso: «fecha\\Cobol:»: deje un blanco a cada lado del separador "
              "(«fecha \\ Cobol:»)"]),
            ("Toma la fecha\\ Cobol: ACCEPT F FROM DATE", "",
             ["PURPOSE: aviso: «fecha\\»: deje un blanco a cada lado del separador "
              "(«fecha \\»)"]),
            ("Lista ficheros y subdirectorios", "\\Dbase: lista las tablas",
             ["PURPOSE1: aviso: «\\Dbase:»: deje un blanco tras el separador («\\ Dbase:»)"]),
            ("Lenguaje de N. Wirth", "\\C: convenio de llamada",
             ["PURPOSE1: aviso: «\\C:» se lee como una ruta: deje un blanco tras el separador "
              "(«\\ C:»)"]),
            ("Borra un directorio: RMDIR\\Cobol: informe", "",
             ["PURPOSE: aviso: «RMDIR\\Cobol:» se lee como una ruta: deje un blanco a cada "
              "lado del separador («RMDIR \\ Cobol:»)"]),
            ("Elimina un directorio vacío: RD \\TEMP", "\\ Cobol: describe un informe",
             ["PURPOSE: aviso: la ruta «\\TEMP» se lee como un separador en una ficha con "
              "separadores: escríbala con su unidad («C:\\TEMP»)"]),
            ("Elimina un directorio vacío: RD \\TEMP", "", []),  # no separators on the card
            ("Intérprete: C:\\DOS\\COMMAND.COM", "\\ Basic: SHELL", []),
            ("Directorio padre: CD ..\\DOS", "\\ Pascal: intervalo", []),
            ("Indicador del DOS: C:\\>", "\\ Basic: otro", []),
            ("C: salto de línea '\\n' \\ Basic: CHR$(10)", "", []),  # a C escape
            ("Define variables de entorno \\", "Dbase: fija opciones",
             ["PURPOSE: aviso: la línea 1 acaba con el separador: póngalo al principio de la "
              "línea 2"]),
            ("\\ Define variables de entorno", "",
             ["PURPOSE: aviso: la ficha empieza con el separador: el primer significado no lo "
              "lleva"]),
            ("Define variables de entorno", "\\ Dbase: opciones \\",
             ["PURPOSE1: aviso: la definición acaba con el separador"]),
            ("Define variables \\ \\ Dbase: opciones", "",
             ["PURPOSE: aviso: dos separadores sin significado entre ellos"]),
            ("Conexión entre sistemas \\ Forma de", "comunicar el usuario con el PRG",
             ["PURPOSE: aviso: el significado «Forma de comunicar el…» cabe entero en la "
              "línea 2: empiécela con él («\\ Forma de»)"]),
            ("Conexión entre dos sistemas \\ Forma en que", "el usuario se comunica con un PRG",
             []),  # too long for line 2
        ]
        for purpose, purpose1, expected in cases:
            with self.subTest(purpose=purpose, purpose1=purpose1):
                self.assertEqual(self.check(purpose, purpose1), expected)

    def test_labels_and_the_start_of_each_meaning(self):
        cases = [
            ("Fichero \\ en Dbase, una columna", "",
             ["PURPOSE: aviso: el significado empieza por «en Dbase»: empiécelo con la "
              "etiqueta («Dbase: …»)"]),
            ("Borra la pantalla", "\\ también en Basic",
             ["PURPOSE1: aviso: el significado empieza por «también en Basic»: empiécelo con "
              "la etiqueta («Basic: …»)"]),
            ("Fichero \\ atributo A de los ficheros", "",
             ["PURPOSE: aviso: el significado «atributo A de los…» empieza en minúscula: "
              "empiécelo con mayúscula o con la etiqueta de su lenguaje"]),
            ("Gestor de bases de datos \\ dBASE IV salió", "", []),
            ("Pascal y C: InitGraph / initgraph()", "",
             ["PURPOSE: aviso: lenguajes fuera del orden de la rejilla en «Pascal y C»: "
              "escríbalos en el orden Basic, Cobol, C, Dbase, Pascal"]),
            ("Pascal (Graph) y C (graphics.h): arco", "",
             ["PURPOSE: aviso: lenguajes fuera del orden de la rejilla en «Pascal (Graph) y "
              "C»: escríbalos en el orden Basic, Cobol, C, Dbase, Pascal"]),
            ("Exponencial (Basic, C, Pascal, Dbase)", "",
             ["PURPOSE: aviso: lista de lenguajes sin «y» en «Basic, C, Pascal, Dbase»: una los "
              "dos últimos con «y» («Basic, C, Pascal y Dbase»)",
              "PURPOSE: aviso: lenguajes fuera del orden de la rejilla en «Basic, C, Pascal, "
              "Dbase»: escríbalos en el orden Basic, Cobol, C, Dbase, Pascal"]),
            ("C y Pascal (BGI): InitGraph", "\\ Basic, Cobol y Dbase: otro", []),
            ("Extensión del C y C++", "", []),
            ("Turbo C: lee sectores del disco", "",
             ["PURPOSE: aviso: la etiqueta empieza por el producto «Turbo C»: empiécela por "
              "el lenguaje («C (Turbo C):»)"]),
            ("Turbo C (dos.h): lee sectores", "",
             ["PURPOSE: aviso: la etiqueta empieza por el producto «Turbo C»: empiécela por "
              "el lenguaje («C (Turbo C, dos.h):»)"]),
            ("Turbo Pascal 7: tipo PChar", "",
             ["PURPOSE: aviso: la etiqueta empieza por el producto «Turbo Pascal»: empiécela "
              "por el lenguaje («Pascal 7:»)"]),
            ("Turbo Pascal es un compilador: rápido", "", []),
            ("Pascal (unidad Dos): constante AnyFile", "",
             ["PURPOSE: aviso: en la etiqueta «Pascal (unidad Dos):» la unidad va sola, sin "
              "«unidad»"]),
            ("Pascal: ReadKey lee una tecla (unidad Crt)", "",
             ["PURPOSE: aviso: «(unidad Crt)» al final: la unidad va en la etiqueta "
              "(«Pascal (Crt):»)"]),
            ("Borra \\ Pascal 7: StrCopy copia cadenas", "PChar (unidad Strings)",
             ["PURPOSE1: aviso: «(unidad Strings)» al final: la unidad va en la etiqueta "
              "(«Pascal 7 (Strings):»)"]),
            ("C (conio.h) y Pascal: borran la pantalla", "(unidad Crt)",
             ["PURPOSE1: aviso: «(unidad Crt)» al final: la unidad va en la etiqueta "
              "(«C (conio.h) y Pascal (Crt):»)"]),
            ("Pascal (Crt): ReadKey lee (unidad Crt)", "",
             ["PURPOSE: aviso: «(unidad Crt)» al final: la unidad ya está en la etiqueta "
              "(«Pascal (Crt):»)"]),
            ("Pascal (Crt): ReadKey lee una tecla", "", []),
            ("Unidad de Pascal que borra (unidad Crt)", "", []),  # no label to hold the unit
            ("Logaritmo neperiano (Basic, C, Dbase)", "",
             ["PURPOSE: aviso: lista de lenguajes sin «y» en «Basic, C, Dbase»: una los dos "
              "últimos con «y» («Basic, C y Dbase»)"]),
            ("Basic, C (Turbo C), Pascal: inician", "",
             ["PURPOSE: aviso: lista de lenguajes sin «y» en «Basic, C (Turbo C), Pascal»: una "
              "los dos últimos con «y» («Basic, C (Turbo C) y Pascal»)"]),
            ("Conjunto de reglas para escribir PRG", "(Basic, C, Pascal...)", []),
            ("Depurador de PRG escritos en C, Pascal o", "ensamblador", []),
            ("Depurador de PRG en C, Pascal, ensamblador", "", []),
            ("Y lógico (Basic, Cobol y Pascal)", "\\ Dbase: .AND.", []),
        ]
        for purpose, purpose1, expected in cases:
            with self.subTest(purpose=purpose, purpose1=purpose1):
                self.assertEqual(self.check(purpose, purpose1), expected)

    def test_a_word_of_the_bgi_says_so_in_its_label(self):
        def bgi(label, wanted):
            return ("PURPOSE: aviso: la etiqueta «%s» no dice que la palabra es de los "
                    "gráficos BGI: escriba «%s»" % (label, wanted))
        cases = [
            # (NAME, PURPOSE, PURPOSE1, the warnings expected)
            ("MOVETO", "C y Pascal: moveto() / MoveTo lleva la", "posición gráfica a x, y",
             [bgi("C y Pascal:", "C y Pascal (BGI):")]),
            ("MOVETO", "C y Pascal (BGI): moveto() / MoveTo", "", []),
            ("CLEARDEVICE", "C (graphics.h) y Pascal (Graph): borra", "", []),
            ("GETX", "C (Turbo C) y Pascal: da la coordenada x", "",
             [bgi("C (Turbo C) y Pascal:", "C (Turbo C) y Pascal (Graph):")]),
            ("SOLID_LINE", "C: estilo de línea continua", "",
             [bgi("C:", "C (Turbo C, graphics.h):")]),
            ("SOLIDLN", "Pascal: SolidLn (0), línea continua", "",
             [bgi("Pascal:", "Pascal (Graph):")]),
            ("SOLIDLN", "Pascal (Graph): SolidLn (0)", "", []),
            ("LINE", "Basic, C y Pascal 7: dibuja una recta", "",
             [bgi("Basic, C y Pascal 7:", "Basic, C (graphics.h) y Pascal 7 (Graph):")]),
            ("SECTOR", "Parte de una pista \\ C y Pascal: dibuja", "",
             [bgi("C y Pascal:", "C y Pascal (BGI):")]),
            ("BAR", "C y Pascal (BGI): barra rellena", "\\ Dbase IV: BAR() da la opción", []),
            ("CIRCLE", "Dibuja un círculo: circle(x,y,r) en C", "y Pascal", []),  # no label
            ("BLACK", "C (Turbo C) y Pascal: color negro (0)", "", []),  # conio.h and Crt too
            ("SIZEOF", "C y Pascal: dan el tamaño de un tipo", "", []),  # not of the BGI
        ]
        for name, purpose, purpose1, expected in cases:
            with self.subTest(name=name, purpose=purpose):
                src = self.write("terms.tsv", source(row(name, purpose, purpose1)))
                result = run("check", "--avisos", "estilo", src)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertEqual(warnings(result.stderr.decode()), expected)

    def test_a_table_is_checked_by_the_same_rules(self):
        folder = self.build(source(row("FECHA", "Día del calendario\\Cobol: ACCEPT")))
        result = run("check", "--avisos", "estilo", os.path.join(folder, "VOCA.DBF"))
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 0, err)
        self.assertIn("registro 1: PURPOSE: aviso: «calendario\\Cobol:»: deje un blanco", err)


if __name__ == "__main__":
    unittest.main()
