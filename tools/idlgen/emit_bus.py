"""Bus dispatch, proxies and introspection data."""

from xml.sax.saxutils import quoteattr

from cxxtypes import TypeMap, defaults_from, VARIANT
from emit_cpp import HEADER_NOTE, method_decl, _c_string

RESULT_ARG = "hresult"


def _codec_source_prologue(lib, kind):
    """The opening lines of a generated server or proxy source file."""
    return [HEADER_NOTE.format(idl=lib + ".idl"), f'#include "{lib}/{lib}{kind}.h"', "",
            '#include "platform/bus/Codec.h"', "", f"namespace kyv::bus::{kind.lower()} {{", ""]


def _in_params(m):
    return [p for p in m.params if p.is_in]


def _out_params(m):
    return [p for p in m.params if p.is_out]


def _sig(tm, params):
    return "".join(tm.signature(p.type.base) for p in params)


def _names(params):
    return "std::vector<std::string>{" + ", ".join(_c_string(p.name) for p in params) + "}"


def _local(p):
    return "a_" + p.name


def _declare_local(tm, p):
    vt = tm.value_type(p.type.base)
    return f"{vt} {_local(p)}{'' if tm.is_object(p.type.base) else '{}'};"


def _call_argument(tm, p):
    name = _local(p)
    if p.is_out:
        if p.type.base == "VARIANT" and p.is_in:
            # An [in,out] variant the caller left out reaches the method as null.
            return f"{name}.IsMissing() ? nullptr : &{name}"
        return f"&{name}"
    if p.type.pointers and not tm.is_object(p.type.base):
        return f"&{name}"
    return name


def _lower_first(name):
    stem = name[1:] if name.startswith("I") and len(name) > 1 and name[1].isupper() else name
    if stem.isupper():
        return stem.lower()
    return stem[0].lower() + stem[1:]


# ----------------------------------------------------------------------------
# Server


def server_header(model, tm):
    lib = model.library.name
    out = [HEADER_NOTE.format(idl=lib + ".idl"), "#pragma once\n",
           "// Server side of the engine's bus object: every method of every interface",
           "// decoded, run on the target and answered (through the call router, on a",
           "// pool thread), and the source interface's events sent as signals.", "",
           f'#include "{lib}/{lib}Interfaces.h"', '#include "platform/bus/CallRouter.h"', "",
           "#include <sdbus-c++/sdbus-c++.h>", "", "namespace kyv::bus::server {", ""]
    methods_ifaces = [i for i in model.interfaces if not i.source]
    source_ifaces = [i for i in model.interfaces if i.source]
    for i in methods_ifaces:
        out.append(f"void Register{i.name}(sdbus::IObject& object, CallRouter& router, "
                   f"::{i.name}& target);")
    for i in source_ifaces:
        out.append(f"void Register{i.name}Signals(sdbus::IObject& object);")
    out.append("")
    coclass = model.library.coclass
    out.append(f"// Registers every interface of {coclass} on object, served by target, and the")
    out.append("// signals of its source interface.")
    out.append("template <class Target>")
    out.append(f"void Register{coclass}(sdbus::IObject& object, CallRouter& router, Target& target)")
    out.append("{")
    for name, attrs in model.library.members:
        if "source" in attrs:
            out.append(f"    Register{name}Signals(object);")
        else:
            out.append(f"    Register{name}(object, router, static_cast<::{name}&>(target));")
    out.append("}")
    out.append("")
    for i in source_ifaces:
        out.append(f"// Sends each {i.name} event to every client as a signal; answers")
        out.append("// RPC_E_CALL_FAILED when the bus refuses it.")
        out.append(f"class {i.name}Emitter final : public ::{i.name}")
        out.append("{")
        out.append("public:")
        out.append(f"    explicit {i.name}Emitter(sdbus::IObject& object) : object_(object) {{}}")
        for m in i.methods:
            out.append(f"    {method_decl(tm, m, defaults=False)} override;")
        out.append("")
        out.append("private:")
        out.append("    sdbus::IObject& object_;")
        out.append("};")
        out.append("")
    out.append("} // namespace kyv::bus::server")
    return "\n".join(out) + "\n"


