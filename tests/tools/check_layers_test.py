#!/usr/bin/python3
"""tools/check-layers over small trees: each case is one file with one include,
and whether the layers allow it."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers")

# (file under src/, the header it includes, allowed)
CASES = [
    ("mainscreen/main_screen.cc", "quiz/quiz.h", True),
    ("mainscreen/main_screen.cc", "pages/pages.h", True),
    ("quiz/quiz.cc", "drawing/banner.h", True),
    ("pages/help.cc", "drawing/banner.h", True),
    ("drawing/banner.h", "console/console.h", True),
    ("session_report.h", "tablestore/status.h", True),
    ("termtable/term_record.h", "tablestore/table.h", True),
    ("tablestore/table.cc", "text/trim.h", True),
    ("console/colour.cc", "text/trim.h", True),
    ("startup/startup.cc", "title/title.h", True),
    ("startup/main.cc", "voca_version.h", True),  # generated in the build folder
    ("quiz/quiz.cc", "quiz/rules.h", True),
    ("quiz/quiz.cc", "mainscreen/drawing.h", False),
    ("pages/help.cc", "mainscreen/banner.h", False),
    ("pages/help.cc", "quiz/rules.h", False),
    ("tablestore/report.h", "console/console.h", False),
    ("console/console.cc", "tablestore/table.h", False),
    ("tablestore/table.cc", "termtable/term_record.h", False),
    ("termtable/term_record.h", "session.h", False),
    ("drawing/banner.h", "mainscreen/drawing.h", False),
    ("text/trim.h", "console/console.h", False),
    ("mainscreen/main_screen.cc", "startup/startup.h", False),
    ("widgets/frame.h", "console/console.h", False),  # a folder with no place
    ("quiz/quiz.cc", "nowhere/thing.h", False),
]


def run(src):
    return subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_each_include_against_the_layers(self):
        for path, header, allowed in CASES:
            with self.subTest(file=path, include=header), tempfile.TemporaryDirectory() as root:
                src = os.path.join(root, "src")
                os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
                open(os.path.join(src, "session.h"), "w").close()
                with open(os.path.join(src, path), "w") as f:
                    f.write(f'// a file\n#include <string>\n#include "{header}"\n')
                result = run(src)
                self.assertEqual(result.returncode, 0 if allowed else 1, result.stderr)
                self.assertNotIn("Traceback", result.stderr)
                if not allowed:
                    self.assertIn(path, result.stderr)


if __name__ == "__main__":
    unittest.main()
