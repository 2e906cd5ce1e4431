"""Reader of the engine's MIDL-style interface definition file.

Accepts the subset the engine's file uses: import statements, enumerations
and records declared with typedef, enumeration aliases, interfaces with
attributed methods (directions, optional parameters, default values, our own
admission attribute), and one library with its coclass.
"""

from dataclasses import dataclass, field
import re


class IdlError(Exception):
    pass


@dataclass
class EnumConstant:
    name: str
    value: int
    help: str = ""


@dataclass
class Enum:
    name: str
    uuid: str
    constants: list


@dataclass
class Alias:
    name: str
    target: str


@dataclass
class TypeRef:
    base: str  # "long", "BSTR", "VARIANT", "unsigned char", an enum or record name
    pointers: int = 0


@dataclass
class Field:
    name: str
    type: TypeRef


@dataclass
class Record:
    name: str
    uuid: str
    fields: list


@dataclass
class Param:
    name: str
    type: TypeRef
    directions: set  # of "in", "out", "retval", "optional"
    default: str = None

    @property
    def is_in(self):
        return "in" in self.directions or "out" not in self.directions

    @property
    def is_out(self):
        return "out" in self.directions

    @property
    def optional(self):
        return "optional" in self.directions


@dataclass
class Method:
    name: str
    memid: int
    help: str
    admission: str
    params: list
    line: int = 0


@dataclass
class Interface:
    name: str
    uuid: str
    help: str
    methods: list
    source: bool = False


@dataclass
class Library:
    name: str = ""
    uuid: str = ""
    version: str = ""
    help: str = ""
    coclass: str = ""
    coclass_uuid: str = ""
    coclass_help: str = ""
    members: list = field(default_factory=list)  # (interface name, [attributes])


@dataclass
class Model:
    enums: list = field(default_factory=list)
    aliases: list = field(default_factory=list)
    records: list = field(default_factory=list)
    interfaces: list = field(default_factory=list)
    library: Library = field(default_factory=Library)

    def enum_names(self):
        names = {e.name for e in self.enums}
        names.update(a.name for a in self.aliases)
        return names

    def record(self, name):
        for r in self.records:
            if r.name == name:
                return r
        return None

    def interface(self, name):
        for i in self.interfaces:
            if i.name == name:
                return i
        return None


_TOKEN = re.compile(
    r'\s+|//[^\n]*|/\*.*?\*/'
    r'|(?P<string>"(?:[^"\\]|\\.)*")'
    r'|(?P<number>-?(?:0[xX][0-9a-fA-F]+|\d+))'
    r'|(?P<ident>[A-Za-z_][A-Za-z0-9_]*)'
    r'|(?P<punct>[\[\](){};:,=*<>.-])',
    re.S,
)


class _Lexer:
    def __init__(self, text, filename):
        self.text = text
        self.filename = filename
        self.pos = 0
        self.tokens = []  # (kind, value, line, start, end)
        line = 1
        pos = 0
        while pos < len(text):
            m = _TOKEN.match(text, pos)
            if not m:
                raise IdlError(f"{filename}:{line}: unexpected character {text[pos]!r}")
            kind = m.lastgroup
            if kind:
                self.tokens.append((kind, m.group(kind), line, m.start(), m.end()))
            line += text.count("\n", pos, m.end())
            pos = m.end()
        self.i = 0

    def peek(self, offset=0):
        j = self.i + offset
        return self.tokens[j] if j < len(self.tokens) else ("eof", "", self.line(), 0, 0)

    def line(self):
        if self.i < len(self.tokens):
            return self.tokens[self.i][2]
        return self.tokens[-1][2] if self.tokens else 1

    def error(self, message):
        raise IdlError(f"{self.filename}:{self.line()}: {message}")

    def next(self):
        tok = self.peek()
        if tok[0] == "eof":
            self.error("unexpected end of file")
        self.i += 1
        return tok

    def at(self, value):
        return self.peek()[1] == value

    def accept(self, value):
        if self.at(value):
            self.i += 1
            return True
        return False

    def expect(self, value):
        tok = self.next()
        if tok[1] != value:
            self.i -= 1
            self.error(f"expected {value!r}, found {tok[1]!r}")
        return tok

    def ident(self):
        tok = self.next()
        if tok[0] != "ident":
            self.i -= 1
            self.error(f"expected a name, found {tok[1]!r}")
        return tok[1]

    def raw_until_close(self, open_char, close_char):
        """The source text up to the bracket that closes the one just read."""
        depth = 1
        start = self.tokens[self.i - 1][4]
        while True:
            tok = self.next()
            if tok[1] == open_char:
                depth += 1
            elif tok[1] == close_char:
                depth -= 1
                if depth == 0:
                    return self.text[start:tok[3]]


