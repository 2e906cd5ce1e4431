#!/usr/bin/env python3
"""Checks the engine's interface definition file against the client contract.

Usage: check_idl.py <path to Veskor.idl>

Reads the file with a small parser of its own (the MIDL subset the file uses)
and verifies what a slip of the pen would break: the number of methods per
interface and of events, enumerations, constants, records and the alias,
member ids in vtable order, the admission attribute of every method, that
every parameter type is known and every direction is sound, and that the
coclass names exactly the declared interfaces. Prints every problem found and
exits 1 when there is one.
"""

import re
import sys

EXPECTED_METHODS = {
    "IKT4": 23,
    "IBoard": 30,
    "IActionOnFailure": 18,
    "IView": 11,
    "IDisplay": 20,
    "IFiducial": 18,
    "IStage": 15,
    "IDatabase": 100,
    "IOptions": 25,
    "IInspect": 48,
    "ICalibration": 84,
    "IAlgorithm": 13,
    "IColour": 12,
    "IImages": 4,
    "ICad": 7,
    "ILightingController": 16,
}
EXPECTED_TOTAL_METHODS = 444
EVENT_INTERFACE = "IEventSet"
EXPECTED_EVENTS = 17
EXPECTED_ENUMS = 41
EXPECTED_CONSTANTS = 342
EXPECTED_ALIASES = {"KyvColour"}
# Field order is the marshalled layout, so it is part of the contract.
EXPECTED_RECORDS = {
    "sAlgorithm": ["name", "keyLetters", "helpResourceId"],
    "SAlgorithmProperty": ["name", "type", "readOnly", "resourceId", "category", "extra"],
    "SCOMDualFileParams": ["sFirstPLXFile", "sSecondPLXFile", "mode", "BlockSkipCount"],
}
COCLASS = "KT4"
FIRST_MEMID = 0x60010000
BASE_TYPES = {"long", "int", "short", "float", "double", "BSTR", "VARIANT",
              "VARIANT_BOOL", "unsigned char"}
ADMISSION = re.compile(
    r"^(none|(exclusive|single|shared)(, asynchronous)?; "
    r"(any|idle|ready|waiting|board error|e-stop))$")
DIRECTION_ATTRS = {"in", "out", "retval", "optional"}

TOKEN = re.compile(r"""
    (?P<ws>\s+|//[^\n]*|/\*.*?\*/)
  | (?P<str>"(?:[^"\\]|\\.)*")
  | (?P<uuid>[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})
  | (?P<num>-?(?:0[xX][0-9a-fA-F]+|\d+(?:\.\d+)?))
  | (?P<id>[A-Za-z_]\w*)
  | (?P<punct>[\[\](){},;:*=])
""", re.VERBOSE | re.DOTALL)


class ParseError(Exception):
    pass


def tokenize(text):
    tokens, pos = [], 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            line = text.count("\n", 0, pos) + 1
            raise ParseError(f"line {line}: unexpected character {text[pos]!r}")
        if m.lastgroup != "ws":
            tokens.append(m.group())
        pos = m.end()
    return tokens


class Parser:
    def __init__(self, tokens):
        self.t, self.i = tokens, 0

    def peek(self, k=0):
        return self.t[self.i + k] if self.i + k < len(self.t) else None

    def take(self, expected=None):
        tok = self.peek()
        if tok is None or (expected is not None and tok != expected):
            raise ParseError(f"token {self.i}: expected {expected!r}, found {tok!r}")
        self.i += 1
        return tok

    def attributes(self):
        """[a, b(x, y), c] -> {"a": None, "b": "x, y", ...}, in order."""
        attrs = {}
        if self.peek() != "[":
            return attrs
        self.take("[")
        while True:
            name = self.take()
            value = None
            if self.peek() == "(":
                self.take("(")
                parts, depth = [], 1
                while True:
                    tok = self.take()
                    depth += {"(": 1, ")": -1}.get(tok, 0)
                    if depth == 0:
                        break
                    parts.append(tok)
                value = " ".join(parts)
            if name in attrs:
                raise ParseError(f"attribute {name} given twice")
            attrs[name] = value
            if self.take() == "]":
                return attrs

    def body_until(self, closing):
        out = []
        while self.peek() != closing:
            out.append(self.take())
        self.take(closing)
        return out


def unquote(value):
    return value[1:-1] if value and value.startswith('"') else value


def parse_param(tokens):
    p = Parser(tokens)
    attrs = p.attributes()
    rest = tokens[p.i:]
    if len(rest) < 2:
        raise ParseError(f"parameter without type or name: {' '.join(tokens)}")
    return {"attrs": attrs, "type": " ".join(rest[:-1]).replace(" *", "*"), "name": rest[-1]}


def parse_method(p):
    attrs = p.attributes()
    ret = p.take()
    name = p.take()
    p.take("(")
    params, current, depth = [], [], 0
    while True:
        tok = p.take()
        if tok in ("(", "["):
            depth += 1
        elif tok in (")", "]"):
            if depth == 0:
                break
            depth -= 1
        if tok == "," and depth == 0:
            params.append(current)
            current = []
        else:
            current.append(tok)
    if current:
        params.append(current)
    p.take(";")
    return {"attrs": attrs, "returns": ret, "name": name,
            "params": [parse_param(x) for x in params]}


