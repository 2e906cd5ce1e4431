"""scripts/check-global-types: which definitions count as global types, and
the exit code and report over files that do or do not clash."""

import importlib.machinery
import importlib.util
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(sys.argv.pop(1)).resolve()


def load_script():
    loader = importlib.machinery.SourceFileLoader("check_global_types", str(SCRIPT))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


checker = load_script()


def names(source):
    return [name for name, _ in checker.global_types(Path("x.h"), source)]


class Scanner(unittest.TestCase):
    def test_forms_that_define_a_global_type(self):
        cases = [
            ("struct A { int a; };", ["A"]),
            ("class B final : public Base<int>, private C {};", ["B"]),
            ("template <class T, int N = (1 > 2)> struct C { struct Nested {}; };", ["C"]),
            ('extern "C" { struct D { int d; }; }', ["D"]),
            ("typedef struct E { int e; } ETYPE;", ["E"]),
            ("struct [[nodiscard]] F {};", ["F"]),
            ("class alignas(16) G {};", ["G"]),
            ("union H { int h; float f; };", ["H"]),
            ("#pragma once\n  #  define OPEN {\nstruct I {};", ["I"]),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(names(source), expected)

    def test_forms_that_do_not(self):
        cases = [
            "namespace kyv::sim { struct A {}; }",
            "namespace { struct A {}; }",
            "inline namespace v1 { struct A {}; }",
            "struct A;",
            "template <> struct A<int> {};",
            "struct Outer::A {};",
            "struct A a{1};",
            "enum class A { One };",
            "struct { int a; } unnamed;",
            "int f() { struct A {}; return 0; }",
            "auto lambda = [] { struct A {}; };",
            "// struct A {};\n/* struct B {}; */",
            'const char* text = "struct A {";',
            "const char* raw = R\"x(struct A { )\" )x\";",
            "char brace = '{'; int big = 1'000'000;",
            "#define MAKE(name) struct name {\n",
        ]
        for source in cases:
            with self.subTest(source=source):
                self.assertEqual(names(source), [])

    def test_braces_inside_literals_and_directives_leave_the_scopes_as_they_are(self):
        source = (
            'namespace n {\nconst char* a = "}";\nchar b = \'}\';\n#define C }\n'
            "auto d = R\"(})\";\n}\nstruct AfterNamespace {};"
        )
        self.assertEqual(names(source), ["AfterNamespace"])

    def test_the_line_of_a_definition_is_reported(self):
        found = checker.global_types(Path("x.h"), "// one\n\nstruct A\n{\n};")
        self.assertEqual(found, [("A", 3)])


class Verdict(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, text in files.items():
                path = Path(folder) / name
                path.write_text(text)
                paths.append(str(path))
            result = subprocess.run(
                [sys.executable, str(SCRIPT)] + paths, capture_output=True, text=True
            )
            return result.returncode, result.stdout.replace(folder + "/", "")

    def test_two_global_definitions_of_one_name_fail_and_name_both_places(self):
        code, report = self.run_check(
            {"a.h": "struct Settings { int a; };", "b.h": "\nstruct Settings { bool b; };"}
        )
        self.assertEqual(code, 1)
        self.assertIn("global type Settings is defined 2 times: a.h:1, b.h:2", report)

    def test_one_name_in_a_namespace_and_once_global_passes(self):
        code, report = self.run_check(
            {
                "a.h": "struct Settings { int a; };",
                "b.h": "namespace kyv::plan { struct Settings { bool b; }; }",
                "c.cpp": "namespace { struct Settings {}; }",
            }
        )
        self.assertEqual((code, report), (0, ""))

    def test_one_file_defining_a_name_under_two_conditions_is_one_definition(self):
        code, _ = self.run_check(
            {"a.h": "#if A\nstruct Settings { int a; };\n#else\nstruct Settings {};\n#endif"}
        )
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