def server_interface_source(model, tm, iface):
    lib = model.library.name
    out = _codec_source_prologue(lib, "Server") + ["namespace {", ""]
    for m in iface.methods:
        out.append(f"void Call_{m.name}(::{iface.name}& target, sdbus::MethodCall& call)")
        out.append("{")
        for p in m.params:
            out.append(f"    {_declare_local(tm, p)}")
        for p in _in_params(m):
            out.append(f"    kyv::bus::Read(call, {_local(p)});")
        args = ", ".join(_call_argument(tm, p) for p in m.params)
        out.append(f"    const HRESULT hresult = target.{m.name}({args});")
        out.append("    auto reply = call.createReply();")
        out.append("    kyv::bus::Write(reply, hresult);")
        for p in _out_params(m):
            out.append(f"    kyv::bus::Write(reply, {_local(p)});")
        out.append("    reply.send();")
        out.append("}")
        out.append("")
    out.append("} // namespace")
    out.append("")
    out.append(f"void Register{iface.name}(sdbus::IObject& object, CallRouter& router, "
               f"::{iface.name}& target)")
    out.append("{")
    for m in iface.methods:
        ins, outs = _in_params(m), _out_params(m)
        out.append(f"    object.registerMethod(::{iface.name}::kBusName, {_c_string(m.name)}, "
                   f"{_c_string(_sig(tm, ins))}, {_names(ins)},")
        out.append(f"        {_c_string('i' + _sig(tm, outs))}, "
                   f"std::vector<std::string>{{{_c_string(RESULT_ARG)}"
                   f"{''.join(', ' + _c_string(p.name) for p in outs)}}},")
        out.append(f"        router.Route([&target](sdbus::MethodCall& call) "
                   f"{{ Call_{m.name}(target, call); }}));")
    out.append("}")
    out.append("")
    out.append("} // namespace kyv::bus::server")
    return "\n".join(out) + "\n"


def server_source(model, tm):
    lib = model.library.name
    out = _codec_source_prologue(lib, "Server")
    for i in model.interfaces:
        if not i.source:
            continue
        out.append(f"void Register{i.name}Signals(sdbus::IObject& object)")
        out.append("{")
        for m in i.methods:
            ins = _in_params(m)
            out.append(f"    object.registerSignal(::{i.name}::kBusName, {_c_string(m.name)}, "
                       f"{_c_string(_sig(tm, ins))}, {_names(ins)});")
        out.append("}")
        out.append("")
        for m in i.methods:
            out.append(method_decl(tm, m, qualifier=f"{i.name}Emitter::", defaults=False))
            out.append("{")
            for p in _out_params(m):
                out.append(f"    (void){tm.identifier(p.name)}; // events answer nothing over the bus")
            out.append("    try")
            out.append("    {")
            out.append(f"        auto signal = object_.createSignal(::{i.name}::kBusName, "
                       f"{_c_string(m.name)});")
            for p in _in_params(m):
                out.append(f"        kyv::bus::Write(signal, {tm.identifier(p.name)});")
            out.append("        object_.emitSignal(signal);")
            out.append("    }")
            out.append("    catch (const sdbus::Error&)")
            out.append("    {")
            out.append("        return RPC_E_CALL_FAILED;")
            out.append("    }")
            out.append("    return S_OK;")
            out.append("}")
            out.append("")
    out.append("} // namespace kyv::bus::server")
    return "\n".join(out) + "\n"


# ----------------------------------------------------------------------------
# Proxy


def proxy_header(model, tm):
    lib = model.library.name
    coclass = model.library.coclass
    out = [HEADER_NOTE.format(idl=lib + ".idl"), "#pragma once\n",
           "// Client side: proxies that implement the engine's interfaces by calling",
           "// the engine object over a ClientLink, and the subscription that delivers",
           "// the engine's events to a sink.", "",
           f'#include "{lib}/{lib}Interfaces.h"', '#include "platform/bus/ClientLink.h"', "",
           "#include <memory>", "", "namespace kyv::bus::proxy {", ""]
    for i in model.interfaces:
        if i.source:
            continue
        out.append(f"class {i.name}Proxy final : public ::{i.name}")
        out.append("{")
        out.append("public:")
        out.append(f"    explicit {i.name}Proxy(kyv::bus::ClientLink& link) : link_(link) {{}}")
        for m in i.methods:
            out.append(f"    {method_decl(tm, m)} override;")
        out.append("")
        out.append("private:")
        out.append("    kyv::bus::ClientLink& link_;")
        out.append("};")
        out.append("")
    out.append(f"// Every interface of {coclass} on one link.")
    out.append(f"struct {coclass}Proxy")
    out.append("{")
    members = [i for i in model.interfaces if not i.source]
    inits = ", ".join(f"{_lower_first(i.name)}(link)" for i in members)
    out.append(f"    explicit {coclass}Proxy(kyv::bus::ClientLink& link) : {inits} {{}}")
    for i in members:
        out.append(f"    {i.name}Proxy {_lower_first(i.name)};")
    out.append("};")
    out.append("")
    for i in model.interfaces:
        if not i.source:
            continue
        out.append(f"// Delivers the engine's {i.name} signals to sink, on the link's bus thread,")
        out.append("// in the order the engine sent them, until destroyed.")
        out.append(f"class {i.name}Subscription")
        out.append("{")
        out.append("public:")
        out.append(f"    {i.name}Subscription(kyv::bus::ClientLink& link, ::{i.name}& sink);")
        out.append(f"    ~{i.name}Subscription();")
        out.append(f"    {i.name}Subscription(const {i.name}Subscription&) = delete;")
        out.append(f"    {i.name}Subscription& operator=(const {i.name}Subscription&) = delete;")
        out.append("")
        out.append("private:")
        out.append("    std::unique_ptr<sdbus::IProxy> proxy_;")
        out.append("};")
        out.append("")
    out.append("} // namespace kyv::bus::proxy")
    return "\n".join(out) + "\n"


