#!/usr/bin/env python3
"""Shows that check_idl.py notices the slips it is there for.

Usage: check_idl_detects.py <path to Veskor.idl>

Each case changes the real file in memory in one small way; the checker must
report a problem (or refuse to parse) for every one of them, and none for the
file as it stands.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_idl  # noqa: E402


def drop_method(text, name):
    """Removes one method: its attribute line and its declaration."""
    pattern = re.compile(r"\n    \[id\([^\n]*\]\n    HRESULT " + name + r"\(.*?\);", re.DOTALL)
    out, n = pattern.subn("", text, count=1)
    assert n == 1, name
    return out


def swap_methods(text, first, second):
    """Swaps two adjacent methods, each with its attribute line."""
    pattern = re.compile(r"(    \[[^\n]*\]\n    HRESULT " + first + r"\(.*?\);\n)"
                         r"(    \[[^\n]*\]\n    HRESULT " + second + r"\(.*?\);\n)", re.DOTALL)
    out, n = pattern.subn(r"\2\1", text, count=1)
    assert n == 1, (first, second)
    return out


def replace_once(old, new):
    def mutate(text):
        assert text.count(old) >= 1, old
        return text.replace(old, new, 1)
    return mutate


CASES = [
    ("a method dropped", lambda t: drop_method(t, "GetPanels")),
    ("an event dropped", lambda t: drop_method(t, "EvKill")),
    ("two methods out of vtable order", lambda t: swap_methods(t, "GetViewCount", "GotoNextView")),
    ("InitialiseKT4 without member id 1",
     replace_once('[id(1), helpstring("method InitialiseKT4")', '[id(0x60010000), helpstring("method InitialiseKT4")')),
    ("a misspelt parameter type", replace_once("[in] BlockSkipMode BlockSkipMode", "[in] BlockSkipMod BlockSkipMode")),
    ("an unknown admission state", replace_once('admission("shared; board error")', 'admission("shared; broken")')),
    ("an unknown admission kind", replace_once('admission("single; idle")', 'admission("singular; idle")')),
    ("a method without admission", replace_once(', admission("none")]\n    HRESULT ReleaseKT4', ']\n    HRESULT ReleaseKT4')),
    ("an [out] parameter that is no pointer", replace_once("[out] int* requestId", "[out] int requestId")),
    ("retval before the last parameter",
     replace_once("[in] BSTR eventDetails, [out, retval] BSTR* response",
                  "[out, retval] BSTR* response, [in] BSTR eventDetails")),
    ("a default value without optional",
     replace_once("[in, optional, defaultvalue(-1)] int numErrorsToDisplay", "[in, defaultvalue(-1)] int numErrorsToDisplay")),
    ("a constant dropped", replace_once("    kyvTimesTwo = 2,\n", "")),
    ("a constant declared twice", replace_once("kyvAutomatic = 1", "kyvManual = 1")),
    ("kyvWaitingForInput stored as 128", replace_once("kyvWaitingForInput = -128", "kyvWaitingForInput = 128")),
    ("an enumeration that is not 32-bit", replace_once(", v1_enum]\nenum Rail", "]\nenum Rail")),
    ("record fields out of order",
     replace_once("    BSTR name;\n    BSTR keyLetters;", "    BSTR keyLetters;\n    BSTR name;")),
    ("the alias removed", replace_once("typedef enum tagKyvColour KyvColour;", "")),
    ("an interface left out of the coclass", replace_once("        interface IImages;\n", "")),
    ("the event interface not a source", replace_once("[default, source] interface IEventSet;", "interface IEventSet;")),
    ("two interfaces with one IID",
     replace_once("uuid(32F48C10-0674-11D4-AFC1-00B0D0165D61)", "uuid(9765B8F0-CF6E-11D3-B34B-00104B4F5733)")),
    ("an unterminated declaration", replace_once("HRESULT SaveView();", "HRESULT SaveView()")),
]


def problems_of(text):
    try:
        return check_idl.check(check_idl.parse(text))
    except (check_idl.ParseError, ValueError) as e:
        return [f"cannot parse: {e}"]


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        original = f.read()
    failures = []
    baseline = problems_of(original)
    if baseline:
        failures.append(f"the file itself: {baseline}")
    for label, mutate in CASES:
        if not problems_of(mutate(original)):
            failures.append(f"not noticed: {label}")
    for failure in failures:
        print(failure)
    if not failures:
        print(f"ok: {len(CASES)} slips noticed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