def parse(text):
    p = Parser(tokenize(text))
    model = {"enums": {}, "records": {}, "aliases": {}, "interfaces": {},
             "library": None}
    while p.peek() is not None:
        if p.peek() == "import":
            p.take(), p.take(), p.take(";")
        elif p.peek() == "typedef":
            p.take()
            attrs = p.attributes()
            kind, tag = p.take(), p.take()
            if kind not in ("enum", "struct"):
                raise ParseError(f"typedef of {kind}")
            if p.peek() != "{":
                model["aliases"][p.take()] = (kind, tag)
                p.take(";")
                continue
            p.take("{")
            body = p.body_until("}")
            p.take(tag), p.take(";")
            if kind == "enum":
                model["enums"][tag] = {"attrs": attrs, "constants": enum_constants(body)}
            else:
                fields = [f for f in " ".join(body).split(";") if f.strip()]
                model["records"][tag] = {
                    "attrs": attrs,
                    "fields": [(" ".join(f.split()[:-1]), f.split()[-1]) for f in fields]}
        else:
            attrs = p.attributes()
            kind = p.take()
            if kind == "interface":
                name = p.take()
                p.take(":")
                base = p.take()
                p.take("{")
                methods = []
                while p.peek() != "}":
                    methods.append(parse_method(p))
                p.take("}"), p.take(";")
                model["interfaces"][name] = {"attrs": attrs, "base": base, "methods": methods}
            elif kind == "library":
                model["library"] = {"attrs": attrs, "name": p.take(),
                                    "coclasses": parse_library_body(p)}
            else:
                raise ParseError(f"unexpected {kind!r}")
    return model


def enum_constants(body):
    constants, p = [], Parser(body + [","])
    while p.peek() is not None:
        attrs = p.attributes()
        name = p.take()
        p.take("=")
        constants.append((name, int(p.take(), 0), attrs))
        p.take(",")
    return constants


def parse_library_body(p):
    p.take("{")
    coclasses = {}
    while p.peek() != "}":
        if p.peek() == "importlib":
            p.take(), p.take("("), p.take(), p.take(")"), p.take(";")
            continue
        attrs = p.attributes()
        p.take("coclass")
        name = p.take()
        p.take("{")
        members = []
        while p.peek() != "}":
            member_attrs = p.attributes()
            p.take("interface")
            members.append((p.take(), member_attrs))
            p.take(";")
        p.take("}"), p.take(";")
        coclasses[name] = {"attrs": attrs, "members": members}
    p.take("}"), p.take(";")
    return coclasses


