#!/usr/bin/python3
"""The dictionary folders of the tool: a folder that build or convert makes
is whole (the help sheets and Z0.XAN beside the table, taken from the
dictionary in use, never over the user's own), and the commands that read a
dictionary find it as voca does when -C is absent."""

import os
import shutil
import subprocess
import unittest

from vocadb_support import (ToolTest, run, source, row, read_bytes, USER_FOLDER, TOOL_HOME,
                            need_module, DBF_FIELDS, COLUMNS, BINARY_DIR)

COMPANIONS = [f"Voca{n}.xan" for n in range(1, 7)] + ["Z0.XAN"]
SMALL = source(row("CPU", "Unidad central de proceso", "", sig="2", info="0"),
               row("DIR", "Lista los archivos", "", dos="2"))


class FolderTest(ToolTest):
    def env(self, home=TOOL_HOME):
        env = dict(os.environ, HOME=home)
        env.pop("XDG_DATA_HOME", None)
        return env

    def dictionary(self, name, sheets=COMPANIONS, text="propio"):
        """A folder holding a table and companion files of its own."""
        folder = self.build(SMALL, name)
        for f in os.listdir(folder):
            if f not in ("VOCA.DBF", "XAN_TER.NTX"):
                os.remove(os.path.join(folder, f))
        for sheet in sheets:
            self.write(os.path.join(name, sheet), f"{text} {sheet}\r\n")
        return folder

    def assertCompanionsFrom(self, folder, origin, names=COMPANIONS):
        for name in names:
            self.assertEqual(read_bytes(os.path.join(folder, name)),
                             read_bytes(os.path.join(origin, name)), name)


