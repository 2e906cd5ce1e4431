"""The engine side of every interface: its operations (the plain C++ interface
that an implementation object derives from), the calls of them in the
request frame, and the forwarder that serves the bus interface with them.

Written for the engine's object library, not the bus library: the files name
the control object's implementation base and the request guard.
"""

from dataclasses import dataclass, field

from cxxtypes import TypeMap, admission
from emit_cpp import HEADER_NOTE, method_decl, _c_string

NAMESPACE = "kyv::comobject"
INTS = "std::vector<std::int32_t>"
TEXTS = "std::vector<std::string>"
TEXT = "std::string"
VARIANT = "kyv::com::Variant"
_INTEGERS = {"long", "int", "short", "unsigned char", "byte"}
_REALS = {"double", "float"}


@dataclass
class Plain:
    """One parameter as the operation takes it, and how the forwarder gets it
    there and back."""
    declaration: str
    prepare: list = field(default_factory=list)  # the forwarder's local, if any
    argument: str = ""
    store: list = field(default_factory=list)    # written back after the call
    guard: list = field(default_factory=list)    # answers before anything is read


@dataclass
class Operation:
    method: object
    kind: str              # "plain", "admitted" or "handed" (the body gets its admission)
    admission_text: str
    params: list           # Plain, in the method's order
    answers_code: bool = False  # the forwarder answers the body's code

    @property
    def answers(self):
        """Whether the forwarder's call answers an HRESULT of its own."""
        return self.answers_code or any(p.guard for p in self.params)


def _value_kind(tm, rules, iface, m, p):
    base = p.type.base
    chosen = rules.parameter_rules(iface, m, p)
    if "int-list" in chosen:
        return "ints"
    if "text-list" in chosen:
        return "texts"
    if base in _INTEGERS or tm.is_enum(base):
        return "int"
    if base in _REALS:
        return "real"
    if base == "VARIANT_BOOL":
        return "bool"
    if base == "BSTR":
        return "text"
    return "variant"


_PLAIN_TYPE = {"int": "int", "real": "double", "bool": "bool", "text": TEXT, "variant": VARIANT,
               "ints": INTS, "texts": TEXTS}
_EMPTY = {"int": "0", "real": "0.0", "bool": "false", "text": "", "variant": "", "ints": "",
          "texts": ""}


def _is_request_id(p, asynchronous):
    return asynchronous and p.is_out and not p.is_in and p.name.lower().endswith("requestid")


def plain_parameter(tm, rules, iface, m, p, asynchronous):
    """How the forwarder hands p to the operation, with the check of a list
    the method cannot do without."""
    plain = _plain_parameter(tm, rules, iface, m, p, asynchronous)
    chosen = rules.parameter_rules(iface, m, p)
    if "list-required" in chosen:
        test = "convert::HoldsInts" if "int-list" in chosen else "convert::HoldsTexts"
        plain.guard = [f"if (!{test}({tm.identifier(p.name)}))", "    return E_INVALIDARG;"]
    return plain


