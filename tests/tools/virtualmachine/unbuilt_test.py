"""The probe of the methods not built, on canned introspection and busctl
answers, without an engine."""

import unittest

import unbuilt

INTROSPECTION = """<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
 <interface name="org.freedesktop.DBus.Peer"><method name="Ping"/></interface>
 <interface name="Veskor.IKT4">
  <method name="GetVersion"><arg type="i" direction="out"/></method>
 </interface>
 <interface name="Veskor.IOptions">
  <method name="GeneralLog">
   <arg name="FunctionName" type="s" direction="in"/>
   <arg name="iIndentIncrement" type="i" direction="in"/>
   <arg name="UserString" type="s" direction="in"/>
   <arg type="i" direction="out"/>
  </method>
  <method name="IsLogEnabled"><arg type="i" direction="out"/><arg type="n" direction="out"/></method>
 </interface>
 <interface name="Veskor.IStage">
  <method name="SetAccelerations">
   <arg type="d" direction="in"/><arg type="d" direction="in"/><arg type="i" direction="out"/>
  </method>
  <method name="GetProXMLValues"><arg type="v" direction="in"/><arg type="v" direction="in"/></method>
 </interface>
 <interface name="Veskor.ISession"><method name="Attach"/></interface>
</node>"""


class Introspection(unittest.TestCase):
    def test_every_interface_but_the_engine_objects_own_by_default(self):
        methods = unbuilt.methods_of(INTROSPECTION)
        self.assertEqual(methods, [
            ("Veskor.IOptions", "GeneralLog", "sis"),
            ("Veskor.IOptions", "IsLogEnabled", ""),
            ("Veskor.IStage", "SetAccelerations", "dd"),
            ("Veskor.IStage", "GetProXMLValues", "vv"),
        ])

    def test_only_the_named_interfaces(self):
        methods = unbuilt.methods_of(INTROSPECTION, ["Veskor.IStage"])
        self.assertEqual([m[1] for m in methods], ["SetAccelerations", "GetProXMLValues"])


class NeutralArguments(unittest.TestCase):
    def test_a_neutral_value_per_signature_letter(self):
        cases = [
            ("i", ["0"]), ("n", ["0"]), ("d", ["0"]), ("y", ["0"]), ("b", ["false"]),
            ("s", [""]), ("v", ["g", ""]), ("ai", ["0"]), ("as", ["0"]), ("a(is)", ["0"]),
            ("(isv)", ["0", "", "g", ""]), ("sinvd", ["", "0", "0", "g", "", "0"]), ("", []),
        ]
        for signature, words in cases:
            with self.subTest(signature=signature):
                self.assertEqual(unbuilt.neutral_arguments(signature), words)


class Answers(unittest.TestCase):
    def test_only_e_notimpl_is_listed_and_bus_errors_apart(self):
        canned = {
            "A": (0, "i -2147467263\n", ""),
            "B": (0, "i 0\n", ""),
            "C": (0, "in -2147467259 0\n", ""),  # E_FAIL: not listed
            "D": (1, "", "Call failed: No such method\n"),
            "E": None,  # time-out
            "F": (0, "id -2147467263 0\n", ""),
        }

        def caller(interface, method, signature):
            answer = canned[method]
            if answer is None:
                return unbuilt.classify(None, "", "", timed_out=True)
            return unbuilt.classify(*answer)

        methods = [("Veskor.IX", name, "") for name in sorted(canned)]
        lines, count = unbuilt.probe(methods, caller)
        self.assertEqual(count, 2)
        self.assertEqual(lines, [
            "Veskor.IX.A",
            "Veskor.IX.F",
            "bus error: Veskor.IX.D: Call failed: No such method",
            "bus error: Veskor.IX.E: no answer (time-out)",
            "2 of 6 methods answer E_NOTIMPL",
        ])


if __name__ == "__main__":
    unittest.main()
