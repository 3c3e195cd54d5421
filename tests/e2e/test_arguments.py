#!/usr/bin/python3
"""The command line of both programs: --help and --version print and end
with status 0 without touching the terminal; any other argument to voca is a
usage message on stderr and status 2; a write error on the output is status 1."""

import os
import subprocess
import unittest

import voca_tmux as vt


def run(program, *args, stdout=subprocess.PIPE):
    return subprocess.run([program, *args], stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=10)


class Arguments(unittest.TestCase):
    def test_help_and_version(self):
        cases = [
            (vt.VOCA, ["--help"], b"Uso: voca"),
            (vt.VOCA, ["-h"], b"Uso: voca"),
            (vt.VOCA, ["--version"], b"voca "),
            (vt.VOCADB, ["--version"], b"vocadb (voca) "),
        ]
        for program, args, start in cases:
            with self.subTest(program=program, args=args):
                result = run(program, *args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(start), result.stdout)
                self.assertEqual(result.stderr, b"")
        voca_version = run(vt.VOCA, "--version").stdout.split()[-1]
        vocadb_version = run(vt.VOCADB, "--version").stdout.split()[-1]
        self.assertEqual(voca_version, vocadb_version)

    def test_other_arguments_are_a_usage_error(self):
        for args in (["--nope"], ["VOCA.DBF"], ["--help", "extra"], ["-"]):
            with self.subTest(args=args):
                result = run(vt.VOCA, *args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"Uso: voca", result.stderr)
                self.assertEqual(result.stdout, b"")

    def test_help_to_a_full_disk_fails(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        with open("/dev/full", "wb") as full:
            self.assertEqual(run(vt.VOCA, "--help", stdout=full).returncode, 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
