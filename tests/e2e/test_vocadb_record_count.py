#!/usr/bin/python3
"""A table whose header claims five million records: over a file made that
long without taking space (sparse), whose records past the third are zero
bytes, or over a file left short.  Every command that opens it answers from
the records that are there, in bounded memory: each runs with its address
space capped below what the whole table's text would take, so a command that
gathers it fails by running out rather than by a timer; check tells the
count, or the run of records that hold only zeros, precisely."""

import os
import resource
import subprocess
import tempfile
import unittest

from vocadb_support import ToolTest, VOCADB, source, row

CLAIMED = 5_000_000
# The text of every record of the claimed table would take over 600 MB; the
# index of all of them, which index builds, about 250 MB.
ADDRESS_SPACE = 512 << 20
RECORD_COUNT_AT = 4  # header bytes 4..7, little-endian
HEADER_LENGTH_AT = 8
RECORD_LENGTH_AT = 10

TERMS = source(
    row("ALGOL", "Lenguaje algorítmico"),
    row("CPU", "Unidad central de proceso", sig="2", info="0"),
    row("DIR", "Lista los archivos", dos="2", info="1"),
)


def capped():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


def run_capped(*args):
    """Runs the tool with its address space capped; gives its exit code, the
    start of its output and its error output."""
    with tempfile.TemporaryFile() as out:
        result = subprocess.run([VOCADB, *args], stdout=out, stderr=subprocess.PIPE,
                                timeout=120, preexec_fn=capped)
        out.seek(0)
        return result.returncode, out.read(100_000).decode(errors="replace"), result.stderr.decode()


class LyingRecordCountTest(ToolTest):
    def lying_table(self, sparse):
        folder = self.build(TERMS)
        path = os.path.join(folder, "VOCA.DBF")
        with open(path, "r+b") as f:
            head = f.read(12)
            f.seek(RECORD_COUNT_AT)
            f.write(CLAIMED.to_bytes(4, "little"))
        header = int.from_bytes(head[HEADER_LENGTH_AT:HEADER_LENGTH_AT + 2], "little")
        length = int.from_bytes(head[RECORD_LENGTH_AT:RECORD_LENGTH_AT + 2], "little")
        if sparse:
            os.truncate(path, header + CLAIMED * length)
        return folder

    def test_every_command_answers_from_the_records_there(self):
        for sparse, there in [(True, CLAIMED), (False, 3)]:
            folder = self.lying_table(sparse)
            table = os.path.join(folder, "VOCA.DBF")
            # The records past the third are zeros, or missing.
            count_problem = (
                [f"registros 4 a {CLAIMED}: sólo ceros, sin datos (el archivo se alargó sin "
                 "escribirlos)", f"XAN_TER.NTX: tiene 3 entradas para {CLAIMED} registros"]
                if sparse else
                [f"la cabecera dice {CLAIMED} registros, pero el archivo acaba en el registro 3; "
                 "el programa lee los 3 que hay"])
            # index last: it rewrites the index the others read.
            commands = [
                (["lookup", "-C", folder, "CPU"], 0, [f"Registro 2 de {there}\n"]),
                (["lookup", "-C", folder, "--parecidos", "CPX"], 0, ["1\tCPU\t"]),
                (["grep", "-C", folder, "proceso"], 0, ["definición\tCPU\t"]),
                (["dump", table], 0, ["CPU\tUnidad central de proceso\t"]),
                (["check", table], 1, count_problem),
                (["export", "-C", folder, "--formato", "dictd", self.path(f"dict-{there}")], 0,
                 ["3 términos en voca.dict"]),
                (["index", "-C", folder], 0, [f"XAN_TER.NTX: {there} registros\n"]),
            ]
            for args, code, said in commands:
                with self.subTest(f"{'sparse' if sparse else 'short'}: {args[0]}"):
                    returncode, out, err = run_capped(*args)
                    self.assertEqual(returncode, code, err[-2000:])
                    for fragment in said:
                        self.assertIn(fragment, out + err)
                    self.assertNotIn("memoria", err)


if __name__ == "__main__":
    unittest.main()
