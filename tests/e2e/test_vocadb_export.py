#!/usr/bin/python3
"""The export read by the other dictionaries' own programs: a dictd of our
own, on a local port with its own configuration, serves the dictd export to
the dict client; sdcv reads the StarDict export.  Both find the same terms
and show their kind, two definition lines and categories."""

import os
import socket
import subprocess
import time
import unittest

from vocadb_support import ToolTest, run, source, row, need_tool

TERMS = source(
    row("$G", "Meta-sarta: el signo >", "", sig="4", dos="1"),
    row("AÑO 2000", "Fallo de fechas con dos cifras", "en los PRG antiguos"),
    row("CPU", "Unidad central de proceso", "el procesador del PC", sig="2", info="0"),
    row("DIR", "Lista los archivos de un directorio", "y sus subdirectorios", dos="2", info="1"),
    row("ÑANDU", "Ave corredora", "* no es un término informático"),
)
EXPECTED = {
    "CPU": ["(Sigla)", "Unidad central de proceso", "el procesador del PC",
            "Categorías: Informatica, Hardware"],
    "AÑO 2000": ["Fallo de fechas con dos cifras", "en los PRG antiguos"],
    "ÑANDU": ["Ave corredora", "* no es un término informático"],
    "$G": ["(Meta-Sarta)", "Meta-sarta: el signo >", "Categorías: D.O.S."],
    "DIR": ["Lista los archivos de un directorio", "y sus subdirectorios",
            "Categorías: D.O.S., Comando interno, Comandos de Aplicacion, Informatica, Software"],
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
        self.assertIn("5 términos", result.stdout.decode())
        return out

    def assertShows(self, text, term):
        self.assertIn(term, text)
        position = 0
        for line in EXPECTED[term]:  # in this order
            found = text.find(line, position)
            self.assertGreaterEqual(found, 0, f"{line!r} after {position} in {text!r}")
            position = found + len(line)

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
  data "{folder}/voca.dict"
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
        for term in ["CPU", "cpu", "AÑO 2000", "ÑANDU", "$G", "DIR"]:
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
        for term in ["CPU", "AÑO 2000", "ÑANDU", "$G", "DIR"]:  # its exact search keeps case
            with self.subTest(term):
                result = subprocess.run([sdcv, "-x", "-n", "-e", "-0", "-1", "--data-dir", folder,
                                         term], capture_output=True, timeout=30, env=env)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertShows(result.stdout.decode(), term)

    def test_a_table_without_its_index_is_not_exported(self):
        table = self.build(TERMS)
        os.remove(os.path.join(table, "XAN_TER.NTX"))
        result = run("export", "-C", table, "--formato", "dictd", self.path("out"),
                     env=dict(os.environ, LC_ALL="C"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(), "vocadb: export: no se puede abrir "
                         "«XAN_TER.NTX»: No such file or directory\n")
        self.assertFalse(os.path.exists(self.path("out")))

    def test_an_unknown_format_is_bad_usage(self):
        table = self.build(TERMS)
        result = run("export", "-C", table, "--formato", "epub", self.path("out"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("dictd o stardict", result.stderr.decode())
        self.assertFalse(os.path.exists(self.path("out")))


if __name__ == "__main__":
    unittest.main()
