#!/usr/bin/python3
"""The export read by the other dictionaries' own programs: a dictd of our
own, on a local port with its own configuration, serves the dictd export
(dictzipped, as dictd's own tools leave it) to the dict client; sdcv reads
the StarDict export.  Both find the same terms and show them as their peers'
dictionaries do: the card's two lines as one text, each sense on its own
numbered line, the kind and the categories last."""

import gzip
import os
import socket
import struct
import subprocess
import time
import unittest

from vocadb_support import ToolTest, run, source, row, need_tool, read_bytes

TERMS = source(
    row("$G", "Meta-sarta: el signo >", "", sig="4", dos="1"),
    row("AÑO 2000", "Fallo de fechas con dos cifras", "en los PRG antiguos"),
    row("CPU", "Unidad central", "de proceso, el procesador del PC", sig="2", info="0"),
    row("DIR", "Lista los archivos de un directorio", "y sus subdirectorios", dos="2", info="1"),
    row("ÑANDU", "Ave corredora", "* no es un término informático"),
    row("=", "Asignación en Basic y C\\igualdad en", "Basic y Pascal\\SET A=B en DOS", sig="3",
        dos="1", leng="1"),
    row("CD", "Cambia el directorio. Ej.: CD \\DOS,", "CD C:\\DOS\\UTIL", dos="2"),
)
EXPECTED = {  # the lines of each entry, in order
    "CPU": ["Unidad central de proceso, el procesador del PC",
            "Sigla. Categorías: Informática, Hardware"],
    "AÑO 2000": ["Fallo de fechas con dos cifras en los PRG antiguos"],
    "ÑANDU": ["Ave corredora * no es un término informático"],
    "$G": ["Meta-sarta: el signo >", "Meta-Sarta. Categorías: D.O.S."],
    "DIR": ["Lista los archivos de un directorio y sus subdirectorios",
            "Categorías: D.O.S., Comando interno, Comandos de Aplicación, Informática, Software"],
    "=": ["1. Asignación en Basic y C", "2. igualdad en Basic y Pascal", "3. SET A=B en DOS",
          "Símbolo. Categorías: D.O.S., Lenguajes"],
    "CD": ["Cambia el directorio. Ej.: CD \\DOS, CD C:\\DOS\\UTIL",
           "Categorías: D.O.S., Comando interno"],
}
UTF8 = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
SERVER_SECONDS = 120  # the server ends by itself after this, whatever happens here


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ExportTest(ToolTest):
    def export(self, form):
        table = self.build(TERMS)
        out = self.path(form)
        result = run("export", "-C", table, "--formato", form, out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertIn("7 términos", result.stdout.decode())
        return out

    def assertShows(self, text, term):
        """The reader's output holds the term, then exactly the entry's lines."""
        lines = [line.strip().removeprefix("-->") for line in text.splitlines()]
        self.assertIn(term, lines)
        start = lines.index(EXPECTED[term][0], lines.index(term))
        self.assertEqual(lines[start:start + len(EXPECTED[term])], EXPECTED[term], text)
        after = lines[start + len(EXPECTED[term]):]
        self.assertTrue(not after or not after[0], "nothing more in the entry: %r" % text)

    def start_dictd(self, dictd, folder):
        # The server may run as its own user: it must reach the files.
        for path in [self.dir, folder]:
            os.chmod(path, 0o755)
        port = free_port()
        config = self.write("dictd.conf", f"""global {{
  listen_to 127.0.0.1
  port {port}
}}
database voca {{
  data "{folder}/voca.dict.dz"
  index "{folder}/voca.index"
}}
""")
        log = open(self.path("dictd.log"), "wb")
        server = subprocess.Popen(["timeout", str(SERVER_SECONDS), dictd, "-c", config,
                                   "-d", "nodetach", "--locale", "C.UTF-8"],
                                  stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(log.close)
        self.addCleanup(server.wait, 10)
        self.addCleanup(server.terminate)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return port
            except OSError:
                if server.poll() is not None:
                    with open(self.path("dictd.log"), encoding="utf-8", errors="replace") as f:
                        self.fail("dictd ended: " + f.read())
                time.sleep(0.05)
        self.fail("dictd did not start listening")

    def test_dict_finds_the_terms_in_a_local_dictd(self):
        dictd = need_tool("dictd", "dictd")
        client = need_tool("dict", "dict")
        folder = self.export("dictd")
        port = self.start_dictd(dictd, folder)
        for term in ["CPU", "cpu", "AÑO 2000", "ÑANDU", "$G", "DIR", "=", "CD"]:
            with self.subTest(term):
                result = subprocess.run([client, "-h", "localhost", "-p", str(port), "-d", "voca",
                                         term], capture_output=True, timeout=30, env=UTF8)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertShows(result.stdout.decode(), term.upper() if term == "cpu" else term)
        result = subprocess.run([client, "-h", "localhost", "-p", str(port), "-D"],
                                capture_output=True, timeout=30, env=UTF8)
        self.assertIn("voca: diccionario de términos de informática", result.stdout.decode())

    def test_sdcv_finds_the_terms_in_the_stardict_export(self):
        sdcv = need_tool("sdcv", "sdcv")
        folder = self.export("stardict")
        env = dict(UTF8, HOME=self.dir)
        for term in ["CPU", "AÑO 2000", "ÑANDU", "$G", "DIR", "=", "CD"]:  # exact search keeps case
            with self.subTest(term):
                result = subprocess.run([sdcv, "-x", "-n", "-e", "-0", "-1", "--data-dir", folder,
                                         term], capture_output=True, timeout=30, env=env)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertShows(result.stdout.decode(), term)

    def test_the_dictd_data_is_dictzipped(self):
        need_tool("dictzip", "dictzip")
        folder = self.export("dictd")
        self.assertEqual(sorted(os.listdir(folder)), ["voca.dict.dz", "voca.index"])
        data = read_bytes(os.path.join(folder, "voca.dict.dz"))
        # gzip with the FEXTRA field whose "RA" subfield lists the chunks.
        self.assertEqual(data[:3], b"\x1f\x8b\x08")
        self.assertTrue(data[3] & 0x04, "FEXTRA")
        extra_length = struct.unpack_from("<H", data, 10)[0]
        self.assertEqual(data[12:14], b"RA", data[12:12 + extra_length])
        text = gzip.decompress(data).decode()
        self.assertIn("CPU\n   Unidad central de proceso, el procesador del PC\n", text)
        # Without dictzip, the plain data that dictd reads as well.
        os.mkdir(self.path("no-programs"))
        env = dict(os.environ, PATH=self.path("no-programs"))
        result = run("export", "-C", self.build(TERMS, "again"), "--formato", "dictd",
                     self.path("plain"), env=env)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(sorted(os.listdir(self.path("plain"))), ["voca.dict", "voca.index"])
        self.assertIn("dictzip no está instalado", result.stderr.decode())

    def test_a_table_without_its_index_is_not_exported(self):
        table = self.build(TERMS)
        os.remove(os.path.join(table, "XAN_TER.NTX"))
        result = run("export", "-C", table, "--formato", "dictd", self.path("out"),
                     env=dict(os.environ, LC_ALL="C"))
        self.assertEqual(result.returncode, 1)
        # In the C locale, with ASCII quotes; the index named with its folder.
        self.assertEqual(result.stderr.decode(), "vocadb: export: no se puede abrir "
                         f'"{os.path.realpath(table)}/XAN_TER.NTX": No such file or directory\n')
        self.assertFalse(os.path.exists(self.path("out")))

    def test_an_unknown_format_is_bad_usage(self):
        table = self.build(TERMS)
        result = run("export", "-C", table, "--formato", "epub", self.path("out"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("dictd o stardict", result.stderr.decode())
        self.assertFalse(os.path.exists(self.path("out")))


if __name__ == "__main__":
    unittest.main()
