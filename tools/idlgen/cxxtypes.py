"""How the definition file's types become C++ and bus types."""

import re

from idlparse import IdlError

BSTR = "kyv::com::Bstr"
VARIANT = "kyv::com::Variant"

# base type -> (C++ value type, bus signature letter, variant factory)
_SCALARS = {
    "long": ("std::int32_t", "i", "I4"),
    "int": ("std::int32_t", "i", "I4"),
    "short": ("std::int16_t", "n", "I2"),
    "unsigned char": ("std::uint8_t", "y", "Ui1"),
    "byte": ("std::uint8_t", "y", "Ui1"),
    "float": ("float", "d", "R8"),
    "double": ("double", "d", "R8"),
    "VARIANT_BOOL": ("VARIANT_BOOL", "n", "Bool"),
    "BSTR": (BSTR, "s", None),
    "VARIANT": (VARIANT, "v", None),
}

_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while xor xor_eq""".split())


class TypeMap:
    def __init__(self, model):
        self.model = model
        self.enums = {e.name for e in model.enums}
        self.aliases = {a.name: a.target for a in model.aliases}
        self.records = {r.name for r in model.records}
        self.type_names = self.enums | set(self.aliases) | self.records

    def is_enum(self, base):
        return base in self.enums or base in self.aliases

    def value_type(self, base):
        if base in _SCALARS:
            return _SCALARS[base][0]
        if self.is_enum(base):
            return "::" + base
        if base in self.records:
            return "::" + base
        raise IdlError(f"unknown type {base}")

    def signature(self, base):
        if base in _SCALARS:
            return _SCALARS[base][1]
        if self.is_enum(base):
            return "i"
        raise IdlError(f"type {base} cannot cross the bus directly")

    def is_object(self, base):
        """Texts and variants are passed by reference."""
        return base in ("BSTR", "VARIANT")

    def variant_factory(self, base):
        """How a record field of this type becomes a variant."""
        if base in _SCALARS:
            return _SCALARS[base][2]
        if self.is_enum(base):
            return "I4"
        raise IdlError(f"record field type {base} is not supported")

    def identifier(self, name):
        """A C++ name for a parameter: clashes with type names and keywords
        get a trailing underscore."""
        if name in _KEYWORDS or name in self.type_names or name in _SCALARS:
            return name + "_"
        return name

    def param_decl(self, p, with_default=False):
        base = p.type.base
        vt = self.value_type(base)
        name = self.identifier(p.name)
        if p.is_out:
            decl = f"{vt}* {name}"
        elif self.is_object(base):
            decl = f"const {vt}& {name}"
        elif p.type.pointers:
            decl = f"{vt}* {name}"
        else:
            decl = f"{vt} {name}"
        if with_default:
            decl += " = " + self.default_value(p)
        return decl

    def default_value(self, p):
        base = p.type.base
        if p.is_out or (p.type.pointers and not self.is_object(base)):
            return "nullptr"
        if p.default is None:
            if base == "VARIANT":
                return f"{VARIANT}::Missing()"
            if base == "BSTR":
                return f"{BSTR}()"
            return f"{self.value_type(base)}{{}}"
        value = p.default.strip()
        if base == "BSTR":
            return f"{BSTR}({value})"
        if base == "VARIANT":
            if re.fullmatch(r"-?\d+", value):
                return f"{VARIANT}::I4({value})"
            return f"{VARIANT}({value})"
        if self.is_enum(base):
            return f"static_cast<{self.value_type(base)}>({value})"
        return f"static_cast<{self.value_type(base)}>({value})"


def defaults_from(params):
    """Index of the first parameter that gets a C++ default argument: the
    trailing run of optional parameters."""
    first = len(params)
    for i in range(len(params) - 1, -1, -1):
        if params[i].optional:
            first = i
        else:
            break
    return first


def admission(text, where):
    """(admitted, kind, asynchronous, mask) from an admission attribute."""
    text = text.strip()
    if text == "none":
        return (False, 0, False, 0)
    masks = {"any": 255, "idle": 203, "ready": 193, "waiting": 1, "board error": 2, "e-stop": 32}
    kinds = {"exclusive": 0, "single": 1, "shared": 2}
    if ";" not in text:
        raise IdlError(f"{where}: admission {text!r} has no states")
    head, states = [s.strip() for s in text.split(";", 1)]
    words = [w.strip() for w in head.split(",")]
    if words[0] not in kinds or states not in masks or any(w != "asynchronous" for w in words[1:]):
        raise IdlError(f"{where}: cannot read admission {text!r}")
    return (True, kinds[words[0]], "asynchronous" in words[1:], masks[states])