def _plain_parameter(tm, rules, iface, m, p, asynchronous):
    """How the forwarder hands p to the operation. Outputs always reach the
    operation as a local of the forwarder (never a null pointer), written back
    only when the caller wants the value."""
    name = tm.identifier(p.name)
    local = "a_" + p.name
    kind = _value_kind(tm, rules, iface, m, p)
    chosen = rules.parameter_rules(iface, m, p)
    plain_type = _PLAIN_TYPE[kind]
    lists = kind in ("ints", "texts")
    # An [in,out] list is a list the operation fills, unless it is only read.
    reads = p.is_in and "out-only" not in chosen and not (lists and p.is_out and "in-only" not in chosen)
    writes = p.is_out and "in-only" not in chosen

    if not writes and p.type.pointers and kind in ("int", "real") and not p.is_out:
        # [in] int*: the operation gets a pointer to a copy; nothing goes back.
        return Plain(f"{plain_type}* {name}", [f"{plain_type} {local} = {name} ? *{name} : {_EMPTY[kind]};"],
                     f"&{local}")
    if not writes:
        source = name
        if kind == "int":
            value = f"static_cast<int>({'*' + name if p.is_out else name})"
            if p.is_out:
                return Plain(f"int {name}", [f"const int {local} = {name} ? {value} : 0;"], local)
            return Plain(f"int {name}", [], value)
        if kind == "real":
            if p.is_out:
                return Plain(f"double {name}", [f"const double {local} = {name} ? *{name} : 0.0;"],
                             local)
            return Plain(f"double {name}", [], name)
        if kind == "bool":
            test = "convert::NonZeroIsTrue" if "any-non-zero" in chosen else "convert::IsTrue"
            if p.is_out:
                return Plain(f"bool {name}", [], f"{name} && {test}(*{name})")
            return Plain(f"bool {name}", [], f"{test}({source})")
        if kind == "variant" and not p.is_out:
            return Plain(f"const {VARIANT}& {name}", [], name)
        if p.is_out and kind in ("ints", "texts"):
            source = f"convert::Value({name})"  # an [in,out] list only read
        reader = {"text": "convert::Text", "variant": "convert::Value", "ints": "convert::Ints",
                  "texts": "convert::Texts"}[kind]
        return Plain(f"const {plain_type}& {name}", [f"const {plain_type} {local} = {reader}({source});"],
                     local)

    if kind == "int":
        if reads:
            init = f"{name} ? static_cast<int>(*{name}) : 0"
        else:
            init = "-1" if _is_request_id(p, asynchronous) else "0"
        return Plain(f"int* {name}", [f"int {local} = {init};"], f"&{local}",
                     [f"convert::StoreValue({name}, {local});"])
    if kind == "real":
        init = f"{name} ? *{name} : 0.0" if reads else "0.0"
        return Plain(f"double* {name}", [f"double {local} = {init};"], f"&{local}",
                     [f"convert::StoreValue({name}, {local});"])
    if kind == "bool":
        init = f"{name} && convert::IsTrue(*{name})" if reads else "false"
        return Plain(f"bool* {name}", [f"bool {local} = {init};"], f"&{local}",
                     [f"convert::StoreBool({name}, {local});"])
    reader = {"text": "convert::Text", "variant": "convert::Take", "ints": "convert::Ints",
              "texts": "convert::Texts"}[kind]
    storer = {"text": "convert::StoreText", "variant": "convert::StoreVariant",
              "ints": "convert::StoreInts", "texts": "convert::StoreTexts"}[kind]
    init = f" = {reader}({name})" if reads else ""
    return Plain(f"{plain_type}* {name}", [f"{plain_type} {local}{init};"], f"&{local}",
                 [f"{storer}({name}, {local});"])


def operations_of(tm, rules, iface):
    ops = []
    for m in iface.methods:
        if rules.method_has(iface, m, "engine-object"):
            continue
        admitted, _, asynchronous, _ = admission(m.admission, f"{iface.name}.{m.name}")
        if not admitted:
            kind = "plain"
        elif asynchronous or rules.method_has(iface, m, "admits-in-body"):
            kind = "handed"
        else:
            kind = "admitted"
        params = [plain_parameter(tm, rules, iface, m, p, asynchronous) for p in m.params]
        ops.append(Operation(m, kind, m.admission, params,
                             rules.method_has(iface, m, "answers-code")))
    return ops


def _body_declaration(op, qualifier=""):
    params = [p.declaration for p in op.params]
    if op.kind == "handed":
        params.append("CRequestGuard& admission")
    return f"int {qualifier}{op.method.name}({', '.join(params)})"


def _call_declaration(op, qualifier=""):
    return f"std::optional<int> {qualifier}{op.method.name}({', '.join(p.declaration for p in op.params)})"


def _unnamed(declaration):
    """The declaration with its parameter names left out."""
    head, _, rest = declaration.partition("(")
    params = rest[:-1]
    if not params:
        return declaration
    kept = [p.rsplit(" ", 1)[0] for p in params.split(", ")]
    return f"{head}({', '.join(kept)})"


def _admission_note(op):
    if op.kind == "plain":
        return "no request"
    if op.kind == "handed":
        return f"{op.admission_text}: asked for by the body through `admission`"
    return f"{op.admission_text}: runs only when admitted"


