#!/usr/bin/python3
"""No lost data reported as success: every command whose standard output is
full says so and exits 1, and a command that writes files on a full file
system exits 1 with a message and leaves no partial file behind.  Text for
people comes in the locale's character set (UTF-8, Latin-1, or ASCII
stand-ins in the C locale), data (a dump, JSON) in UTF-8 whatever the
locale, and the labels are spelled one way in every command."""

import errno
import os
import shutil
import subprocess
import unittest

from vocadb_support import (ToolTest, run, source, row, read_bytes, unavailable, many_terms,
                            latin1_locale)

NO_SPACE = os.strerror(errno.ENOSPC)
C_LOCALE = dict(os.environ, LC_ALL="C")
SMALL = source(row("CPU", "Unidad central de proceso", "", sig="2", info="0"),
               row("DIR", "Lista los archivos", "", dos="2"))


class FullOutputTest(ToolTest):
    def test_every_command_on_a_full_standard_output_fails(self):
        shipped = self.build(many_terms(1000), "shipped")
        small = self.build(SMALL, "small")
        src = self.write("small.tsv", SMALL)
        sheet = self.write("sheet.txt", "Hoja\n")
        cases = [
            ("help", ["--help"]),
            ("command help", ["dump", "--help"]),
            ("dump, long", ["dump", os.path.join(shipped, "VOCA.DBF")]),
            ("dump, short", ["dump", os.path.join(small, "VOCA.DBF")]),
            ("check source", ["check", src]),
            ("check table", ["check", os.path.join(small, "VOCA.DBF")]),
            ("lookup", ["lookup", "-C", small, "CPU"]),
            ("lookup --json", ["lookup", "-C", small, "--json", "CPU"]),
            ("lookup --parecidos", ["lookup", "-C", small, "--parecidos", "CPV"]),
            ("grep, long", ["grep", "-C", shipped, "a"]),
            ("index", ["index", "-C", small]),
            ("build", ["build", src, self.path("built")]),
            ("convert", ["convert", os.path.join(small, "VOCA.DBF"),
                         self.path("converted")]),
            ("export", ["export", "-C", small, "--formato", "dictd", self.path("exported")]),
            ("sheet", ["sheet", sheet, self.path("Voca1.xan")]),
        ]
        with open("/dev/full", "wb") as full:
            for label, args in cases:
                with self.subTest(label):
                    result = run(*args, stdout=full, env=C_LOCALE)
                    err = result.stderr.decode()
                    self.assertEqual(result.returncode, 1 if label != "sheet" else 0, err)
                    if label != "sheet":  # writes nothing to standard output
                        self.assertTrue(err.endswith(
                            f"vocadb: no se pudo escribir la salida: {NO_SPACE}\n"), err)


class LocaleTest(ToolTest):
    def test_text_for_people_in_the_locales_character_set(self):
        table = self.build(source(row("CONTRASEÑA", "Palabra secreta", "(password)", sig="3",
                                      info="1")))
        locales = self.path("locales")
        latin1 = latin1_locale(locales)
        cases = [("C.UTF-8", "utf-8"), ("C", None)] + ([(latin1, "latin-1")] if latin1 else [])
        for locale, charset in cases:
            with self.subTest(locale):
                env = dict(os.environ, LC_ALL=locale, LOCPATH=locales)
                def said(text):
                    if charset:
                        return text.encode(charset)
                    return text.translate(str.maketrans("ÑíóáÍ«»", 'Nioai""')).encode("ascii")
                typed = "contraseña".encode(charset or "utf-8")
                card = run("lookup", "-C", table, typed, env=env)
                self.assertEqual(card.returncode, 0, card.stderr)
                self.assertEqual(card.stdout.splitlines()[:1],
                                 [said("CONTRASEÑA  (Símbolo)")])
                self.assertIn(said("Categorías: Comandos de Aplicación, Informática, Software"),
                              card.stdout)
                self.assertIn(said("Código ASCII: 67"), card.stdout)
                grep = run("grep", "-C", table, "secreta", env=env)
                self.assertEqual(grep.stdout, said("definición\tCONTRASEÑA\tPalabra secreta\t"
                                                   "(password)\n"))
                missing = run("lookup", "-C", self.path("nada"), "x", env=env)
                self.assertIn(said("no se puede entrar en la carpeta «"), missing.stderr)
                # Data stays UTF-8.
                dump = run("dump", os.path.join(table, "VOCA.DBF"), env=env)
                self.assertIn("CONTRASEÑA".encode(), dump.stdout)
                json_card = run("lookup", "-C", table, "--json", typed, env=env)
                self.assertIn('"kind": "Símbolo"'.encode(), json_card.stdout)


