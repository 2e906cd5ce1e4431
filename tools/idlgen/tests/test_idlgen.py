#!/usr/bin/env python3
"""Tests of the definition-file reader and the generator on a small file."""

import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import idlgen  # noqa: E402
import idlparse  # noqa: E402
from cxxtypes import admission  # noqa: E402

with open(os.path.join(HERE, "small.idl"), encoding="utf-8") as f:
    SMALL = f.read()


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


if __name__ == "__main__":
    unittest.main()