def _split_top(text):
    """Splits at commas outside brackets and strings."""
    parts, depth, quoted, current = [], 0, False, ""
    for ch in text:
        if quoted:
            current += ch
            if ch == '"':
                quoted = False
            continue
        if ch == '"':
            quoted = True
        elif ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        elif ch == "," and depth == 0:
            parts.append(current.strip())
            current = ""
            continue
        current += ch
    if current.strip():
        parts.append(current.strip())
    return parts


def _attributes(lexer):
    """Parses an attribute list after '[': {name: argument text or None}."""
    raw = lexer.raw_until_close("[", "]")
    attrs = {}
    for part in _split_top(raw):
        m = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\s*(?:\((.*)\))?", part, re.S)
        if not m:
            lexer.error(f"cannot read attribute {part!r}")
        attrs[m.group(1)] = m.group(2).strip() if m.group(2) is not None else None
    return attrs


def _unquote(text):
    if text is None:
        return ""
    text = text.strip()
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        return bytes(text[1:-1], "utf-8").decode("unicode_escape")
    return text


def _int(text, lexer):
    try:
        return int(text, 0)
    except (TypeError, ValueError):
        lexer.error(f"not a number: {text!r}")


def _type(lexer):
    words = [lexer.ident()]
    if words[0] == "SAFEARRAY":
        lexer.error("SAFEARRAY parameters are not supported; pass arrays as VARIANT")
    if words[0] in ("unsigned", "signed", "enum", "struct"):
        words.append(lexer.ident())
    if words[0] in ("enum", "struct"):
        words = words[1:]
    pointers = 0
    while lexer.accept("*"):
        pointers += 1
    return TypeRef(" ".join(words), pointers)


def _enum_body(lexer):
    constants = []
    lexer.expect("{")
    while not lexer.accept("}"):
        attrs = _attributes(lexer) if lexer.accept("[") else {}
        name = lexer.ident()
        lexer.expect("=")
        tok = lexer.next()
        if tok[0] != "number":
            lexer.i -= 1
            lexer.error(f"enumeration constant {name} needs a number")
        constants.append(EnumConstant(name, int(tok[1], 0), _unquote(attrs.get("helpstring"))))
        if not lexer.accept(","):
            lexer.expect("}")
            break
    return constants


def _struct_body(lexer):
    fields = []
    lexer.expect("{")
    while not lexer.accept("}"):
        ftype = _type(lexer)
        fname = lexer.ident()
        lexer.expect(";")
        fields.append(Field(fname, ftype))
    return fields


def _typedef(lexer, model):
    attrs = _attributes(lexer) if lexer.accept("[") else {}
    kind = lexer.ident()
    if kind not in ("enum", "struct"):
        lexer.error(f"typedef of {kind!r} is not supported")
    tag = lexer.ident() if lexer.peek()[0] == "ident" else None
    if not lexer.at("{"):
        # typedef enum Tag Alias;
        alias = lexer.ident()
        lexer.expect(";")
        if kind != "enum":
            lexer.error("only enumerations may be aliased")
        model.aliases.append(Alias(alias, tag))
        return
    body = _enum_body(lexer) if kind == "enum" else _struct_body(lexer)
    name = lexer.ident()
    lexer.expect(";")
    if tag and tag != name:
        lexer.error(f"typedef name {name} differs from its tag {tag}")
    uuid = (attrs.get("uuid") or "").upper()
    if kind == "enum":
        model.enums.append(Enum(name, uuid, body))
    else:
        model.records.append(Record(name, uuid, body))


def _method(lexer):
    line = lexer.line()
    attrs = _attributes(lexer) if lexer.accept("[") else {}
    ret = lexer.ident()
    if ret != "HRESULT":
        lexer.error(f"method must return HRESULT, not {ret}")
    name = lexer.ident()
    lexer.expect("(")
    params = []
    if lexer.at("void") and lexer.peek(1)[1] == ")":
        lexer.next()
    while not lexer.accept(")"):
        pattrs = _attributes(lexer) if lexer.accept("[") else {}
        ptype = _type(lexer)
        pname = lexer.ident()
        directions = {k for k in pattrs if k in ("in", "out", "retval", "optional")}
        if not directions & {"in", "out"}:
            directions.add("in")
        default = pattrs.get("defaultvalue")
        if default is not None:
            directions.add("optional")
        if "out" in directions and ptype.pointers == 0:
            lexer.error(f"[out] parameter {pname} of {name} must be a pointer")
        params.append(Param(pname, ptype, directions, default))
        if not lexer.accept(","):
            lexer.expect(")")
            break
    lexer.expect(";")
    memid = _int(attrs.get("id", "0"), lexer)
    return Method(name, memid, _unquote(attrs.get("helpstring")), _unquote(attrs.get("admission")),
                  params, line)


