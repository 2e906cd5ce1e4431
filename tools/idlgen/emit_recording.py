"""Recording bases of the method interfaces (what a scripted stand-in for
the engine builds on), and forwarding and sink bases of the source interfaces
(what an event client builds on); header only."""

from cxxtypes import TypeMap
from emit_cpp import HEADER_NOTE, ignoring_method, method_decl, _c_string


def _capture(tm, p, expr):
    """The variant holding the value of expr (a parameter's value)."""
    base = p.type.base
    if base == "BSTR":
        return f"kyv::com::Variant({expr})"
    if base == "VARIANT":
        return expr
    factory = tm.variant_factory(base)
    cast = {"I4": "std::int32_t", "I2": "std::int16_t", "Ui1": "std::uint8_t", "R8": "double",
            "Bool": "VARIANT_BOOL"}[factory]
    return f"kyv::com::Variant::{factory}(static_cast<{cast}>({expr}))"


def _store(tm, p):
    base = p.type.base
    if base == "BSTR":
        return "StoreBstr"
    if base == "VARIANT":
        return "StoreVariant"
    if tm.is_enum(base):
        return "StoreEnum"
    return "Store" + tm.variant_factory(base)


def _recording_method(tm, iface, m):
    out = [f"    {method_decl(tm, m, defaults=False)} override", "    {",
           f"        kyv::bus::recording::RecordedCall call(kName, {_c_string(m.name)});"]
    for p in m.params:
        name = tm.identifier(p.name)
        if p.is_out:
            if p.is_in:
                out.append(f"        call.In({_c_string(p.name)}, {name} ? "
                           f"{_capture(tm, p, '*' + name)} : kyv::com::Variant());")
            out.append(f"        call.Wanted({_c_string(p.name)}, {name});")
        elif p.type.pointers and not tm.is_object(p.type.base):
            out.append(f"        call.In({_c_string(p.name)}, {name} ? "
                       f"{_capture(tm, p, '*' + name)} : kyv::com::Variant());")
        else:
            out.append(f"        call.In({_c_string(p.name)}, {_capture(tm, p, name)});")
    out.append("        const HRESULT hresult = Answer(call);")
    for p in m.params:
        if p.is_out:
            out.append(f"        call.{_store(tm, p)}({_c_string(p.name)}, "
                       f"{tm.identifier(p.name)});")
    out.append("        return hresult;")
    out.append("    }")
    return out


def recording_header(model, tm):
    lib = model.library.name
    out = [HEADER_NOTE.format(idl=lib + ".idl"), "#pragma once\n",
           "// For each interface with methods, a base whose every method hands the call",
           "// (its inputs, and the outputs the caller wants) to Answer(call), then writes",
           "// the outputs the answer set and returns its HRESULT: a scripted or recording",
           "// implementation derives from it and writes Answer once.", "",
           f'#include "{lib}/{lib}Interfaces.h"', '#include "platform/bus/Recording.h"', "",
           "namespace kyv::bus::recording {", ""]
    for i in model.interfaces:
        if i.source:
            continue
        out.append(f"class {i.name}Recording : public ::{i.name}")
        out.append("{")
        out.append("public:")
        out.append("    virtual HRESULT Answer(kyv::bus::recording::RecordedCall& call) = 0;")
        out.append("")
        for m in i.methods:
            out.extend(_recording_method(tm, i, m))
        out.append("};")
        out.append("")
    out.append("} // namespace kyv::bus::recording")
    return "\n".join(out) + "\n"


def event_bases_header(model, tm):
    lib = model.library.name
    out = [HEADER_NOTE.format(idl=lib + ".idl"), "#pragma once\n",
           "// For each source interface, a forwarding base whose every event hands a",
           "// call of itself to Forward, and a sink base whose every event does nothing:",
           "// a client overrides the events it handles.", "",
           f'#include "{lib}/{lib}Interfaces.h"', "", "#include <functional>", "",
           "namespace kyv::bus::forward {", ""]
    for i in model.interfaces:
        if not i.source:
            continue
        out.append(f"// Every event becomes a call of Forward with a function that raises it on a")
        out.append(f"// sink; outputs of the event are not passed back.")
        out.append(f"class {i.name}Forwarder : public ::{i.name}")
        out.append("{")
        out.append("public:")
        out.append(f"    virtual void Forward(std::function<void(::{i.name}&)> event) = 0;")
        out.append("")
        for m in i.methods:
            ins = [p for p in m.params if p.is_in]
            outs = [p for p in m.params if p.is_out]
            captures = ", ".join(f"{tm.identifier(p.name)}" for p in ins)
            out.append(f"    {method_decl(tm, m, defaults=False)} override")
            out.append("    {")
            for p in outs:
                out.append(f"        (void){tm.identifier(p.name)};")
            out.append(f"        Forward([{captures}](::{i.name}& sink) {{")
            for p in outs:
                out.append(f"            {tm.value_type(p.type.base)} "
                           f"{tm.identifier(p.name)}{'' if tm.is_object(p.type.base) else '{}'};")
            args = ", ".join((f"&{tm.identifier(p.name)}" if p.is_out else tm.identifier(p.name))
                             for p in m.params)
            out.append(f"            sink.{m.name}({args});")
            out.append("        });")
            out.append("        return S_OK;")
            out.append("    }")
        out.append("};")
        out.append("")
        out.append(f"// Every event answers S_OK and does nothing.")
        out.append(f"class {i.name}Sink : public ::{i.name}")
        out.append("{")
        out.append("public:")
        for m in i.methods:
            out.extend(ignoring_method(tm, m, "S_OK"))
        out.append("};")
        out.append("")
    out.append("} // namespace kyv::bus::forward")
    return "\n".join(out) + "\n"


def emit(model):
    tm = TypeMap(model)
    lib = model.library.name
    return {f"{lib}Recording.h": recording_header(model, tm),
            f"{lib}EventBases.h": event_bases_header(model, tm)}
