#!/usr/bin/env python3
"""Generates the engine's bus layer from its interface definition file.

    idlgen.py INPUT.idl OUTPUT_FOLDER
    idlgen.py --list INPUT.idl      (the files it writes, ;-separated)
    idlgen.py --operations RULES INPUT.idl OUTPUT_FOLDER
    idlgen.py --list --operations RULES INPUT.idl

Writes into OUTPUT_FOLDER/<Library>/:
  <Library>Types.h/.cpp       enumerations, aliases, records (with their
                              conversion to and from a variant record)
  <Library>Interfaces.h       the C++ abstract interfaces
  <Library>Admission.h/.cpp   admission table: method -> kind, asynchronous,
                              state mask
  <Library>Server.h, <Library>Server*.cpp
                              bus dispatch of every method, and the emitter
                              of the source interface's signals
  <Library>Proxy.h, <Library>Proxy*.cpp
                              client proxies implementing the interfaces, and
                              the subscription that delivers signals to a sink
  <Library>Recording.h        recording bases of the method interfaces (for
                              scripted stand-ins)
  <Library>EventBases.h       forwarding and sink bases of the source interface
  <Library>.xml               bus introspection data
With --operations (the engine side, from the definition file and the
operations file RULES, see operations_rules.py), instead:
  I<Name>Operations.h         per interface with methods: the operations an
                              implementation object gives bodies, and their
                              calls in the request frame
  <Library>Forwarders.h, <Library>Forwarding_I<Name>.cpp
                              the forwarders that serve each bus interface
                              with those operations
A file is rewritten only when its content changes.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import idlparse  # noqa: E402
import emit_cpp  # noqa: E402
import emit_bus  # noqa: E402
import emit_recording  # noqa: E402
import emit_operations  # noqa: E402
import operations_rules  # noqa: E402


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def _read(idl_path):
    with open(idl_path, encoding="utf-8") as f:
        model = idlparse.parse(f.read(), idl_path)
    if not model.library.name:
        raise idlparse.IdlError(f"{idl_path}: no library declared")
    return model


def _files(model, rules_path):
    """What the bus side (no rules) or the engine side writes: name -> text."""
    if rules_path is None:
        files = {}
        files.update(emit_cpp.emit(model))
        files.update(emit_bus.emit(model))
        files.update(emit_recording.emit(model))
        return files
    with open(rules_path, encoding="utf-8") as f:
        rules = operations_rules.parse(f.read(), model, rules_path)
    return emit_operations.emit(model, rules)


def generate(idl_path, out_root, rules_path=None):
    model = _read(idl_path)
    out = os.path.join(out_root, model.library.name)
    os.makedirs(out, exist_ok=True)
    files = _files(model, rules_path)
    for name, text in files.items():
        write_if_changed(os.path.join(out, name), text)
    return sorted(files)


def outputs(idl_path, rules_path=None):
    """The files generate() writes, relative to the output folder."""
    model = _read(idl_path)
    return [f"{model.library.name}/{name}" for name in sorted(_files(model, rules_path))]


def main(argv):
    args = argv[1:]
    listing = args[:1] == ["--list"]
    if listing:
        args = args[1:]
    rules_path = None
    if args[:1] == ["--operations"] and len(args) > 1:
        rules_path = args[1]
        args = args[2:]
    if len(args) != (1 if listing else 2):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        if listing:
            print(";".join(outputs(args[0], rules_path)))
        else:
            generate(args[0], args[1], rules_path)
    except (idlparse.IdlError, OSError) as error:
        print(f"idlgen: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
