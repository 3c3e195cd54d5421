"""What the tests of the dictionary tool share: the binary, sources written
as its users write them, a home of their own, and the rule for tools that a
machine may lack (skipped with the reason locally, a failure in CI)."""

import atexit
import importlib
import os
import shutil
import subprocess
import tempfile
import unittest

BINARY_DIR = os.environ.get("VOCA_BINARY_DIR", "build")
SOURCE_DIR = os.environ.get("VOCA_SOURCE_DIR", ".")
VOCADB = os.path.abspath(os.path.join(BINARY_DIR, "vocadb"))
TERMS = os.path.join(SOURCE_DIR, "data", "terms.tsv")
IN_CI = os.environ.get("CI") == "true"

COLUMNS = ["NAME", "PURPOSE", "PURPOSE1", "DOS", "SIG", "INFO", "LENG",
           "LB", "LCO", "LC", "LD", "LP"]
HEADER = "\t".join(COLUMNS)
WIDTHS = [18, 42, 42] + [1] * 9
DBF_FIELDS = "; ".join(f"{name} C({width})" for name, width in zip(COLUMNS, WIDTHS))


def _tool_home():
    """A home of the tests' own whose data folder holds the build's
    dictionary, as a user's does once voca has run: what the tool takes from
    the dictionary in use comes from there, never from the machine's user."""
    home = tempfile.mkdtemp(prefix="vocadb-home-")
    atexit.register(shutil.rmtree, home, True)
    data = os.path.join(BINARY_DIR, "voca-data")
    if os.path.isdir(data):
        shutil.copytree(data, os.path.join(home, ".local", "share", "voca"))
    return home


TOOL_HOME = _tool_home()
USER_FOLDER = os.path.join(TOOL_HOME, ".local", "share", "voca")
os.environ["HOME"] = TOOL_HOME
os.environ.pop("XDG_DATA_HOME", None)
# The tool writes its messages in the locale's character set: the tests
# read them in UTF-8 unless they ask for another locale.
os.environ["LC_ALL"] = "C.UTF-8"


def row(name, purpose="", purpose1="", dos="", sig="", info="", leng="",
        lb="", lco="", lc="", ld="", lp=""):
    return "\t".join([name, purpose, purpose1, dos, sig, info, leng, lb, lco, lc, ld, lp])


def source(*rows, header=HEADER):
    return header + "\n" + "".join(r + "\n" for r in rows)


def run(*args, cwd=None, stdin=None, stdout=None, env=None):
    kwargs = {"capture_output": True} if stdout is None else {"stdout": stdout,
                                                              "stderr": subprocess.PIPE}
    return subprocess.run([VOCADB, *args], cwd=cwd, input=stdin, timeout=60, env=env, **kwargs)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def latin1_locale(folder):
    """A Latin-1 Spanish locale made in `folder` (for LOCPATH): its name, or
    None (after the rule for what a machine may lack) when localedef cannot
    make it."""
    name = "es_ES.ISO-8859-1"
    os.makedirs(folder, exist_ok=True)
    made = subprocess.run(["localedef", "-i", "es_ES", "-f", "ISO-8859-1",
                           os.path.join(folder, name)], capture_output=True)
    if made.returncode != 0:
        if IN_CI:
            raise AssertionError("localedef cannot make %s (package locales)" % name)
        print("skipped: localedef cannot make %s (package locales)" % name)
        return None
    return name


def unavailable(reason):
    """Skips the test with the reason, or fails it in CI, where every tool
    the tests need is installed."""
    if IN_CI:
        raise AssertionError(reason + " (CI installs it: tools/test-packages.txt)")
    print(f"skipped: {reason}")
    raise unittest.SkipTest(reason)


def need_tool(name, package):
    path = shutil.which(name) or (os.path.exists(f"/usr/sbin/{name}") and f"/usr/sbin/{name}")
    if not path:
        unavailable(f"{name} is missing (Debian package {package})")
    return path


def need_module(name, package):
    try:
        return importlib.import_module(name)
    except ImportError:
        unavailable(f"Python module {name} is missing (Debian package {package})")


class ToolTest(unittest.TestCase):
    """A test with its own folder."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write(self, name, text, encoding="utf-8"):
        path = self.path(name)
        with open(path, "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode(encoding))
        return path

    def build(self, text, folder="data", *options):
        src = self.write(folder + ".tsv", text)
        out = self.path(folder)
        result = run("build", *options, src, out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return out

    def dbf_table(self, name, rows, codepage="cp437", deleted=()):
        """A table written by python3-dbf, a second program, in `codepage`;
        `deleted` holds the indexes of the rows it marks as deleted."""
        dbf = need_module("dbf", "python3-dbf")
        table = dbf.Table(self.path(name), DBF_FIELDS, codepage=codepage, dbf_type="db3")
        table.open(dbf.READ_WRITE)
        for values in rows:
            table.append(tuple(values) + ("",) * (len(COLUMNS) - len(values)))
        for index in deleted:
            dbf.delete(table[index])
        table.close()
        return self.path(name + ".dbf")


def many_terms(count):
    """A source of `count` distinct terms, larger than a small file system."""
    return source(*(row(f"TERMINO {n:05d}", f"Definición número {n} del diccionario",
                        "con una segunda línea", info=str(n % 3)) for n in range(count)))