def proxy_interface_source(model, tm, iface):
    lib = model.library.name
    out = _codec_source_prologue(lib, "Proxy")
    for m in iface.methods:
        out.append(method_decl(tm, m, qualifier=f"{iface.name}Proxy::", defaults=False))
        out.append("{")
        out.append(f"    auto call = link_.NewCall(::{iface.name}::kBusName, {_c_string(m.name)});")
        for p in _in_params(m):
            name = tm.identifier(p.name)
            if p.is_out or (p.type.pointers and not tm.is_object(p.type.base)):
                out.append(f"    kyv::bus::WriteInOut(call, {name});")
            else:
                out.append(f"    kyv::bus::Write(call, {name});")
        out.append("    return link_.Call(call, [&](sdbus::MethodReply& reply) {")
        out.append("        HRESULT hresult = E_FAIL;")
        out.append("        kyv::bus::Read(reply, hresult);")
        for p in _out_params(m):
            out.append(f"        kyv::bus::ReadOut(reply, {tm.identifier(p.name)});")
        out.append("        return hresult;")
        out.append("    });")
        out.append("}")
        out.append("")
    out.append("} // namespace kyv::bus::proxy")
    return "\n".join(out) + "\n"


def proxy_source(model, tm):
    lib = model.library.name
    out = _codec_source_prologue(lib, "Proxy")
    for i in model.interfaces:
        if not i.source:
            continue
        out.append(f"{i.name}Subscription::{i.name}Subscription(kyv::bus::ClientLink& link, "
                   f"::{i.name}& sink)")
        out.append("    : proxy_(link.NewObjectProxy())")
        out.append("{")
        for m in i.methods:
            signal_arg = "signal" if _in_params(m) else "/*signal*/"
            out.append(f"    proxy_->registerSignalHandler(::{i.name}::kBusName, "
                       f"{_c_string(m.name)}, [&sink](sdbus::Signal& {signal_arg}) {{")
            for p in m.params:
                out.append(f"        {_declare_local(tm, p)}")
            if _in_params(m):
                out.append("        try")
                out.append("        {")
                for p in _in_params(m):
                    out.append(f"            kyv::bus::Read(signal, {_local(p)});")
                out.append("        }")
                out.append("        catch (const sdbus::Error&)")
                out.append("        {")
                out.append("            return; // a malformed signal is not delivered")
                out.append("        }")
            args = ", ".join(_call_argument(tm, p) for p in m.params)
            out.append(f"        sink.{m.name}({args});")
            out.append("    });")
        out.append("    proxy_->finishRegistration();")
        out.append("}")
        out.append("")
        out.append(f"{i.name}Subscription::~{i.name}Subscription()")
        out.append("{")
        out.append("    proxy_->unregister();")
        out.append("}")
        out.append("")
    out.append("} // namespace kyv::bus::proxy")
    return "\n".join(out) + "\n"


# ----------------------------------------------------------------------------
# Introspection


def introspection(model, tm):
    lib = model.library.name
    out = ['<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"',
           ' "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">',
           f"<!-- Generated by tools/idlgen from {lib}.idl; do not edit. -->", "<node>"]
    for i in model.interfaces:
        out.append(f"  <interface name={quoteattr(lib + '.' + i.name)}>")
        for m in i.methods:
            if i.source:
                out.append(f"    <signal name={quoteattr(m.name)}>")
                for p in _in_params(m):
                    out.append(f"      <arg name={quoteattr(p.name)} "
                               f"type={quoteattr(tm.signature(p.type.base))}/>")
                out.append("    </signal>")
                continue
            out.append(f"    <method name={quoteattr(m.name)}>")
            for p in _in_params(m):
                out.append(f"      <arg name={quoteattr(p.name)} "
                           f"type={quoteattr(tm.signature(p.type.base))} direction=\"in\"/>")
            out.append(f"      <arg name=\"{RESULT_ARG}\" type=\"i\" direction=\"out\"/>")
            for p in _out_params(m):
                out.append(f"      <arg name={quoteattr(p.name)} "
                           f"type={quoteattr(tm.signature(p.type.base))} direction=\"out\"/>")
            out.append("    </method>")
        out.append("  </interface>")
    out.append("</node>")
    return "\n".join(out) + "\n"


def emit(model):
    tm = TypeMap(model)
    lib = model.library.name
    files = {
        f"{lib}Server.h": server_header(model, tm),
        f"{lib}Server.cpp": server_source(model, tm),
        f"{lib}Proxy.h": proxy_header(model, tm),
        f"{lib}Proxy.cpp": proxy_source(model, tm),
        f"{lib}.xml": introspection(model, tm),
    }
    for i in model.interfaces:
        if i.source:
            continue
        files[f"{lib}Server_{i.name}.cpp"] = server_interface_source(model, tm, i)
        files[f"{lib}Proxy_{i.name}.cpp"] = proxy_interface_source(model, tm, i)
    return files