class FullDiskTest(ToolTest):
    """On a small file system of its own, filled up."""

    def setUp(self):
        super().setUp()
        # Everything that can fail comes before the mount, which only
        # tearDown undoes.
        self.big = self.write("big.tsv", many_terms(1000))
        self.shipped = self.build(many_terms(1000), "shipped")
        if os.geteuid() != 0 or not shutil.which("mount"):
            unavailable("a small file system needs root and mount")
        self.disk = self.path("disk")
        os.mkdir(self.disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs",
                                  self.disk], capture_output=True)
        if mounted.returncode != 0:
            unavailable("cannot mount a small file system: " + mounted.stderr.decode().strip())
        self.mounted = True

    def tearDown(self):
        if getattr(self, "mounted", False):
            subprocess.run(["umount", self.disk], check=True)
        super().tearDown()

    def fill(self):
        """Fills the file system up but for less than a page."""
        with open(os.path.join(self.disk, "filler"), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 1024)
                    f.flush()
            except OSError as e:
                self.assertEqual(e.errno, errno.ENOSPC)

    def assertFailsLeavingNothing(self, args, before, message):
        result = run(*args, env=C_LOCALE)
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 1, err)
        self.assertEqual(err.count("\n"), 1, err)
        self.assertTrue(err.startswith("vocadb: "), err)
        self.assertIn(message, err)
        left = {}
        for folder, _, files in os.walk(self.disk):
            for name in files:
                path = os.path.join(folder, name)
                left[os.path.relpath(path, self.disk)] = read_bytes(path)
        self.assertEqual(left, before)

    def test_commands_that_write_files(self):
        table = os.path.join(self.shipped, "VOCA.DBF")
        self.assertFailsLeavingNothing(["build", self.big, os.path.join(self.disk, "out")], {},
                                       f'no cabe en el disco "VOCA.DBF": {NO_SPACE}')
        self.assertFailsLeavingNothing(["convert", table,
                                        os.path.join(self.disk, "out")], {},
                                       f'no cabe en el disco "VOCA.DBF": {NO_SPACE}')
        # The dictd data, compressed, would fit: the disk is filled first.
        self.fill()
        before = {"filler": read_bytes(os.path.join(self.disk, "filler"))}
        for form in ["dictd", "stardict"]:
            self.assertFailsLeavingNothing(["export", "-C", self.shipped, "--formato", form,
                                            os.path.join(self.disk, form)], before,
                                           'no cabe en el disco "voca.')

    def test_index_and_sheet_on_a_full_disk(self):
        small = self.build(SMALL, "small")
        folder = os.path.join(self.disk, "data")
        os.mkdir(folder)
        shutil.copy(os.path.join(small, "VOCA.DBF"), folder)
        sheet = self.write("voca1.txt", ("x" * 70 + "\n") * 300)
        self.fill()
        before = {"filler": read_bytes(os.path.join(self.disk, "filler")),
                  "data/VOCA.DBF": read_bytes(os.path.join(small, "VOCA.DBF"))}
        self.assertFailsLeavingNothing(["index", "-C", folder], before, "XAN_TER.NTX")
        self.assertFailsLeavingNothing(["sheet", sheet, os.path.join(self.disk, "Voca1.xan")],
                                       before, NO_SPACE)

    def test_dump_into_a_file_on_a_full_disk(self):
        self.fill()
        with open(os.path.join(self.disk, "filler"), "ab") as full:
            result = run("dump", os.path.join(self.shipped, "VOCA.DBF"), stdout=full,
                         env=C_LOCALE)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(),
                         f"vocadb: no se pudo escribir la salida: {NO_SPACE}\n")


if __name__ == "__main__":
    unittest.main()
