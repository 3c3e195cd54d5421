#!/usr/bin/python3
"""The dictionary tool against hostile files and against itself.

Every file it reads must be a regular file, and is read only so far: a
FIFO, a link to /dev/zero, a folder, a socket or a link that leads nowhere
in place of an input gives a one-line error at once; a source of ten
million blank lines lists its first problems and the count of the others;
an index made sparse up to 15 TB is read as far as it can be addressed.
Every file it writes goes through one safe writer: no predictable
temporary name, no link followed beside the target, and rebuilds that run
at the same time in one folder all end with a whole index.
"""

import os
import resource
import shutil
import socket
import subprocess
import tempfile
import threading
import unittest

BINARY_DIR = os.environ.get("VOCA_BINARY_DIR", "build")
SOURCE_DIR = os.environ.get("VOCA_SOURCE_DIR", ".")
VOCADB = os.path.abspath(os.path.join(BINARY_DIR, "vocadb"))
TERMS = os.path.join(SOURCE_DIR, "data", "terms.tsv")

HEADER = "NAME\tPURPOSE\tPURPOSE1\tDOS\tSIG\tINFO\tLENG\tLB\tLCO\tLC\tLD\tLP"
AT_ONCE = 10  # seconds: far more than any of these runs needs

PARALLEL_WRITERS = 4
PARALLEL_ROUNDS = 100


# The tool's messages in UTF-8, whatever the locale the tests run in.
os.environ["LC_ALL"] = "C.UTF-8"


def run(*args, cwd=None):
    return subprocess.run([VOCADB, *args], cwd=cwd, capture_output=True, timeout=AT_ONCE)


def make_fifo(path):
    os.mkfifo(path)


def make_zero_link(path):
    os.symlink("/dev/zero", path)


def make_folder(path):
    os.mkdir(path)


def make_socket(path):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.bind(path)
    sock.close()  # the socket file stays, nobody listening


def make_dangling_link(path):
    os.symlink("nowhere/at/all", path)


SPECIALS = [
    ("FIFO", make_fifo, "No such device or address"),
    ("link to /dev/zero", make_zero_link, "No such device or address"),
    ("folder", make_folder, "Is a directory"),
    ("socket", make_socket, "No such device or address"),
    ("dangling link", make_dangling_link, "No such file or directory"),
]


class VocadbFilesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(dir="/tmp")
        self.dir = self.tmp.name
        self.data = os.path.join(self.dir, "data")
        result = run("build", TERMS, self.data)
        self.assertEqual(result.returncode, 0, result.stderr.decode())

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def test_special_files_in_place_of_an_input_fail_at_once(self):
        # command, the input replaced; the data folder is rebuilt for each.
        commands = [
            (["dump", self.path("data", "VOCA.DBF")], "VOCA.DBF"),
            (["index", "-C", self.data], "VOCA.DBF"),
            (["lookup", "-C", self.data, "DIR"], "VOCA.DBF"),
            (["lookup", "-C", self.data, "DIR"], "XAN_TER.NTX"),
            (["grep", "-C", self.data, "archivo"], "VOCA.DBF"),
            (["check", self.path("data", "source.tsv")], "source.tsv"),
            (["sheet", self.path("data", "sheet.txt"), self.path("out.xan")], "sheet.txt"),
        ]
        for args, replaced in commands:
            for kind, make, reason in SPECIALS:
                with self.subTest(command=args[0], file=replaced, kind=kind):
                    shutil.rmtree(self.data)
                    self.assertEqual(run("build", TERMS, self.data).returncode, 0)
                    target = self.path("data", replaced)
                    if os.path.lexists(target):
                        os.remove(target)
                    make(target)
                    result = run(*args)  # a wait would raise TimeoutExpired
                    err = result.stderr.decode()
                    self.assertEqual(result.returncode, 1, err)
                    self.assertEqual(err.count("\n"), 1, err)
                    self.assertIn(reason, err)

    def test_sheet_output_in_place_of_a_special_file_is_refused(self):
        self.write("sheet.txt", "Letras\n")
        for kind, make, reason in SPECIALS:
            with self.subTest(kind=kind):
                out = self.path("out-" + kind.replace(" ", "-").replace("/", "-"))
                make(out)
                result = run("sheet", self.path("sheet.txt"), out)
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                self.assertIn(reason, result.stderr.decode())

    def write(self, name, text):
        with open(self.path(name), "wb") as f:
            f.write(text.encode("utf-8") if isinstance(text, str) else text)
        return self.path(name)

    def test_source_problems_are_listed_up_to_a_bound(self):
        cases = [
            ("ten million blank lines", HEADER + "\n" + "\n" * 10_000_000,
             "y 9999900 problemas más", "10000000 problemas"),
            ("one line of a megabyte", HEADER + "\n" + "X" * (1 << 20) + "\n",
             "línea demasiado larga: 1048576 bytes", "1 problema "),
        ]
        for label, text, listed, total in cases:
            with self.subTest(label):
                result = run("check", self.write("source.tsv", text))
                err = result.stderr.decode()
                self.assertEqual(result.returncode, 1)
                self.assertLessEqual(err.count("\n"), 102)
                self.assertIn(listed, err)
                self.assertIn(total, err)

    def test_input_longer_than_the_bound_is_refused(self):
        path = self.path("huge.tsv")
        with open(path, "wb") as f:
            f.truncate(1 << 30)  # sparse: no space taken
        result = run("check", path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("File too large", result.stderr.decode())

    def test_write_past_the_file_size_limit_is_a_full_disk(self):
        # Run as a shell runs it, with SIGXFSZ at its default action.
        limit = 8192

        def cap():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        commands = [
            # build writes the table first, then the index from its keys.
            (["build", TERMS, self.path("new")], "VOCA.DBF"),
            # index names the file with the dictionary's folder.
            (["index", "-C", self.data], os.path.realpath(self.data) + "/XAN_TER.NTX"),
            (["export", "-C", self.data, "--formato", "dictd", self.path("out")], "voca.dict"),
        ]
        for args, file in commands:
            with self.subTest(args[0]):
                result = subprocess.run([VOCADB, *args], capture_output=True, timeout=AT_ONCE,
                                        preexec_fn=cap, env=dict(os.environ, LC_ALL="C.UTF-8"))
                err = result.stderr.decode()
                self.assertEqual(result.returncode, 1, err)
                self.assertEqual(err, f"vocadb: {args[0]}: no cabe en el disco «{file}»: "
                                      "File too large\n")

    def test_sparse_index_of_15_terabytes_is_read_as_far_as_it_reaches(self):
        index = self.path("data", "XAN_TER.NTX")
        try:
            os.truncate(index, 15 << 40)
        except OSError as e:
            self.skipTest(f"the file system takes no sparse file of 15 TB: {e}")
        result = run("lookup", "-C", self.data, "DIR")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertTrue(result.stdout.decode().startswith("DIR"), result.stdout.decode())

    def test_sheet_writes_through_no_link_placed_beside_its_output(self):
        self.write("sheet.txt", "Letras latinas\n")
        victim = self.write("victim", "not to be touched")
        out = self.path("out.xan")
        for guess in [out + ".tmp", out + ".new", out + "~"]:
            os.symlink(victim, guess)
        result = run("sheet", self.path("sheet.txt"), out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"Letras latinas\r\n")
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"not to be touched")
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["data", "out.xan", "out.xan.new", "out.xan.tmp", "out.xan~",
                          "sheet.txt", "victim"])

    def test_sheet_through_a_link_rewrites_where_it_leads_with_its_mode(self):
        self.write("sheet.txt", "Teclado\n")
        real = self.write("real.xan", "old")
        os.chmod(real, 0o640)
        os.symlink("real.xan", self.path("Voca2.xan"))
        result = run("sheet", self.path("sheet.txt"), self.path("Voca2.xan"))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertTrue(os.path.islink(self.path("Voca2.xan")))
        with open(real, "rb") as f:
            self.assertEqual(f.read(), b"Teclado\r\n")
        self.assertEqual(os.stat(real).st_mode & 0o7777, 0o640)

    def test_parallel_rebuilds_in_one_folder_all_end_with_a_whole_index(self):
        index = self.path("data", "XAN_TER.NTX")
        with open(index, "rb") as f:
            whole = f.read()
        failures = []

        def rebuild():
            result = subprocess.run([VOCADB, "index", "-C", self.data], capture_output=True,
                                    timeout=60)
            if result.returncode != 0:
                failures.append(result.stderr.decode())

        for round_ in range(PARALLEL_ROUNDS):
            writers = [threading.Thread(target=rebuild) for _ in range(PARALLEL_WRITERS)]
            for w in writers:
                w.start()
            for w in writers:
                w.join()
            with open(index, "rb") as f:
                self.assertEqual(f.read(), whole, f"round {round_}")
            self.assertEqual(sorted(os.listdir(self.data)), ["VOCA.DBF", "XAN_TER.NTX"],
                             f"round {round_}")
        self.assertEqual(failures, [])


if __name__ == "__main__":
    unittest.main()
