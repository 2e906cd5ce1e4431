#!/usr/bin/env python3
"""Tests of the definition-file reader and the generator on a small file."""

import contextlib
import io
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import idlgen  # noqa: E402
import idlparse  # noqa: E402
import operations_rules  # noqa: E402
from cxxtypes import admission  # noqa: E402

with open(os.path.join(HERE, "small.idl"), encoding="utf-8") as f:
    SMALL = f.read()

# The small file with one more method, whose parameters take every rule of
# the operations file.
WIDE = SMALL.replace("""    HRESULT Tune(Shade shade, [in, optional, defaultvalue(-1)] int level, [out, optional] int* old);
""", """    HRESULT Tune(Shade shade, [in, optional, defaultvalue(-1)] int level, [out, optional] int* old);
    [id(0x60010003), admission("exclusive, asynchronous; waiting")]
    HRESULT Start([in] VARIANT_BOOL fast, [in] VARIANT_BOOL any, [in, out] BSTR* name,
                  [in, out] BSTR* label, [in, out] VARIANT* names, [in] VARIANT* counts,
                  [out] int* requestId);
    [id(0x60010004), admission("shared; ready")]
    HRESULT Report([in] double scale, [out] double* total, [in, out] int* rounds);
""")
OPERATIONS = """# the probe's engine side
IProbe place 3
IProbe.Echo engine-object
IProbe.Report admits-in-body answers-code
IProbe.Swap.values int-list
IProbe.Start.any any-non-zero
IProbe.Start.name out-only
IProbe.Start.label in-only
IProbe.Start.names text-list
IProbe.Start.counts int-list list-required
"""


