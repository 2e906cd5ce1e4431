"""scripts/check-process-wide-objects over a small tree: which declarations
make a process-wide object, which mentions are uses, and the verdict against
the list of exceptions."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(sys.argv.pop(1)).resolve()

# The older code's state and the program's one inspection unit, reached from
# the places that own them and from one interface body (today's exception).
TREE = {
    "engine/board/legacy/OldTables.h": (
        "#pragma once\nextern int row_count;\nextern const int kLimits[4];\n"
        "int theBoardCount();\n"
    ),
    "engine/board/legacy/OldTables.cpp": "int row_count;\nint theBoardCount() { return row_count; }\n",
    "engine/program/Unit.h": "#pragma once\nstruct Unit {};\nUnit* theUnit();\n",
    "engine/program/Start.cpp": '#include "engine/program/Unit.h"\nvoid Start() { theUnit(); }\n',
    "engine/cominterfaces/CIBoard.cpp": (
        '#include "engine/board/legacy/OldTables.h"\n'
        "int Rows() { return row_count + kLimits[0]; }\n"
    ),
    # Mentions that are not uses: a member, a qualified name, comments and
    # text, and a local of an extern's name in a file without its header.
    "gui/board/BoardView.cpp": (
        "struct View { int row_count; };\n"
        "int Count(View& v, View* p) { return v.theUnit + p->theUnit + Other::theUnit(); }\n"
        '// theUnit() is not called here\nconst char* text = "theBoardCount";\n'
        "int Local() { int row_count = 2; return row_count; }\n"
    ),
}
EXCEPTIONS = "engine/cominterfaces/CIBoard.cpp: row_count\n"


class Verdict(unittest.TestCase):
    def run_check(self, extra=None, exceptions=EXCEPTIONS, *options):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for name, text in {**TREE, **(extra or {})}.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            (root / "scripts").mkdir()
            (root / "scripts/process-wide-exceptions.txt").write_text(exceptions)
            result = subprocess.run(
                [sys.executable, str(SCRIPT), "--root", folder, *options],
                capture_output=True,
                text=True,
            )
            return result.returncode, result.stdout

    def test_the_uses_on_the_list_pass(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_list_prints_the_uses_outside_the_owning_places(self):
        self.assertEqual(self.run_check(None, "", "--list"), (0, EXCEPTIONS))

    def test_a_new_use_fails_and_is_named(self):
        cases = {
            "a the-function of the program": (
                "engine/cominterfaces/CIView.cpp",
                '#include "engine/program/Unit.h"\nvoid Show() { theUnit(); }\n',
                "engine/cominterfaces/CIView.cpp: theUnit",
            ),
            "a new the-object outside the owners": (
                "engine/inspection/State.cpp",
                "namespace { bool theFlag = false; }\nvoid Set() { theFlag = true; }\n",
                "engine/inspection/State.cpp: theFlag",
            ),
            "an extern reached through its header": (
                "gui/board/Rows.cpp",
                '#include "board/legacy/OldTables.h"\nint Rows() { return ::row_count; }\n',
                "gui/board/Rows.cpp: row_count",
            ),
            "an extern declared by the file itself": (
                "engine/image/Planes.cpp",
                "extern int row_count;\nint Rows() { return row_count; }\n",
                "engine/image/Planes.cpp: row_count",
            ),
        }
        for case, (name, text, line) in cases.items():
            with self.subTest(case):
                code, report = self.run_check({name: text})
                self.assertEqual(code, 1)
                self.assertEqual(report, f"new use of a process-wide object: {line}\n")

    def test_a_line_whose_use_has_gone_fails_so_that_the_list_shrinks(self):
        code, report = self.run_check(None, EXCEPTIONS + "gui/board/Old.cpp: theUnit\n")
        self.assertEqual(code, 1)
        self.assertEqual(report, "exception no longer used: gui/board/Old.cpp: theUnit\n")


if __name__ == "__main__":
    unittest.main()