def _interface(lexer, attrs, model):
    name = lexer.ident()
    if lexer.accept(":"):
        lexer.ident()
    lexer.expect("{")
    methods = []
    while not lexer.accept("}"):
        methods.append(_method(lexer))
    lexer.expect(";")
    model.interfaces.append(Interface(name, (attrs.get("uuid") or "").upper(),
                                      _unquote(attrs.get("helpstring")), methods))


def _library(lexer, attrs, model):
    lib = model.library
    lib.name = lexer.ident()
    lib.uuid = (attrs.get("uuid") or "").upper()
    lib.version = attrs.get("version") or ""
    lib.help = _unquote(attrs.get("helpstring"))
    lexer.expect("{")
    while not lexer.accept("}"):
        if lexer.accept("importlib"):
            lexer.expect("(")
            lexer.raw_until_close("(", ")")
            lexer.expect(";")
            continue
        cattrs = _attributes(lexer) if lexer.accept("[") else {}
        keyword = lexer.ident()
        if keyword != "coclass":
            lexer.error(f"unexpected {keyword!r} in library")
        lib.coclass = lexer.ident()
        lib.coclass_uuid = (cattrs.get("uuid") or "").upper()
        lib.coclass_help = _unquote(cattrs.get("helpstring"))
        lexer.expect("{")
        while not lexer.accept("}"):
            mattrs = _attributes(lexer) if lexer.accept("[") else {}
            lexer.expect("interface")
            iname = lexer.ident()
            lexer.expect(";")
            lib.members.append((iname, sorted(mattrs)))
        lexer.expect(";")
    lexer.accept(";")


def parse(text, filename="<idl>"):
    lexer = _Lexer(text, filename)
    model = Model()
    while lexer.peek()[0] != "eof":
        if lexer.accept("import"):
            lexer.next()
            lexer.expect(";")
        elif lexer.accept("typedef"):
            _typedef(lexer, model)
        elif lexer.accept("["):
            attrs = _attributes(lexer)
            keyword = lexer.ident()
            if keyword == "interface":
                _interface(lexer, attrs, model)
            elif keyword == "library":
                _library(lexer, attrs, model)
            else:
                lexer.error(f"unexpected {keyword!r}")
        elif lexer.accept("interface"):
            _interface(lexer, {}, model)
        else:
            lexer.error(f"unexpected {lexer.peek()[1]!r}")
    _check(model, filename)
    for iname, iattrs in model.library.members:
        if "source" in iattrs:
            model.interface(iname).source = True
    return model


_SCALARS = {"long", "int", "short", "unsigned char", "byte", "float", "double", "BSTR", "VARIANT",
            "VARIANT_BOOL"}


def _check(model, filename):
    known = _SCALARS | model.enum_names() | {r.name for r in model.records}
    enum_tags = {e.name for e in model.enums}
    for alias in model.aliases:
        if alias.target not in enum_tags:
            raise IdlError(f"{filename}: alias {alias.name} names no enumeration {alias.target}")
    for iface in model.interfaces:
        seen = set()
        for m in iface.methods:
            if m.name in seen:
                raise IdlError(f"{filename}:{m.line}: {iface.name}.{m.name} declared twice")
            seen.add(m.name)
            for p in m.params:
                if p.type.base not in known:
                    raise IdlError(f"{filename}:{m.line}: unknown type {p.type.base} of {p.name}")
                if p.type.base in {r.name for r in model.records}:
                    raise IdlError(f"{filename}:{m.line}: record parameter {p.name} is not "
                                   "supported; records cross in VARIANT arrays")
                if p.type.pointers > 1:
                    raise IdlError(f"{filename}:{m.line}: {p.name}: one level of pointer at most")
    for iname, _ in model.library.members:
        if not model.interface(iname):
            raise IdlError(f"{filename}: coclass names unknown interface {iname}")
