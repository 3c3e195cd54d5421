#!/usr/bin/python3
"""tools/check-layers over small trees: each case is one file with one include,
and whether the layers and the README's public headers allow it."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers")

# The README of the small trees: a Layout table with a row per folder, whose
# third column names the folder's public headers.
README = """# A tree
## Layout
| folder | what it is for | public headers | may include |
|---|---|---|---|
| `src/session*` | the session | `session.h` | |
| `src/startup/` | start | `startup.h` | |
| `src/mainscreen/` | main screen | `main_screen.h` | |
| `src/pages/` | pages | `pages.h` | |
| `src/quiz/` | quiz | `quiz.h`, `rules.h` | |
| `src/title/` | title | `title.h` | |
| `src/drawing/` | drawing | `banner.h` | |
| `src/termtable/` | term table | `term_record.h` | |
| `src/tablestore/` | store | `table.h`, `status.h`; for the tools `dbf.h` | |
| `src/console/` | console | `console.h` | |
| `src/text/` | text | `trim.h` | |
| `src/posix/` | descriptors | `fd.h` | |
| `tools/` | tools | | the public headers of `src/` |
"""

# (file in the tree, the header it includes, allowed)
CASES = [
    # Under src/: downwards only, and only a folder's public headers.
    ("src/mainscreen/main_screen.cc", "quiz/quiz.h", True),
    ("src/mainscreen/main_screen.cc", "pages/pages.h", True),
    ("src/mainscreen/main_screen.cc", "session.h", True),
    ("src/quiz/quiz.cc", "drawing/banner.h", True),
    ("src/pages/help.cc", "drawing/banner.h", True),
    ("src/drawing/banner.h", "console/console.h", True),
    ("src/session_report.h", "tablestore/status.h", True),
    ("src/termtable/term_record.h", "tablestore/table.h", True),
    ("src/tablestore/table.cc", "text/trim.h", True),
    ("src/console/colour.cc", "text/trim.h", True),
    ("src/startup/startup.cc", "title/title.h", True),
    ("src/startup/main.cc", "voca_version.h", True),  # generated in the build folder
    ("src/quiz/quiz.cc", "quiz/rules.h", True),
    ("src/quiz/quiz.cc", "quiz/private_part.h", True),  # its own folder: any header
    ("src/quiz/quiz.cc", "mainscreen/drawing.h", False),
    ("src/pages/help.cc", "mainscreen/banner.h", False),
    ("src/pages/help.cc", "quiz/rules.h", False),
    ("src/pages/help.cc", "console/cell_buffer.h", False),  # below, but not public
    ("src/termtable/term_record.cc", "tablestore/bytes.h", False),
    ("src/tablestore/report.h", "console/console.h", False),
    ("src/console/console.cc", "tablestore/table.h", False),
    ("src/tablestore/table.cc", "termtable/term_record.h", False),
    ("src/termtable/term_record.h", "session.h", False),
    ("src/drawing/banner.h", "mainscreen/drawing.h", False),
    ("src/text/trim.h", "console/console.h", False),
    ("src/mainscreen/main_screen.cc", "startup/startup.h", False),
    ("src/widgets/frame.h", "console/console.h", False),  # a folder with no place
    ("src/quiz/quiz.cc", "nowhere/thing.h", False),
    # Beside src/: any folder's public headers, nothing else of src/.
    ("tools/vocadb/main.cc", "tablestore/table.h", True),
    ("tools/vocadb/main.cc", "tablestore/dbf.h", True),
    ("tools/vocadb/main.cc", "session.h", True),
    ("tools/vocadb/main.cc", "text.h", True),  # the tool's own text.h, beside it
    ("web/browser_main.cc", "startup/startup.h", True),
    ("web/browser_main.cc", "web/browser_backend.h", True),  # not a folder of src/
    ("bench/screen_bench.cc", "mainscreen/main_screen.h", True),
    ("fuzz/fuzz_keys.cc", "fuzz/fuzz_support.h", True),
    ("tools/vocadb/main.cc", "tablestore/bytes.h", False),
    ("tools/condemo/condemo.cc", "console/key_decoder.h", False),
    ("web/browser_main.cc", "console/cp437.h", False),
    ("bench/screen_bench.cc", "mainscreen/drawing.h", False),
    ("fuzz/fuzz_keys.cc", "text/unicode.h", False),
    ("fuzz/fuzz_keys.cc", "session_report.h", False),  # directly in src/, not public
]


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def make_tree(root, readme=README):
    src = os.path.join(root, "src")
    os.makedirs(src)
    for name in ("session.h", "session_report.h"):
        open(os.path.join(src, name), "w").close()
    os.makedirs(os.path.join(root, "tools", "vocadb"))
    open(os.path.join(root, "tools", "vocadb", "text.h"), "w").close()
    with open(os.path.join(root, "README.md"), "w") as f:
        f.write(readme)


def write_file(root, path, header):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), "w") as f:
        f.write(f'// a file\n#include <string>\n#include "{header}"\n')


class CheckLayersTest(unittest.TestCase):
    def test_each_include_against_the_layers(self):
        for path, header, allowed in CASES:
            with self.subTest(file=path, include=header), tempfile.TemporaryDirectory() as root:
                make_tree(root)
                write_file(root, path, header)
                result = run(root)
                self.assertEqual(result.returncode, 0 if allowed else 1, result.stderr)
                self.assertNotIn("Traceback", result.stderr)
                if not allowed:
                    self.assertIn(path, result.stderr)

    def test_a_readme_that_does_not_place_the_folder(self):
        # A folder without a row fails the check; a README without the table
        # is refused.
        for readme, code, report in [
            (README.replace("| `src/quiz/` | quiz | `quiz.h`, `rules.h` | |\n", ""), 1,
             "no row for src/quiz"),
            ("# A tree\nNo layout here.\n", 2, "no Layout table"),
        ]:
            with self.subTest(report=report), tempfile.TemporaryDirectory() as root:
                make_tree(root, readme)
                write_file(root, "src/quiz/quiz.cc", "quiz/rules.h")
                result = run(root)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(report, result.stderr)


if __name__ == "__main__":
    unittest.main()
