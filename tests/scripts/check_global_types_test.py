"""scripts/check-global-types: which definitions count as global types, the
exit code and report over files that do or do not clash, and the namespace
rule over a small tree with its two lists."""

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

    def test_enumerations_count_as_definitions_but_not_as_clashing_types(self):
        cases = [
            ("enum class A : std::uint8_t { One };", [("A", "enum")]),
            ("enum B { One, Two };", [("B", "enum")]),
            ("typedef enum C { One } CTYPE;", [("C", "enum")]),
            ("enum [[nodiscard]] D { One };", [("D", "enum")]),
            ("struct S { enum Inner { One }; };", [("S", "class")]),
            ("namespace kyv::io { enum E { One }; }", []),
            ("enum class F : int;", []),
            ("enum Outer::G { One };", []),
            ("enum { One, Two };", []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                found = [(name, kind) for name, _, kind in checker.global_definitions(source)]
                self.assertEqual(found, expected)
                self.assertEqual(names(source), [n for n, k in expected if k == "class"])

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


class NamespaceRule(unittest.TestCase):
    """The whole-tree check of a small git tree whose sources and lists agree
    until one case changes a file."""

    TREE = {
        "engine/io/Port.h": "namespace kyv::io { struct Port {}; enum class Mode { A }; }",
        "engine/io/Old.h": "struct OldPort {};\nenum OldMode { A };",
        "engine/io/legacy/table.h": "struct dev_record {};",
        "engine/io/Design.h": "class CSerialIO {};",
        "engine/io/Local.cpp": "namespace { struct Helper {}; }",
        "platform/text/Quote.h": "namespace kyv::text { struct Quote {}; }",
        "tests/io/port_test.cpp": "struct Fixture {};",
        "gui/Window.h": "class Window {};",
        "scripts/design.txt": "# design names\nCSerialIO\n",
        "scripts/exceptions.txt": (
            "# standing today\nOldMode engine/io/Old.h\nOldPort engine/io/Old.h\n"
        ),
    }

    def run_tree(self, changes):
        tree = dict(self.TREE, **changes)
        with tempfile.TemporaryDirectory() as folder:
            for name, text in tree.items():
                if text is None:
                    continue
                path = Path(folder) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            subprocess.run(["git", "init", "-q"], cwd=folder, check=True)
            subprocess.run(["git", "add", "-A"], cwd=folder, check=True)
            result = subprocess.run(
                [sys.executable, str(SCRIPT), "--design-names", "scripts/design.txt",
                 "--exceptions", "scripts/exceptions.txt"],
                cwd=folder, capture_output=True, text=True,
            )
            return result.returncode, result.stdout

    def test_a_tree_that_keeps_the_rule_passes(self):
        self.assertEqual(self.run_tree({}), (0, ""))

    def test_each_breach_fails_and_says_where(self):
        cases = [
            ("new global type",
             {"engine/io/Port.h": "namespace kyv::io {}\n\nstruct Port {};"},
             "new global type Port at engine/io/Port.h:3"),
            ("new global enumeration in platform",
             {"platform/text/Quote.h": "enum class Quote { A };"},
             "new global enumeration Quote at platform/text/Quote.h:1"),
            ("new global type in a source file of tools",
             {"tools/gen/main.cpp": "struct Options {};"},
             "new global type Options at tools/gen/main.cpp:1"),
            ("an exception for one file does not cover another",
             {"engine/io/Copy.h": "enum OldMode2 { A };\nstruct OldPort {};"},
             "new global type OldPort at engine/io/Copy.h:2"),
            ("type moved into a namespace, its line left",
             {"engine/io/Old.h": "struct OldPort {};\nnamespace kyv::io { enum OldMode {}; }"},
             "scripts/exceptions.txt:2: engine/io/Old.h no longer defines OldMode"),
            ("file removed, its lines left",
             {"engine/io/Old.h": None},
             "scripts/exceptions.txt:3: engine/io/Old.h no longer defines OldPort"),
            ("design name with an exception",
             {"scripts/exceptions.txt": "CSerialIO engine/io/Design.h\n"
                                        "OldMode engine/io/Old.h\nOldPort engine/io/Old.h\n"},
             "CSerialIO is a design name and needs no exception"),
            ("exceptions out of order",
             {"scripts/exceptions.txt": "OldPort engine/io/Old.h\nOldMode engine/io/Old.h\n"},
             "scripts/exceptions.txt:2: not sorted or repeated"),
            ("exception line without its file",
             {"scripts/exceptions.txt": "OldMode engine/io/Old.h\nOldPort\n"},
             "scripts/exceptions.txt:2: expected 2 word(s)"),
            ("design name defined nowhere",
             {"engine/io/Design.h": "namespace kyv::io { class CSerialIO {}; }"},
             "scripts/design.txt:2: CSerialIO is defined nowhere at global scope"),
        ]
        for case, changes, expected in cases:
            with self.subTest(case):
                code, report = self.run_tree(changes)
                self.assertEqual(code, 1)
                self.assertIn(expected, report)

    def test_named_files_judge_only_their_own_exceptions(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ("engine/a/New.h", "engine/a/Kept.h", "scripts/design.txt",
                         "scripts/exceptions.txt"):
                (Path(folder) / name).parent.mkdir(parents=True, exist_ok=True)
            (Path(folder) / "engine/a/New.h").write_text("struct Fresh {};")
            (Path(folder) / "engine/a/Kept.h").write_text("struct Kept {};")
            (Path(folder) / "scripts/design.txt").write_text("")
            (Path(folder) / "scripts/exceptions.txt").write_text(
                "Gone engine/a/Gone.h\nKept engine/a/Kept.h\n")

            def check(*files):
                return subprocess.run(
                    [sys.executable, str(SCRIPT), "--design-names", "scripts/design.txt",
                     "--exceptions", "scripts/exceptions.txt", *files],
                    cwd=folder, capture_output=True, text=True,
                )

            self.assertEqual(check("engine/a/Kept.h").returncode, 0)
            fresh = check("engine/a/New.h")
            self.assertEqual(fresh.returncode, 1)
            self.assertIn("new global type Fresh at engine/a/New.h:1", fresh.stdout)
            self.assertNotIn("Gone", fresh.stdout)


if __name__ == "__main__":
    unittest.main()