def check(model):
    problems = []
    fail = problems.append
    enums, records, aliases = model["enums"], model["records"], model["aliases"]
    interfaces = model["interfaces"]

    # Types and values.
    if len(enums) != EXPECTED_ENUMS:
        fail(f"{len(enums)} enumerations, expected {EXPECTED_ENUMS}")
    constants = [c for e in enums.values() for c in e["constants"]]
    if len(constants) != EXPECTED_CONSTANTS:
        fail(f"{len(constants)} enumeration constants, expected {EXPECTED_CONSTANTS}")
    seen = set()
    for name, _, _ in constants:
        if name in seen:
            fail(f"constant {name} declared twice")
        seen.add(name)
    for ename, e in enums.items():
        if "v1_enum" not in e["attrs"]:
            fail(f"enum {ename} is not 32-bit (v1_enum)")
    values = {n: v for n, v, _ in constants}
    if values.get("kyvWaitingForInput") != -128:
        fail("kyvWaitingForInput must be -128")
    for ename, gap in (("StartupError", 7), ("Errors", 8)):
        if gap in [v for _, v, _ in enums.get(ename, {"constants": []})["constants"]]:
            fail(f"{ename} must have no constant {gap}")
    if set(aliases) != EXPECTED_ALIASES:
        fail(f"aliases {sorted(aliases)}, expected {sorted(EXPECTED_ALIASES)}")
    for alias, (kind, tag) in aliases.items():
        if kind != "enum" or tag not in enums:
            fail(f"alias {alias} names no declared enumeration")
    for rname, fields in EXPECTED_RECORDS.items():
        got = [f for _, f in records.get(rname, {"fields": []})["fields"]]
        if got != fields:
            fail(f"record {rname} has fields {got}, expected {fields}")
    if set(records) != set(EXPECTED_RECORDS):
        fail(f"records {sorted(records)}, expected {sorted(EXPECTED_RECORDS)}")
    known = BASE_TYPES | set(enums) | set(records) | set(aliases)
    for rname, r in records.items():
        for ftype, fname in r["fields"]:
            if ftype not in known:
                fail(f"record {rname}.{fname}: unknown type {ftype}")

    # Interfaces.
    expected_ifaces = set(EXPECTED_METHODS) | {EVENT_INTERFACE}
    if set(interfaces) != expected_ifaces:
        fail(f"interfaces {sorted(interfaces)}, expected {sorted(expected_ifaces)}")
    for iname, count in EXPECTED_METHODS.items():
        got = len(interfaces.get(iname, {"methods": []})["methods"])
        if got != count:
            fail(f"{iname} has {got} methods, expected {count}")
    total = sum(len(i["methods"]) for n, i in interfaces.items() if n != EVENT_INTERFACE)
    if total != EXPECTED_TOTAL_METHODS:
        fail(f"{total} methods in all, expected {EXPECTED_TOTAL_METHODS}")
    events = interfaces.get(EVENT_INTERFACE, {"methods": []})["methods"]
    if len(events) != EXPECTED_EVENTS:
        fail(f"{EVENT_INTERFACE} has {len(events)} events, expected {EXPECTED_EVENTS}")

    iids = {}
    for iname, iface in interfaces.items():
        attrs = iface["attrs"]
        for needed in ("object", "uuid", "helpstring", "oleautomation"):
            if needed not in attrs:
                fail(f"{iname}: attribute {needed} missing")
        if iface["base"] != "IUnknown":
            fail(f"{iname} derives from {iface['base']}, expected IUnknown")
        iid = (attrs.get("uuid") or "").upper()
        if iid in iids:
            fail(f"{iname} and {iids[iid]} share the IID {iid}")
        iids[iid] = iname
        names = set()
        for index, method in enumerate(iface["methods"]):
            problems += check_method(iname, index, method, known)
            if method["name"] in names:
                fail(f"{iname}::{method['name']} declared twice")
            names.add(method["name"])

    # Library and coclass.
    lib = model["library"]
    if not lib or COCLASS not in lib["coclasses"]:
        fail(f"library with coclass {COCLASS} missing")
    else:
        members = lib["coclasses"][COCLASS]["members"]
        if [m for m, _ in members] != list(dict.fromkeys(m for m, _ in members)):
            fail(f"coclass {COCLASS} names an interface twice")
        if {m for m, _ in members} != set(interfaces):
            fail(f"coclass {COCLASS} names {sorted(m for m, _ in members)}, "
                 f"declared are {sorted(interfaces)}")
        flags = {m: set(a) for m, a in members}
        if flags.get("IKT4") != {"default"}:
            fail("IKT4 must be the default interface of the coclass")
        if flags.get(EVENT_INTERFACE) != {"default", "source"}:
            fail(f"{EVENT_INTERFACE} must be the default source of the coclass")
    return problems


def check_method(iname, index, method, known):
    problems = []
    where = f"{iname}::{method['name']}"
    attrs = method["attrs"]
    if method["returns"] != "HRESULT":
        problems.append(f"{where} returns {method['returns']}, expected HRESULT")
    expected_id = 1 if method["name"] == "InitialiseKT4" else FIRST_MEMID + index
    if int(attrs.get("id") or "0", 0) != expected_id:
        problems.append(f"{where}: id({attrs.get('id')}), expected {expected_id:#x}")
    if not unquote(attrs.get("helpstring")):
        problems.append(f"{where}: helpstring missing")
    admission = attrs.get("admission")
    if iname == EVENT_INTERFACE:
        if admission is not None:
            problems.append(f"{where}: an event takes no admission")
    elif admission is None or not ADMISSION.match(unquote(admission)):
        problems.append(f"{where}: admission {admission} is not 'kind[, asynchronous]; states' or 'none'")
    params = method["params"]
    for pos, param in enumerate(params):
        pwhere = f"{where}({param['name']})"
        pattrs = param["attrs"]
        base = param["type"].rstrip("*")
        if base not in known:
            problems.append(f"{pwhere}: unknown type {param['type']}")
        extra = set(pattrs) - DIRECTION_ATTRS - {"defaultvalue"}
        if extra:
            problems.append(f"{pwhere}: unexpected attributes {sorted(extra)}")
        if "out" in pattrs and not param["type"].endswith("*"):
            problems.append(f"{pwhere}: an [out] parameter must be a pointer")
        if "retval" in pattrs and ("out" not in pattrs or pos != len(params) - 1):
            problems.append(f"{pwhere}: retval must be the last parameter and [out]")
        if "defaultvalue" in pattrs and "optional" not in pattrs:
            problems.append(f"{pwhere}: a default value needs [optional]")
        if pattrs and not {"in", "out"} & set(pattrs):
            problems.append(f"{pwhere}: attributes without a direction")
    names = [p["name"] for p in params]
    if len(names) != len(set(names)):
        problems.append(f"{where}: parameter names repeat")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        text = f.read()
    try:
        model = parse(text)
    except ParseError as e:
        print(f"{argv[1]}: cannot parse: {e}")
        return 1
    problems = check(model)
    for problem in problems:
        print(f"{argv[1]}: {problem}")
    if problems:
        return 1
    counts = ", ".join(f"{n} {len(i['methods'])}" for n, i in model["interfaces"].items())
    print(f"ok: {counts}; {len(model['enums'])} enumerations, "
          f"{len(model['records'])} records, {len(model['aliases'])} alias")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