class ReaderTest(unittest.TestCase):
    def setUp(self):
        self.model = idlparse.parse(SMALL, "small.idl")

    def test_enumerations_records_and_alias(self):
        mood = self.model.enums[0]
        self.assertEqual(mood.name, "Mood")
        self.assertEqual([(c.name, c.value) for c in mood.constants],
                         [("moodCalm", 0), ("moodBusy", 2), ("moodNegative", -128)])
        self.assertEqual(mood.constants[0].help, "Calm")
        self.assertEqual(self.model.aliases[0].name, "Shade")
        self.assertEqual(self.model.aliases[0].target, "tagShade")
        pair = self.model.records[0]
        self.assertEqual([(f.name, f.type.base) for f in pair.fields],
                         [("name", "BSTR"), ("flag", "VARIANT_BOOL"), ("mood", "Mood")])

    def test_methods_directions_defaults_and_source(self):
        probe = self.model.interface("IProbe")
        echo, swap, tune = probe.methods
        self.assertEqual(echo.memid, 1)
        self.assertEqual(swap.memid, 0x60010001)
        self.assertEqual(echo.admission, "single, asynchronous; any")
        self.assertEqual([p.directions for p in swap.params],
                         [{"in", "out"}, {"in"}, {"out", "retval"}])
        shade, level, old = tune.params
        self.assertTrue(shade.is_in and not shade.is_out)  # no attribute: input
        self.assertEqual(level.default, "-1")
        self.assertTrue(level.optional and old.optional and old.is_out)
        self.assertFalse(probe.source)
        self.assertTrue(self.model.interface("IProbeEvents").source)
        self.assertEqual(self.model.library.coclass, "Thing")

    def test_errors_name_the_line(self):
        cases = {
            "unknown type": SMALL.replace("[in] long count", "[in] Widget count"),
            "pointer": SMALL.replace("[out] BSTR* copy", "[out] BSTR copy"),
            "declared twice": SMALL.replace("HRESULT Swap(", "HRESULT Echo("),
            "HRESULT": SMALL.replace("HRESULT Tune(", "void Tune("),
            "unexpected end": SMALL[: SMALL.index("interface IProbeEvents")],
        }
        for what, text in cases.items():
            with self.subTest(what=what):
                with self.assertRaises(idlparse.IdlError) as caught:
                    idlparse.parse(text, "small.idl")
                self.assertIn("small.idl", str(caught.exception))

    def test_admission_texts(self):
        self.assertEqual(admission("none", "x"), (False, 0, False, 0))
        self.assertEqual(admission("single, asynchronous; any", "x"), (True, 1, True, 255))
        self.assertEqual(admission("shared; idle", "x"), (True, 2, False, 203))
        self.assertEqual(admission("exclusive; ready", "x"), (True, 0, False, 193))
        self.assertEqual(admission("shared; board error", "x"), (True, 2, False, 2))
        self.assertEqual(admission("shared; e-stop", "x"), (True, 2, False, 32))
        for bad in ("shared", "sometimes; any", "shared; never", "shared, quickly; any"):
            with self.subTest(bad=bad):
                with self.assertRaises(idlparse.IdlError):
                    admission(bad, "x")


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        path = os.path.join(self.folder.name, "small.idl")
        with open(path, "w", encoding="utf-8") as f:
            f.write(SMALL)
        self.files = idlgen.generate(path, self.folder.name)
        self.out = os.path.join(self.folder.name, "Probe")

    def tearDown(self):
        self.folder.cleanup()

    def read(self, name):
        with open(os.path.join(self.out, name), encoding="utf-8") as f:
            return f.read()

    def test_lists_what_it_writes(self):
        listed = idlgen.outputs(os.path.join(self.folder.name, "small.idl"))
        self.assertEqual(sorted("Probe/" + f for f in self.files), listed)
        for name in self.files:
            self.assertTrue(os.path.exists(os.path.join(self.out, name)), name)

    def test_interface_declarations(self):
        text = self.read("ProbeInterfaces.h")
        self.assertIn("virtual HRESULT Echo(const kyv::com::Bstr& text, kyv::com::Bstr* copy) = 0;",
                      text)
        self.assertIn("virtual HRESULT Swap(kyv::com::Variant* values, std::int32_t count, "
                      "VARIANT_BOOL* done) = 0;", text)
        # Trailing optional parameters get client-side defaults.
        self.assertIn("virtual HRESULT Tune(::Shade shade, std::int32_t level = "
                      "static_cast<std::int32_t>(-1), std::int32_t* old = nullptr) = 0;", text)
        self.assertIn('kBusName = "Probe.IProbe"', text)

    def test_types(self):
        text = self.read("ProbeTypes.h")
        self.assertIn("moodNegative = -128,", text)
        self.assertIn("using Shade = tagShade;", text)
        self.assertIn("::Mood mood{};", text)

    def test_introspection(self):
        root = ET.fromstring(self.read("Probe.xml").split("\n", 2)[2])
        probe = root.find("interface[@name='Probe.IProbe']")
        swap = probe.find("method[@name='Swap']")
        args = [(a.get("name"), a.get("type"), a.get("direction")) for a in swap]
        self.assertEqual(args, [("values", "v", "in"), ("count", "i", "in"),
                                ("hresult", "i", "out"), ("values", "v", "out"),
                                ("done", "n", "out")])
        ping = root.find("interface[@name='Probe.IProbeEvents']/signal[@name='Ping']")
        self.assertEqual([(a.get("name"), a.get("type")) for a in ping], [("count", "i")])

    def test_admission_table(self):
        text = self.read("ProbeAdmission.cpp")
        self.assertIn('{"IProbe", "Echo", true, kAdmitSingle, true, 255},', text)
        self.assertIn('{"IProbe", "Tune", false, kAdmitExclusive, false, 0},', text)
        self.assertNotIn("Ping", text)

    def test_recording_forwarding_and_sink_bases(self):
        text = self.read("ProbeRecording.h")
        # Inputs as variants in order, [in,out] both ways, outputs stored by type.
        self.assertIn('call.In("values", values ? *values : kyv::com::Variant());', text)
        self.assertIn('call.In("count", kyv::com::Variant::I4(static_cast<std::int32_t>(count)));',
                      text)
        self.assertIn('call.StoreVariant("values", values);', text)
        self.assertIn('call.StoreBool("done", done);', text)
        self.assertIn('call.StoreI4("old", old);', text)
        self.assertIn("class IProbeRecording : public ::IProbe", text)
        self.assertNotIn("IProbeEventsRecording", text)
        self.assertNotIn("Forward", text)
        # Events: forwarded with their inputs, answered locally.
        text = self.read("ProbeEventBases.h")
        self.assertIn("Forward([count](::IProbeEvents& sink) {", text)
        self.assertIn("sink.Ping(count, &answer);", text)
        self.assertIn("class IProbeEventsSink : public ::IProbeEvents", text)

    def test_unchanged_files_are_not_rewritten(self):
        path = os.path.join(self.out, "ProbeTypes.h")
        os.utime(path, (1, 1))
        idlgen.generate(os.path.join(self.folder.name, "small.idl"), self.folder.name)
        self.assertEqual(os.path.getmtime(path), 1)


