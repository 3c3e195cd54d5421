#!/usr/bin/python3
"""bash completion of vocadb as a user's shell runs it: the commands, each
command's options, the values of --formato and --desde (every one of which
the tool takes), folders after -C and file names elsewhere."""

import os
import subprocess
import unittest

from vocadb_support import ToolTest, run, source, row, need_tool, VOCADB, SOURCE_DIR, DBF_FIELDS, \
    COLUMNS, need_module

COMPLETION = os.path.abspath(os.path.join(SOURCE_DIR, "data", "completion", "vocadb.bash"))
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


class CompletionTest(ToolTest):
    def complete(self, line):
        """What bash offers for the last word of `line` (which ends where
        the user pressed Tab)."""
        if not os.path.exists(BASH_COMPLETION):
            need_tool("no-such-program-bash-completion", "bash-completion")
        words = line.split(" ")
        script = (
            f"source {BASH_COMPLETION}; source {COMPLETION}; "
            "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
            "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; "
            "_vocadb; printf '%s\\n' \"${COMPREPLY[@]}\"")
        env = dict(os.environ, PATH=os.path.dirname(VOCADB) + ":" + os.environ["PATH"])
        result = subprocess.run(["bash", "-c", script, "bash", *words], cwd=self.dir,
                                capture_output=True, text=True, env=env, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        return sorted(filter(None, result.stdout.split("\n")))

    def test_what_each_word_offers(self):
        os.mkdir(self.path("carpeta"))
        self.write("terminos.tsv", "")
        cases = [
            ("vocadb exp", ["export"]),
            ("vocadb export --f", ["--formato"]),
            ("vocadb export --formato ", ["dictd", "stardict"]),
            ("vocadb export --formato st", ["stardict"]),
            ("vocadb convert --desde ", ["CP1252", "CP850", "ISO-8859-1", "UTF-8"]),
            ("vocadb convert --desde CP8", ["CP850"]),
            ("vocadb lookup -C ", ["carpeta"]),
            ("vocadb check ", ["carpeta", "terminos.tsv"]),
        ]
        for line, offered in cases:
            with self.subTest(line):
                self.assertEqual(self.complete(line), offered)

    def test_every_value_offered_is_taken(self):
        table = self.build(source(row("CPU", "Unidad central de proceso", sig="2", info="0")))
        for value in self.complete("vocadb export --formato "):
            with self.subTest(formato=value):
                result = run("export", "-C", table, "--formato", value, self.path("out-" + value))
                self.assertEqual(result.returncode, 0, result.stderr.decode())
        dbf = need_module("dbf", "python3-dbf")
        for value in self.complete("vocadb convert --desde "):
            with self.subTest(desde=value):
                name = self.path("otra-" + value)
                t = dbf.Table(name, DBF_FIELDS, codepage="cp437", dbf_type="db3")
                t.open(dbf.READ_WRITE)
                t.append(("CPU",) + ("",) * (len(COLUMNS) - 1))
                t.close()
                result = run("convert", "--forzar", "--desde", value, name + ".dbf",
                             self.path("conv-" + value))
                self.assertEqual(result.returncode, 0, result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
