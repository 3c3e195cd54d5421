#!/usr/bin/python3
"""The dictionary tool, vocadb, driven as its users drive it.

build -> dump gives the source back byte for byte; the table that build
writes reads the same rows in a third-party reader (Debian's
python3-dbfread); check names each kind of problem with its line and field;
lookup finds what the program's search finds; grep folds case and accents;
index rebuilds exactly what build wrote; sheet converts help sheets; the
exit codes and one-line errors; and the data folder of the build.
"""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

BINARY_DIR = os.environ.get("VOCA_BINARY_DIR", "build")
SOURCE_DIR = os.environ.get("VOCA_SOURCE_DIR", ".")
VOCADB = os.path.abspath(os.path.join(BINARY_DIR, "vocadb"))
TERMS = os.path.join(SOURCE_DIR, "data", "terms.tsv")

HEADER = "NAME\tPURPOSE\tPURPOSE1\tDOS\tSIG\tINFO\tLENG\tLB\tLCO\tLC\tLD\tLP"


def row(name, purpose="", purpose1="", dos="", sig="", info="", leng="",
        lb="", lco="", lc="", ld="", lp=""):
    return "\t".join([name, purpose, purpose1, dos, sig, info, leng, lb, lco, lc, ld, lp])


def source(*rows):
    return HEADER + "\n" + "".join(r + "\n" for r in rows)