class OperationsRulesTest(unittest.TestCase):
    def setUp(self):
        self.model = idlparse.parse(WIDE, "wide.idl")

    def test_rules_are_read(self):
        rules = operations_rules.parse(OPERATIONS, self.model, "probe.operations")
        probe = self.model.interface("IProbe")
        start = probe.methods[3]
        self.assertEqual(rules.place(probe), 3)
        self.assertTrue(rules.method_has(probe, probe.methods[0], "engine-object"))
        self.assertEqual(rules.parameter_rules(probe, start, start.params[2]), {"out-only"})
        self.assertEqual(rules.parameter_rules(probe, start, start.params[0]), set())

    def test_mistakes_name_the_line(self):
        cases = {
            "unknown interface": "IProbeEvents place 1",
            "unknown method": "IProbe.Nothing engine-object",
            "unknown parameter": "IProbe.Swap.nothing int-list",
            "unknown method rule": "IProbe.Swap sometimes",
            "unknown parameter rule": "IProbe.Swap.values float-list",
            "rule missing": "IProbe.Swap",
            "list of a text": "IProbe.Echo.text text-list",
            "two lists": "IProbe.Swap.values int-list text-list",
            "any-non-zero of an output": "IProbe.Swap.done any-non-zero",
            "out-only of an input": "IProbe.Swap.count out-only",
            "in-only and out-only": "IProbe.Start.name in-only out-only",
            "list-required without a list": "IProbe.Swap.count list-required",
            "admits-in-body of an asynchronous method": "IProbe.Start admits-in-body",
            "admits-in-body without admission": "IProbe.Tune admits-in-body",
            "the reserved place": "IProbe place 4",
            "a place beyond the control object's": "IProbe place 17",
            "a place given twice": "IProbe place 5",
        }
        for what, line in cases.items():
            with self.subTest(what=what):
                with self.assertRaises(idlparse.IdlError) as caught:
                    operations_rules.parse(OPERATIONS + line + "\n", self.model, "probe.operations")
                self.assertIn("probe.operations:11", str(caught.exception))

    def test_every_interface_needs_a_place(self):
        with self.assertRaises(idlparse.IdlError) as caught:
            operations_rules.parse(OPERATIONS.replace("IProbe place 3", ""), self.model, "p")
        self.assertIn("IProbe has no place", str(caught.exception))


class OperationsGeneratorTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.idl = os.path.join(self.folder.name, "wide.idl")
        self.rules = os.path.join(self.folder.name, "probe.operations")
        with open(self.idl, "w", encoding="utf-8") as f:
            f.write(WIDE)
        with open(self.rules, "w", encoding="utf-8") as f:
            f.write(OPERATIONS)
        self.files = idlgen.generate(self.idl, self.folder.name, self.rules)
        self.operations = self.read("IProbeOperations.h")
        self.forwarding = self.read("ProbeForwarding_IProbe.cpp")

    def tearDown(self):
        self.folder.cleanup()

    def read(self, name):
        with open(os.path.join(self.folder.name, "Probe", name), encoding="utf-8") as f:
            return f.read()

    def test_lists_what_it_writes(self):
        self.assertEqual(self.files, ["IProbeOperations.h", "ProbeForwarders.h",
                                      "ProbeForwarding_IProbe.cpp"])
        self.assertEqual(idlgen.outputs(self.idl, self.rules),
                         ["Probe/" + f for f in self.files])
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            self.assertEqual(
                idlgen.main(["idlgen", "--list", "--operations", self.rules, self.idl]), 0)
        self.assertEqual(printed.getvalue().strip(), ";".join("Probe/" + f for f in self.files))

    def test_operations_take_the_engines_types(self):
        text = self.operations
        self.assertIn("static constexpr int kPlace = 3;", text)
        # Lists, texts and flags as the engine holds them; every output a
        # pointer; an asynchronous method is handed its admission.
        self.assertIn("virtual int Swap(std::vector<std::int32_t>* values, int count, "
                      "bool* done);", text)
        self.assertIn("virtual int Tune(int shade, int level, int* old);", text)
        self.assertIn("virtual int Start(bool fast, bool any, std::string* name, "
                      "const std::string& label, std::vector<std::string>* names, "
                      "const std::vector<std::int32_t>& counts, int* requestId, "
                      "CRequestGuard& admission);", text)
        self.assertIn("virtual int Report(double scale, double* total, int* rounds, "
                      "CRequestGuard& admission);", text)
        # The engine object's own method has no operation and never a body.
        self.assertNotIn("virtual int Echo", text)
        self.assertIn("false, // answered by the engine object", text)
        self.assertIn("GivesBody<IProbeOperations, decltype(&Implementation::Swap), "
                      "decltype(&IProbeOperations::Swap)>(),", text)

    def test_calls_run_in_the_request_frame_of_their_admission(self):
        text = self.forwarding
        self.assertIn("return CallAdmitted(object_, Method::Swap, kDefinitionFile,", text)
        self.assertIn("return CallWithoutRequest(object_, Method::Tune, kDefinitionFile,", text)
        self.assertIn("return CallWithAdmission(object_, Method::Start, kDefinitionFile,", text)
        self.assertIn("return CallWithAdmission(object_, Method::Report, kDefinitionFile,", text)
        self.assertIn('throw std::logic_error("IProbe::Swap has no body");', text)

    def test_forwarders_convert_by_kind_of_parameter(self):
        text = self.forwarding
        for line in (
            # Only -1 is true, unless any non-zero value is.
            "IProbeCalls(object).Start(convert::IsTrue(fast), convert::NonZeroIsTrue(any), "
            "&a_name, a_label, &a_names, a_counts, &a_requestId);",
            # out-only: not read; in-only: not written; an [in,out] list is
            # filled from empty; a request id not written stays -1.
            "std::string a_name;",
            "const std::string a_label = convert::Text(label);",
            "std::vector<std::string> a_names;",
            "const std::vector<std::int32_t> a_counts = convert::Ints(counts);",
            "int a_requestId = -1;",
            "convert::StoreText(name, a_name);",
            "convert::StoreTexts(names, a_names);",
            "convert::StoreValue(requestId, a_requestId);",
            # Other outputs start at zero, [in,out] values at what came in.
            "double a_total = 0.0;",
            "int a_rounds = rounds ? static_cast<int>(*rounds) : 0;",
            "bool a_done = false;",
            "convert::StoreBool(done, a_done);",
            "convert::StoreInts(values, a_values);",
            'LeaseImplementation(IProbeOperations::kPlace), Method::Swap,',
            '[&] { return Refuse(kName, "Swap"); },',
        ):
            with self.subTest(line=line):
                self.assertIn(line, text)
        self.assertNotIn("StoreText(label", text)
        # A list the method cannot do without is checked before anything is
        # read; a method that answers its code hands it on.
        self.assertIn("if (!convert::HoldsInts(counts))\n                return E_INVALIDARG;",
                      text)
        self.assertIn("const std::optional<int> code = IProbeCalls(object).Report(", text)
        self.assertIn("return static_cast<HRESULT>(code.value_or(0));", text)
        # The engine object answers Echo: its forwarder stays abstract.
        header = self.read("ProbeForwarders.h")
        self.assertIn("class IProbeForwarder : public ::IProbe", header)
        self.assertNotIn("Echo", header)


if __name__ == "__main__":
    unittest.main()