def operations_header(model, tm, rules, iface):
    lib = model.library.name
    name = iface.name
    ops = operations_of(tm, rules, iface)
    out = [HEADER_NOTE.format(idl=lib + ".idl"), "#pragma once\n",
           f"// The operations of {name}: what the implementation object at the control",
           f"// object's place {rules.place(iface)} gives a body, one per method, in the engine's own types;",
           "// and the calls of them in the request frame.", "",
           '#include "engine/comobject/RequestGuard.h"',
           '#include "engine/comobject/operations/BodyDetection.h"',
           '#include "engine/frame/control/InterfaceImplBase.h"',
           '#include "platform/com/Variant.h"', "",
           "#include <array>", "#include <cstdint>", "#include <memory>", "#include <optional>",
           "#include <string>", "#include <type_traits>", "#include <vector>", "",
           f"namespace {NAMESPACE} {{", "",
           f"// An implementation object of {name} derives from this class and overrides the",
           "// methods it builds; it is made through Make (InstallImplementation), which",
           "// notes which ones it overrides. A method without a body answers \"not",
           "// implemented\" on the bus. Each body answers the object's own code (0 done);",
           "// an output is a value of the caller's, written back after the call.",
           f"class {name}Operations : public CInterfaceImplBase",
           "{", "public:",
           f"    using Operations = {name}Operations;",
           f"    static constexpr const char* kInterfaceName = {_c_string(name)};",
           f"    static constexpr int kPlace = {rules.place(iface)};",
           "    // Every method of the interface, in the definition's order.",
           "    enum class Method : int", "    {"]
    out += [f"        {m.name}," for m in iface.methods]
    out += ["    };",
            f"    static constexpr int kMethodCount = {len(iface.methods)};",
            "    static constexpr const char* kMethodNames[kMethodCount] = {"]
    out += [f"        {_c_string(m.name)}," for m in iface.methods]
    out += ["    };", "",
            f"    explicit {name}Operations(CControl* control) : CInterfaceImplBase(control) {{}}", "",
            "    // Whether this object gives `method` a body.",
            "    bool HasBody(Method method) const { return bodies_[static_cast<std::size_t>(method)]; }",
            "    // A request guard with `method`'s admission from the interface definition,",
            "    // not yet asked.",
            "    CRequestGuard AdmissionOf(Method method) const",
            "    {",
            "        return CRequestGuard::ForMethod(Control(), kInterfaceName,",
            "                                        kMethodNames[static_cast<std::size_t>(method)]);",
            "    }",
            "    // An Implementation for `control` (and the collaborators it is handed",
            "    // when it is built), its bodies noted.",
            "    template <class Implementation, class... Collaborators>",
            "    static std::unique_ptr<CInterfaceImplBase> Make(CControl* control,",
            "                                                    Collaborators&... collaborators)",
            "    {",
            f"        static_assert(std::is_base_of_v<{name}Operations, Implementation>);",
            "        auto object = std::make_unique<Implementation>(control, collaborators...);",
            f"        static_cast<{name}Operations&>(*object).bodies_ = BodiesOf<Implementation>();",
            "        return object;",
            "    }", ""]
    for op in ops:
        out.append(f"    // {op.method.name}: {_admission_note(op)}.")
        out.append(f"    virtual {_body_declaration(op)};")
    out += ["", "private:",
            "    // A method has a body when Implementation (or a class between) declares it",
            "    // (BodyDetection.h); a body must be public, and its name not overloaded.",
            "    template <class Implementation> static constexpr std::array<bool, kMethodCount> BodiesOf()",
            "    {", "        return {"]
    by_name = {op.method.name for op in ops}
    for m in iface.methods:
        if m.name in by_name:
            out.append(f"            GivesBody<{name}Operations, decltype(&Implementation::{m.name}), "
                       f"decltype(&{name}Operations::{m.name})>(),")
        else:
            out.append(f"            false, // answered by the engine object")
    out += ["        };", "    }", "",
            "    std::array<bool, kMethodCount> bodies_{};", "};", "",
            f"// The operations of one {name} object as a caller makes them: each is empty when",
            "// the object gives the method no body, else the body's answer (0 for a request",
            "// refused: the body did not run). Faults inside end the engine.",
            f"class {name}Calls", "{", "public:",
            f"    explicit {name}Calls({name}Operations& object) : object_(object) {{}}", ""]
    for op in ops:
        out.append(f"    {_call_declaration(op)};")
    out += ["", "private:", f"    {name}Operations& object_;", "};", "",
            f"}} // namespace {NAMESPACE}", ""]
    return "\n".join(out)


def _frame(op):
    return {"plain": "CallWithoutRequest", "admitted": "CallAdmitted",
            "handed": "CallWithAdmission"}[op.kind]


