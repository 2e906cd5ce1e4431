#!/usr/bin/env python3
"""Generates the engine's bus layer from its interface definition file.

    idlgen.py INPUT.idl OUTPUT_FOLDER
    idlgen.py --list INPUT.idl      (the files it writes, ;-separated)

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
A file is rewritten only when its content changes.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import idlparse  # noqa: E402
import emit_cpp  # noqa: E402
import emit_bus  # noqa: E402
import emit_recording  # noqa: E402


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


def generate(idl_path, out_root):
    with open(idl_path, encoding="utf-8") as f:
        model = idlparse.parse(f.read(), idl_path)
    lib = model.library.name
    if not lib:
        raise idlparse.IdlError(f"{idl_path}: no library declared")
    out = os.path.join(out_root, lib)
    os.makedirs(out, exist_ok=True)
    files = {}
    files.update(emit_cpp.emit(model))
    files.update(emit_bus.emit(model))
    files.update(emit_recording.emit(model))
    for name, text in files.items():
        write_if_changed(os.path.join(out, name), text)
    return sorted(files)


def outputs(idl_path):
    """The files generate() writes, relative to the output folder."""
    with open(idl_path, encoding="utf-8") as f:
        model = idlparse.parse(f.read(), idl_path)
    lib = model.library.name
    names = (list(emit_cpp.emit(model)) + list(emit_bus.emit(model)) +
             list(emit_recording.emit(model)))
    return [f"{lib}/{name}" for name in sorted(names)]


def main(argv):
    if len(argv) == 3 and argv[1] == "--list":
        try:
            print(";".join(outputs(argv[2])))
        except idlparse.IdlError as error:
            print(f"idlgen: {error}", file=sys.stderr)
            return 1
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        generate(argv[1], argv[2])
    except idlparse.IdlError as error:
        print(f"idlgen: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
