#!/usr/bin/python3
"""Two writers in one folder.  `vocadb build` (a new table and its index)
and `vocadb index` (an index of the table that is there) started together,
in either order and a few milliseconds apart: both succeed and the folder
ends with a table and the index of that very table, never the new table
beside an index of the old one.  A writer that finds the folder taken for
longer than it waits says so, and writes nothing."""

import fcntl
import os
import subprocess
import time
import unittest

from vocadb_support import ToolTest, VOCADB, read_bytes, row, run, source

OLD_TERMS = 60000  # an index of these takes long enough to overlap a build
NEW_TERMS = 3858
ROUNDS = 40
ROUNDS_BUDGET = 120  # seconds for all the rounds, however slow the machine
WRITER_TIMEOUT = 60


def tables_in(folder):
    """The files of `folder` but the help sheets and Z0.XAN, which build puts
    beside a table that lacks them."""
    companions = {f"Voca{n}.xan" for n in range(1, 7)} | {"Z0.XAN"}
    return sorted(name for name in os.listdir(folder) if name not in companions)


def terms(prefix, count):
    return source(*(row(f"{prefix} {n:06d}", f"Definición {n} de {prefix}") for n in range(count)))


class TwoWriters(ToolTest):
    def setUp(self):
        super().setUp()
        self.data = self.build(terms("VIEJO", OLD_TERMS))
        self.old = {name: read_bytes(self.path("data", name))
                    for name in ("VOCA.DBF", "XAN_TER.NTX")}
        self.new_source = self.write("new.tsv", terms("NUEVO", NEW_TERMS))

    def put_back_the_old_pair(self):
        for name, data in self.old.items():
            with open(self.path("data", name), "wb") as f:
                f.write(data)

    def writer(self, kind):
        args = (["build", self.new_source, self.data] if kind == "build"
                else ["index", "-C", self.data])
        return subprocess.Popen([VOCADB, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def assert_pair_matches(self, label):
        result = run("check", self.path("data", "VOCA.DBF"))
        self.assertEqual(result.returncode, 0, f"{label}: {result.stderr.decode()}")
        self.assertEqual(tables_in(self.data), ["VOCA.DBF", "XAN_TER.NTX"], label)

    def test_build_and_index_started_together_leave_a_matching_pair(self):
        deadline = time.monotonic() + ROUNDS_BUDGET
        for round_ in range(ROUNDS):
            if time.monotonic() > deadline:
                break
            self.put_back_the_old_pair()
            order = ("index", "build") if round_ % 2 else ("build", "index")
            gap = (round_ * 7 % 31) / 1000  # 0 to 30 ms
            label = f"round {round_}: {order[0]}, then {order[1]} {gap * 1000:.0f} ms later"
            first = self.writer(order[0])
            time.sleep(gap)
            second = self.writer(order[1])
            for kind, proc in zip(order, (first, second)):
                _, err = proc.communicate(timeout=WRITER_TIMEOUT)
                self.assertEqual(proc.returncode, 0, f"{label}: {kind}: {err.decode()}")
            self.assert_pair_matches(label)

    def test_writer_that_finds_the_folder_taken_says_so_and_writes_nothing(self):
        commands = [
            ("index", ["index", "-C", self.data]),
            ("build", ["build", self.new_source, self.data]),
        ]
        for name, args in commands:
            with self.subTest(name):
                self.put_back_the_old_pair()
                folder = os.open(self.data, os.O_RDONLY | os.O_DIRECTORY)
                try:
                    fcntl.flock(folder, fcntl.LOCK_EX)  # another writer at work
                    result = run(*args)
                finally:
                    os.close(folder)
                err = result.stderr.decode()
                self.assertEqual(result.returncode, 1, err)
                self.assertEqual(err.count("\n"), 1, err)
                self.assertIn(f"vocadb: {name}: ", err)
                self.assertIn("otro proceso", err)
                for file, data in self.old.items():
                    self.assertEqual(read_bytes(self.path("data", file)), data, file)
                self.assertEqual(tables_in(self.data), ["VOCA.DBF", "XAN_TER.NTX"])


if __name__ == "__main__":
    unittest.main()
