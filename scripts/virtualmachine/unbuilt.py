#!/usr/bin/env python3
"""The methods not built yet: starts the engine on the session bus (the
simulated machine's profile in the environment), calls every method of the
named interfaces once with neutral arguments (0, "", an empty variant)
through busctl, and lists each that answers E_NOTIMPL; bus errors and
time-outs are listed apart. Prints "N of M methods answer E_NOTIMPL" last.
Exits 0; with --none, 1 when any method answers E_NOTIMPL (or the engine
cannot be started)."""

import argparse
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import enginebus
import machine

E_NOTIMPL = -2147467263
# The interfaces of the engine object that are not the object's own
# interfaces: the engine object itself and the client session.
NOT_PROBED = {"Veskor.IKT4", "Veskor.ISession", "Veskor.IEventSet"}
CALL_LIMIT = 60


def methods_of(xml, interfaces=None):
    """(interface, method, input signature) of every method of the named
    interfaces (all Veskor.I* interfaces but NOT_PROBED when none are named),
    from the engine's introspection, in its order."""
    wanted = set(interfaces or [])
    found = []
    for interface in ElementTree.fromstring(xml).iter("interface"):
        name = interface.get("name", "")
        if wanted:
            if name not in wanted:
                continue
        elif not name.startswith("Veskor.I") or name in NOT_PROBED:
            continue
        for method in interface.iter("method"):
            signature = "".join(arg.get("type", "") for arg in method.iter("arg")
                                if arg.get("direction", "in") == "in")
            found.append((name, method.get("name", ""), signature))
    return found


def _complete_type(signature, start):
    """The end of the single complete type that begins at `start`."""
    letter = signature[start]
    if letter == "a":
        return _complete_type(signature, start + 1)
    if letter in "({":
        closing = ")" if letter == "(" else "}"
        position = start + 1
        while signature[position] != closing:
            position = _complete_type(signature, position)
        return position + 1
    return start + 1


def neutral_arguments(signature):
    """busctl's words for a neutral value of each type of the signature: 0
    for numbers, false, "" for texts, an empty variant (a variant holding an
    empty signature), empty arrays, structures field by field."""
    words = []
    position = 0
    while position < len(signature):
        end = _complete_type(signature, position)
        words.extend(_neutral_value(signature[position:end]))
        position = end
    return words


def _neutral_value(single):
    letter = single[0]
    if letter in "ynqiuxtdh":
        return ["0"]
    if letter == "b":
        return ["false"]
    if letter in "sg":
        return [""]
    if letter == "o":
        return ["/"]
    if letter == "v":
        return ["g", ""]
    if letter == "a":
        return ["0"]
    if letter == "(":
        return neutral_arguments(single[1:-1])
    raise ValueError(f"no neutral value of type {single}")


def classify(returncode, stdout, stderr, timed_out=False):
    """("notimpl" | "answer" | "error", detail) of one busctl call."""
    if timed_out:
        return "error", "no answer (time-out)"
    if returncode != 0:
        return "error", (stderr or stdout).strip() or f"busctl exited {returncode}"
    words = stdout.split()
    if len(words) >= 2 and words[0][:1] == "i":
        try:
            code = int(words[1])
        except ValueError:
            return "answer", stdout.strip()
        return ("notimpl" if code == E_NOTIMPL else "answer"), str(code)
    return "answer", stdout.strip()


def call(interface, method, signature, limit=CALL_LIMIT):
    words = ["busctl", "--user", f"--timeout={limit}", "call", enginebus.DEST, enginebus.PATH,
             interface, method]
    if signature:
        words += [signature] + neutral_arguments(signature)
    try:
        done = subprocess.run(words, capture_output=True, text=True, timeout=limit + 10)
    except subprocess.TimeoutExpired:
        return classify(None, "", "", timed_out=True)
    return classify(done.returncode, done.stdout, done.stderr)


def introspection():
    words = ["busctl", "--user", "--xml-interface", "introspect", enginebus.DEST, enginebus.PATH]
    return enginebus._run(words, CALL_LIMIT)


def probe(methods, caller=call):
    """The report's lines and the number of methods that answer E_NOTIMPL."""
    unbuilt = []
    errors = []
    for interface, method, signature in methods:
        kind, detail = caller(interface, method, signature)
        if kind == "notimpl":
            unbuilt.append(f"{interface}.{method}")
        elif kind == "error":
            errors.append(f"bus error: {interface}.{method}: {detail}")
    lines = unbuilt + errors
    lines.append(f"{len(unbuilt)} of {len(methods)} methods answer E_NOTIMPL")
    return lines, len(unbuilt)


def options():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskor", required=True, help="the engine program")
    parser.add_argument("--boardsynth", required=True, help="the board synthesiser")
    parser.add_argument("--board", default=machine.BoardSpec.name)
    parser.add_argument("--none", action="store_true",
                        help="exit 1 when any method answers E_NOTIMPL")
    parser.add_argument("interfaces", nargs="*", help="Veskor.IOptions ... (default: all)")
    return parser.parse_args()


def main():
    arguments = options()
    try:
        machine.synthesise(arguments.boardsynth, machine.BoardSpec(name=arguments.board))
        machine.register(arguments.veskor)
        with machine.EngineSession():
            methods = methods_of(introspection(), arguments.interfaces)
            missing = set(arguments.interfaces) - {m[0] for m in methods}
            if missing:
                raise enginebus.Failure(f"no such interface: {', '.join(sorted(missing))}")
            lines, count = probe(methods)
            enginebus.busctl("GetVersion")
    except (enginebus.Failure, OSError, ValueError, ElementTree.ParseError) as failure:
        print(f"unbuilt-methods failed: {failure}", file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 1 if arguments.none and count > 0 else 0


if __name__ == "__main__":
    sys.exit(main())