def forwarders_header(model, tm, rules):
    lib = model.library.name
    out = [HEADER_NOTE.format(idl=lib + ".idl"), "#pragma once\n",
           "// For each interface with methods, the forwarder the engine object serves it",
           "// with: each method converts its arguments, calls the operation of the object",
           "// at the interface's place (ImplementationLease), writes the outputs back and",
           "// answers S_OK; with no object there, or one that gives the method no body, it",
           "// answers Refuse. Methods the engine object answers itself stay abstract.", "",
           f'#include "{lib}/{lib}Interfaces.h"',
           '#include "engine/comobject/operations/ImplementationLease.h"', "",
           f"namespace {NAMESPACE} {{", ""]
    for iface in model.interfaces:
        if iface.source:
            continue
        out += [f"class {iface.name}Forwarder : public ::{iface.name}", "{", "public:"]
        for op in operations_of(tm, rules, iface):
            out.append(f"    {method_decl(tm, op.method, defaults=False)} override;")
        out += ["", "protected:",
                "    // The object at `place` for the length of one call.",
                "    virtual ImplementationLease LeaseImplementation(int place) = 0;",
                "    // The answer of a method nobody serves.",
                "    virtual HRESULT Refuse(const char* interfaceName, const char* methodName) = 0;",
                "};", ""]
    out += [f"}} // namespace {NAMESPACE}", ""]
    return "\n".join(out)


def forwarding_source(model, tm, rules, iface):
    lib = model.library.name
    name = iface.name
    ops = operations_of(tm, rules, iface)
    out = [HEADER_NOTE.format(idl=lib + ".idl"),
           f'#include "{lib}/{name}Operations.h"', f'#include "{lib}/{lib}Forwarders.h"', "",
           '#include "engine/comobject/operations/CallFrame.h"',
           '#include "engine/comobject/operations/ParameterConversions.h"', "",
           "#include <stdexcept>", "#include <utility>", "",
           f"namespace {NAMESPACE} {{", "",
           "namespace {", "",
           f"using Method = {name}Operations::Method;",
           f"constexpr const char* kDefinitionFile = {_c_string(lib + '.idl')};", "",
           "} // namespace", ""]
    # Methods without a body: HasBody keeps every caller away from these.
    for op in ops:
        out += [_unnamed(_body_declaration(op, f"{name}Operations::")), "{",
                f"    throw std::logic_error(\"{name}::{op.method.name} has no body\");", "}", ""]
    for op in ops:
        m = op.method
        args = [tm.identifier(p.name) for p in m.params]
        body_args = ", ".join(args + (["admission"] if op.kind == "handed" else []))
        lambda_params = "CRequestGuard& admission" if op.kind == "handed" else ""
        out += [_call_declaration(op, f"{name}Calls::"), "{",
                f"    return {_frame(op)}(object_, Method::{m.name}, kDefinitionFile, {m.line},",
                f"        [&]({lambda_params}) {{ return object_.{m.name}({body_args}); }});",
                "}", ""]
    for op in ops:
        m = op.method
        out += [f"{method_decl(tm, m, qualifier=f'{name}Forwarder::', defaults=False)}", "{",
                f"    return Forward<{name}Operations>(",
                f"        LeaseImplementation({name}Operations::kPlace), Method::{m.name},",
                f"        [&] {{ return Refuse(kName, {_c_string(m.name)}); }},",
                f"        [&]({name}Operations& object){' -> HRESULT' if op.answers else ''} {{"]
        for p in op.params:
            out += [f"            {line}" for line in p.guard]
        for p in op.params:
            out += [f"            {line}" for line in p.prepare]
        call_args = ", ".join(p.argument for p in op.params)
        call = f"{name}Calls(object).{m.name}({call_args})"
        out.append(f"            const std::optional<int> code = {call};" if op.answers_code
                   else f"            {call};")
        for p in op.params:
            out += [f"            {line}" for line in p.store]
        if op.answers_code:
            out.append("            return static_cast<HRESULT>(code.value_or(0));")
        elif op.answers:
            out.append("            return S_OK;")
        out += ["        });", "}", ""]
    out += [f"}} // namespace {NAMESPACE}", ""]
    return "\n".join(out)


def emit(model, rules):
    tm = TypeMap(model)
    lib = model.library.name
    files = {f"{lib}Forwarders.h": forwarders_header(model, tm, rules)}
    for iface in model.interfaces:
        if iface.source:
            continue
        files[f"{iface.name}Operations.h"] = operations_header(model, tm, rules, iface)
        files[f"{lib}Forwarding_{iface.name}.cpp"] = forwarding_source(model, tm, rules, iface)
    return files