class WholeFolderTest(FolderTest):
    def test_build_copies_what_the_new_folder_lacks_from_the_dictionary_in_use(self):
        other = self.dictionary("other", text="de la carpeta actual")
        elsewhere = self.path("elsewhere")
        os.mkdir(elsewhere)
        src = self.write("t.tsv", SMALL)
        cases = [
            # (started in, the dictionary the files must come from)
            ("a folder without a table: the user's data folder", elsewhere, USER_FOLDER),
            ("a dictionary folder: that one", other, other),
        ]
        for label, cwd, origin in cases:
            with self.subTest(label):
                out = self.path("new-" + os.path.basename(cwd))
                result = run("build", src, out, cwd=cwd)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertEqual(result.stderr, b"")
                self.assertEqual(sorted(os.listdir(out)),
                                 sorted(COMPANIONS + ["VOCA.DBF", "XAN_TER.NTX"]))
                self.assertCompanionsFrom(out, origin)
                said = result.stdout.decode().splitlines()
                self.assertEqual(said[-1], f"{out}: copiados de «{origin}»: " + ", ".join(COMPANIONS))

    def test_the_users_own_files_stay_and_are_not_listed(self):
        out = self.path("mine")
        os.mkdir(out)
        own = {"voca1.xan": b"mi hoja 1\r\n", "Z0.XAN": b"mi z0"}
        for name, data in own.items():
            self.write(os.path.join("mine", name), data)
        result = run("build", self.write("t.tsv", SMALL), out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        for name, data in own.items():
            self.assertEqual(read_bytes(os.path.join(out, name)), data)
        self.assertFalse(os.path.exists(os.path.join(out, "Voca1.xan")), "one sheet under two names")
        copied = [f"Voca{n}.xan" for n in range(2, 7)]
        self.assertCompanionsFrom(out, USER_FOLDER, copied)
        self.assertIn(f"copiados de «{USER_FOLDER}»: " + ", ".join(copied),
                      result.stdout.decode())

    def test_building_over_the_dictionary_in_use_takes_the_next_one(self):
        here = self.dictionary("here", sheets=["Voca1.xan"])
        result = run("build", self.write("t.tsv", SMALL), ".", cwd=here)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(read_bytes(os.path.join(here, "Voca1.xan")), b"propio Voca1.xan\r\n")
        self.assertCompanionsFrom(here, USER_FOLDER, COMPANIONS[1:])

    def test_with_no_dictionary_anywhere_the_table_is_made_and_the_lack_named(self):
        home = self.path("empty-home")
        os.mkdir(home)
        out = self.path("lonely")
        result = run("build", self.write("t.tsv", SMALL), out, env=self.env(home))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(sorted(os.listdir(out)), ["VOCA.DBF", "XAN_TER.NTX"])
        err = result.stderr.decode()
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn("aviso: «%s» queda sin %s" % (out, ", ".join(COMPANIONS)), err)
        self.assertIn("Marlin, Hoja de ayuda y Juego", err)

    def test_convert_makes_a_whole_folder_too(self):
        dbf = need_module("dbf", "python3-dbf")
        table = dbf.Table(self.path("otro"), DBF_FIELDS, codepage="cp1252", dbf_type="db3")
        table.open(dbf.READ_WRITE)
        table.append(("CPU", "Unidad central de proceso") + ("",) * (len(COLUMNS) - 2))
        table.close()
        out = self.path("converted")
        result = run("convert", "--desde", "CP1252", self.path("otro.dbf"), out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertCompanionsFrom(out, USER_FOLDER)


def dictionary_saying(words):
    return source(row("CPU", words, sig="2", info="0"),
                  row("DIR", "Lista los archivos", dos="2"))


class WhichDictionaryTest(FolderTest):
    """Without -C, the dictionary of the current folder, else the user's
    data folder, else the installed one; a failure names the folder."""

    def setUp(self):
        super().setUp()
        prefix = self.path("prefix")
        subprocess.run(["cmake", "--install", BINARY_DIR, "--prefix", prefix],
                       check=True, capture_output=True)
        self.installed_tool = os.path.join(prefix, "bin", "vocadb")
        # The installed dictionary, told apart by its CPU.
        subprocess.run([self.installed_tool, "build", self.write("i.tsv", dictionary_saying(
            "Definición instalada")), os.path.join(prefix, "share", "voca")],
            check=True, capture_output=True)
        self.home = self.path("home")
        self.user = os.path.join(self.home, ".local", "share", "voca")
        self.here = self.path("here")
        os.makedirs(self.here)

    def lookup(self, tool=None):
        result = subprocess.run([tool or self.installed_tool, "lookup", "CPU"], cwd=self.here,
                                capture_output=True, env=self.env(self.home), timeout=60)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def test_the_first_folder_that_holds_a_dictionary(self):
        code, out, err = self.lookup()
        self.assertEqual(code, 0, err)
        self.assertIn("Definición instalada", out)
        os.makedirs(os.path.dirname(self.user))
        self.build(dictionary_saying("Definición del usuario"), "user-dict")
        shutil.copytree(self.path("user-dict"), self.user)
        code, out, err = self.lookup()
        self.assertEqual(code, 0, err)
        self.assertIn("Definición del usuario", out)
        self.build(dictionary_saying("Definición de aquí"), "here-dict")
        for name in ("VOCA.DBF", "XAN_TER.NTX"):
            shutil.copy(self.path("here-dict", name), self.here)
        code, out, err = self.lookup()
        self.assertEqual(code, 0, err)
        self.assertIn("Definición de aquí", out)

    def test_every_command_that_reads_the_dictionary(self):
        self.build(dictionary_saying("Definición del usuario"), "user-dict")
        os.makedirs(os.path.dirname(self.user))
        shutil.copytree(self.path("user-dict"), self.user)
        index = os.path.join(self.user, "XAN_TER.NTX")
        os.remove(index)
        cases = [
            (["index"], lambda out: os.path.exists(index)),
            (["lookup", "CPU"], lambda out: "Definición del usuario" in out),
            (["grep", "usuario"], lambda out: "CPU" in out),
            (["export", "--formato", "stardict", self.path("out")],
             lambda out: "2 términos" in out),
        ]
        for args, done in cases:
            with self.subTest(args[0]):
                result = run(*args, cwd=self.here, env=self.env(self.home))
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertTrue(done(result.stdout.decode()), result.stdout.decode())
        self.assertEqual(os.listdir(self.here), [], "nothing written where it started")

    def test_with_no_dictionary_the_failure_names_the_folder_and_the_way_out(self):
        empty_home = self.path("nobody")
        os.mkdir(empty_home)
        for args in (["index"], ["lookup", "CPU"], ["grep", "CPU"],
                     ["export", "--formato", "dictd", self.path("out")]):
            with self.subTest(args[0]):
                result = run(*args, cwd=self.here, env=self.env(empty_home))
                err = result.stderr.decode()
                self.assertEqual(result.returncode, 1, err)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertIn("no se puede abrir «%s/VOCA.DBF»" % os.path.realpath(self.here), err)
                self.assertIn("-C CARPETA", err)
        result = run("lookup", "-C", self.here, "CPU", env=self.env(empty_home))
        self.assertIn("«%s/VOCA.DBF»" % os.path.realpath(self.here), result.stderr.decode())
        self.assertNotIn("sin -C", result.stderr.decode(), "the folder was named with -C")


if __name__ == "__main__":
    unittest.main()