SMALL = source(
    row("DIR", "Lista los archivos de un directorio", "y sus subdirectorios", dos="2", info="1"),
    row("DIRECTORIO", "Lugar del disco donde están los archivos", "Estructura en árbol", info="2"),
    row("ÑANDU", "Ave corredora de América", "* no es un término informático"),
    row("MICROPROCESADOR", "Circuito que ejecuta las instrucciones", "de un PRG \\ La CPU",
        info="0"),
    row("CPU", "Unidad central de proceso", "", sig="2", info="0"),
    row("PRINTF", "Escribe con formato en la salida", "estándar en C", leng="1", lc="1"),
    row("$G", "Meta-sarta: el signo >", "", sig="4", dos="1"),
    row("F1", "Tecla de función 1: ayuda", "", sig="5", info="0"),
)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_text(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


# The tool's messages in UTF-8, whatever the locale the tests run in.
os.environ["LC_ALL"] = "C.UTF-8"


def run(*args, cwd=None, env=None):
    return subprocess.run([VOCADB, *args], cwd=cwd, capture_output=True, timeout=60, env=env)


class VocadbTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text, encoding="utf-8"):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode(encoding))
        return path

    def build(self, text=SMALL, folder="data"):
        src = self.write("terms.tsv", text)
        out = os.path.join(self.dir, folder)
        result = run("build", src, out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return out

    def assertOneLineError(self, result, code, fragment):
        err = result.stderr.decode()
        self.assertEqual(result.returncode, code, err)
        self.assertEqual(err.count("\n"), 1, err)
        self.assertTrue(err.startswith("vocadb: "), err)
        self.assertIn(fragment, err)

    # build and dump

    def test_dump_of_a_build_is_the_source_byte_for_byte(self):
        for label, text in [("small", SMALL), ("shipped", read_text(TERMS)),
                            ("empty", HEADER + "\n")]:
            with self.subTest(label):
                out = self.build(text, folder=label)
                dumped = run("dump", os.path.join(out, "VOCA.DBF"))
                self.assertEqual(dumped.returncode, 0)
                self.assertEqual(dumped.stdout, text.encode("utf-8"))

    def test_built_table_reads_the_same_rows_in_dbfread(self):
        import dbfread
        for label, text in [("small", SMALL), ("shipped", read_text(TERMS))]:
            with self.subTest(label):
                out = self.build(text, folder=label)
                path = os.path.join(out, "VOCA.DBF")
                table = dbfread.DBF(path, encoding="cp437", char_decode_errors="strict")
                self.assertEqual(table.field_names, HEADER.split("\t"))
                widths = [f.length for f in table.fields]
                self.assertEqual(widths, [18, 42, 42] + [1] * 9)
                expected = [line.split("\t") for line in text.splitlines()[1:]]
                got = [[value.rstrip(" ") for value in record.values()] for record in table]
                self.assertEqual(got, expected)
                raw = read_bytes(path)
                self.assertEqual(raw[0], 0x03)
                self.assertEqual(raw[29], 0x01)
                self.assertEqual(raw[-1], 0x1A)

    def test_build_of_a_bad_source_writes_nothing(self):
        src = self.write("terms.tsv", source(row("dir")))
        result = run("build", src, os.path.join(self.dir, "out"))
        self.assertEqual(result.returncode, 1)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "out", "VOCA.DBF")))

    # check

    def test_check_names_each_problem_with_its_line_and_field(self):
        good = row("DIR", "Lista")
        cases = [
            ("name too wide", source(good, row("A" * 19)), 3, "NAME", "demasiado largo: 19"),
            ("purpose too wide", source(row("X", "p" * 43)), 2, "PURPOSE", "máximo 42"),
            ("no code page 437 form", source(row("X", "cuesta 5 €")), 2, "PURPOSE",
             "U+20AC) no tiene forma"),
            ("no form: capital U acute", source(row("ÑANDÚ")), 2, "NAME", "U+00DA"),
            ("SIG code", source(row("X", sig="7")), 2, "SIG", "código «7» no válido"),
            ("DOS code", source(row("X", dos="X")), 2, "DOS", "1, 2, 3 o vacío"),
            ("INFO code", source(row("X", info="3")), 2, "INFO", "código «3»"),
            ("LENG code", source(row("X", leng="2")), 2, "LENG", "código «2»"),
            ("language code", source(row("X", lco="S")), 2, "LCO", "código «S»"),
            ("code too wide", source(row("X", lp="11")), 2, "LP", "demasiado largo: 2"),
            ("lower case", source(row("Dir")), 2, "NAME", "minúsculas"),
            ("accented lower case", source(row("CAMIóN")), 2, "NAME", "minúsculas"),
            ("duplicate", source(good, row("X"), good), 4, "NAME", "repetido (ya en la línea 2)"),
            ("blank at the end", source(row("X", "Lista ")), 2, "PURPOSE", "blanco al final"),
            ("blank code", source(row("X", sig=" ")), 2, "SIG", "blanco al final"),
            ("leading blank in NAME", source(row(" X")), 2, "NAME", "empieza con un blanco"),
            ("empty NAME", source(row("")), 2, "NAME", "vacío"),
            ("control character", source(row("X", "a\x01b")), 2, "PURPOSE", "control U+0001"),
        ]
        line_cases = [
            ("columns", source(good, "DIR\tLista"), 3, "2 columnas; se esperaban 12"),
            ("header", "NAME\tPURPOSE\n" + good + "\n", 1, "la cabecera no es"),
            ("CR LF", source(good).replace("\n", "\r\n"), 2, "retorno de carro"),
            ("last line end", source(good).rstrip("\n"), 2, "falta el fin de línea"),
            ("empty line", source(good, ""), 3, "línea vacía"),
        ]
        for label, text, line, field, fragment in cases:
            with self.subTest(label):
                self.assertProblem(text, f":{line}: {field}: ", fragment)
        for label, text, line, fragment in line_cases:
            with self.subTest(label):
                self.assertProblem(text, f":{line}: ", fragment)
        with self.subTest("invalid UTF-8"):
            src = self.write("bad.tsv", (HEADER + "\nX\t\xff\t" + "\t" * 9 + "\n")
                             .encode("latin-1"))
            result = run("check", src)
            self.assertEqual(result.returncode, 1)
            self.assertIn(":2: PURPOSE: UTF-8 no válido", result.stderr.decode())

    def assertProblem(self, text, where, fragment):
        src = self.write("bad.tsv", text)
        result = run("check", src)
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 1, err)
        self.assertIn(src + where, err)
        self.assertIn(fragment, err)

    def test_check_of_a_clean_source_says_so(self):
        src = self.write("terms.tsv", SMALL)
        result = run("check", src)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("8 términos, sin problemas", result.stdout.decode())
        self.assertEqual(result.stderr, b"")

    # lookup and grep

    def test_lookup_finds_what_the_search_finds(self):
        out = self.build()
        cases = [
            ("dir", "DIR", True),                            # a-z upper-cased
            ("  dire  ", "DIRECTORIO", True),                # trimmed, prefix
            ("DIRX", "F1", False),                           # the next greater term
            ("MICROPROCESADORES", "MICROPROCESADOR", True),  # cut to the field's 15
            ("ñandu", "ÑANDU", True),                        # ñ upper-cased too
            ("", "$G", True),                                # empty text: the first
        ]
        for text, name, found in cases:
            with self.subTest(text):
                result = run("lookup", "-C", out, "--json", text)
                # No term that begins with the text is a miss, even though
                # the next term is shown as the main screen would.
                self.assertEqual(result.returncode, 0 if found else 1, result.stderr.decode())
                card = json.loads(result.stdout)
                self.assertEqual(card["term"]["name"], name)
                self.assertEqual(card["found"], found)

    def test_lookup_card_shows_kind_and_categories(self):
        out = self.build()
        card = json.loads(run("lookup", "-C", out, "--json", "DIR").stdout)["term"]
        self.assertEqual(card["categories"],
                         ["D.O.S.", "Comando interno", "Comandos de Aplicación", "Informática",
                          "Software"])
        self.assertIsNone(card["kind"])
        self.assertEqual(card["code"], 68)
        self.assertEqual(card["recno"], 1)
        cpu = json.loads(run("lookup", "-C", out, "--json", "cpu").stdout)["term"]
        self.assertEqual(cpu["kind"], "Sigla")
        self.assertEqual(cpu["categories"], ["Informática", "Hardware"])
        text = run("lookup", "-C", out, "cpu", env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.decode()
        self.assertIn("CPU  (Sigla)", text)
        self.assertIn("Unidad central de proceso", text)
        self.assertIn("Categorías: Informática, Hardware", text)

    def test_lookup_past_the_last_term_fails(self):
        out = self.build()
        result = run("lookup", "-C", out, "\u2591")
        self.assertOneLineError(result, 1, "ningún término")
        result = run("lookup", "-C", out, "--json", "\u2591")
        self.assertEqual(result.returncode, 1)
        self.assertIsNone(json.loads(result.stdout)["term"])

    def test_grep_folds_case_and_accents(self):
        out = self.build()
        result = run("grep", "-C", out, "ARBOL")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.decode().splitlines(),
                         ["definición\tDIRECTORIO\tLugar del disco donde están los archivos"
                          "\tEstructura en árbol"])
        names = [line.split("\t")[1] for line in
                 run("grep", "-C", out, "archivos").stdout.decode().splitlines()]
        self.assertEqual(names, ["DIR", "DIRECTORIO"])  # alphabetical
        self.assertEqual(run("grep", "-C", out, "americá").returncode, 0)
        self.assertEqual(run("grep", "-C", out, "inexistente").returncode, 1)

    # index

    def test_index_rebuilds_exactly_what_build_wrote(self):
        out = self.build()
        ntx = os.path.join(out, "XAN_TER.NTX")
        built = read_bytes(ntx)
        os.remove(ntx)
        result = run("index", "-C", out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(read_bytes(ntx), built)
        result = run("index", cwd=out)
        self.assertEqual(result.returncode, 0)

    def test_index_without_a_table_reports_the_open_error(self):
        result = run("index", "-C", self.dir)
        self.assertOneLineError(result, 1, "no se puede abrir «%s/VOCA.DBF»: "
                                % os.path.realpath(self.dir))
        self.assertEqual(os.listdir(self.dir), [])

    # sheet

    def test_sheet_converts_to_code_page_437_with_cr_lf(self):
        src = self.write("voca1.txt", "Niño\tcañón\n║ á é í ó ú ñ Ñ ü\r\nfin")
        out = os.path.join(self.dir, "Voca1.xan")
        result = run("sheet", src, out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(read_bytes(out),
                         "Niño\tcañón\r\n║ á é í ó ú ñ Ñ ü\r\nfin".encode("cp437"))

    def test_sheet_refuses_what_the_viewer_cannot_show(self):
        out = os.path.join(self.dir, "Voca1.xan")
        src = self.write("voca1.txt", "bien\ncuesta 5 €\n")
        self.assertOneLineError(run("sheet", src, out), 1, "voca1.txt:2: «€» (U+20AC)")
        src = self.write("voca1.txt", ("x" * 78 + "\n") * 840)
        self.assertOneLineError(run("sheet", src, out), 1, "más de los 65023")
        self.assertFalse(os.path.exists(out))

    # usage

    def test_usage_errors_exit_2_and_help_exits_0(self):
        for args in [[], ["nada"], ["build", "uno"], ["dump"], ["check", "-x", "a"],
                     ["dump", "-C", "d", "x"], ["lookup", "-C"]]:
            with self.subTest(args):
                result = run(*args)
                self.assertEqual(result.returncode, 2, result.stderr.decode())
                self.assertNotEqual(result.stderr, b"")
        for command in ["build", "index", "dump", "check", "lookup", "grep", "sheet", "convert",
                        "export"]:
            with self.subTest(command):
                result = run(command, "--help")
                self.assertEqual(result.returncode, 0)
                self.assertIn(f"Uso: vocadb {command}", result.stdout.decode())
        self.assertEqual(run("--help").returncode, 0)

    def test_missing_files_are_one_line_errors(self):
        self.assertOneLineError(run("dump", os.path.join(self.dir, "NADA.DBF")), 1,
                                "no se puede abrir «NADA.DBF»: ")
        self.assertOneLineError(run("check", os.path.join(self.dir, "nada.tsv")), 1,
                                "no se puede leer")

    def test_messages_are_spanish_with_the_system_text_in_the_users_language(self):
        # A Spanish locale of our own: the machine need not have one made.
        if not os.path.exists("/usr/share/i18n/locales/es_ES") or not shutil.which("localedef"):
            if os.environ.get("CI") == "true":
                self.fail("the es_ES locale source or localedef is missing (package locales)")
            print("skipped: no es_ES locale source (package locales)")
            self.skipTest("no es_ES locale source")
        locales = os.path.join(self.dir, "locales")
        os.mkdir(locales)
        made = subprocess.run(["localedef", "-i", "es_ES", "-f", "UTF-8",
                               os.path.join(locales, "es_ES.UTF-8")], capture_output=True)
        self.assertEqual(made.returncode, 0, made.stderr.decode())
        env = dict(os.environ, LOCPATH=locales, LC_ALL="es_ES.UTF-8")
        cases = [
            (["dump", os.path.join(self.dir, "NADA.DBF")],
             "vocadb: dump: no se puede abrir «NADA.DBF»: No existe el fichero o el directorio\n"),
            (["build", self.write("terms.tsv", SMALL), os.path.join(os.devnull, "x")],
             "vocadb: build: no se puede crear la carpeta «/dev/null/x»: No es un directorio\n"),
        ]
        for args, expected in cases:
            with self.subTest(args[0]):
                result = subprocess.run([VOCADB, *args], capture_output=True, env=env, timeout=60)
                self.assertEqual(result.returncode, 1)
                self.assertTrue(result.stderr.decode().endswith(expected), result.stderr.decode())

    # the data folder of the build

    def test_data_folder_is_ready(self):
        folder = os.path.join(BINARY_DIR, "voca-data")
        if not os.path.isdir(folder):
            self.skipTest("no data folder in this build")
        names = sorted(os.listdir(folder))
        for name in ["VOCA.DBF", "XAN_TER.NTX", "Z0.XAN"] + [f"Voca{n}.xan" for n in range(1, 7)]:
            self.assertIn(name, names)
        dumped = run("dump", os.path.join(folder, "VOCA.DBF")).stdout
        self.assertEqual(dumped, read_bytes(TERMS))
        for n in range(1, 7):
            sheet = read_bytes(os.path.join(folder, f"Voca{n}.xan"))
            text = read_text(os.path.join(SOURCE_DIR, "data", "sheets", f"voca{n}.txt"))
            text = text.replace("\r\n", "\n")
            self.assertEqual(sheet, text.replace("\n", "\r\n").encode("cp437"))
            self.assertLessEqual(len(sheet), 65023)


if __name__ == "__main__":
    unittest.main()
