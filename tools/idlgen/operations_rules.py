"""Reader of the operations file: what the engine side knows of each interface
that the definition file does not say.

One statement a line; "#" starts a comment. Words are separated by blanks.

    IKT4 place 0                              the control object's place of
                                              the interface's object
    IKT4.GetVersion engine-object             the engine object answers the
                                              method itself: no operation
    IKT4.SetInspectionMode admits-in-body     a synchronous method whose body
                                              is handed its admission and asks
                                              for it itself (work before or
                                              beside the admitted part)
    IKT4.GetInspectAllResults.Height int-list a VARIANT parameter that carries
                                              a list of integers (text-list:
                                              of texts)
    IStage.EnableXYTable.bEnable any-non-zero a VARIANT_BOOL input that any
                                              non-zero value makes true
    IX.Method.Param out-only                  an [in,out] parameter whose
                                              incoming value is not read
    IX.Method.Param in-only                   an [in,out] parameter that is
                                              not written back
    IX.Method.Param int-list list-required    the forwarder answers E_INVALIDARG,
                                              and calls nothing, when the
                                              variable holds no array of the
                                              list's element type
    IX.Method answers-code                    the forwarder answers the body's
                                              code (1: S_FALSE) in place of
                                              S_OK; a refused call answers 0;
                                              an asynchronous method's body
                                              answers a code only when it
                                              refuses its arguments (no request)

Every interface with methods needs a place; every name must exist in the
definition file, and every rule must suit its method or parameter.
"""

from dataclasses import dataclass, field

from cxxtypes import admission
from idlparse import IdlError

METHOD_RULES = {"engine-object", "admits-in-body", "answers-code"}
PARAMETER_RULES = {"int-list", "text-list", "any-non-zero", "out-only", "in-only",
                   "list-required"}
# The control object's places: 17, of which 4 is never handed out.
PLACE_COUNT = 17
RESERVED_PLACE = 4


@dataclass
class Rules:
    places: dict = field(default_factory=dict)         # interface -> place
    methods: dict = field(default_factory=dict)        # (interface, method) -> {rule}
    parameters: dict = field(default_factory=dict)     # (interface, method, param) -> {rule}

    def place(self, iface):
        return self.places[iface.name]

    def method_has(self, iface, method, rule):
        return rule in self.methods.get((iface.name, method.name), set())

    def parameter_rules(self, iface, method, param):
        return self.parameters.get((iface.name, method.name, param.name), set())


def _check_parameter_rule(rule, param, rules_so_far, where):
    base = param.type.base
    if rule in ("int-list", "text-list"):
        if base != "VARIANT":
            raise IdlError(f"{where}: {rule} needs a VARIANT parameter, not {base}")
        if rules_so_far & {"int-list", "text-list"}:
            raise IdlError(f"{where}: a parameter carries one kind of list")
    elif rule == "any-non-zero":
        if base != "VARIANT_BOOL" or param.is_out:
            raise IdlError(f"{where}: any-non-zero needs a VARIANT_BOOL input")
    elif rule in ("out-only", "in-only"):
        if not (param.is_in and param.is_out):
            raise IdlError(f"{where}: {rule} needs an [in,out] parameter")
        if rules_so_far & {"out-only", "in-only"}:
            raise IdlError(f"{where}: out-only and in-only exclude each other")
    elif rule == "list-required":
        if not rules_so_far & {"int-list", "text-list"} or not param.is_in:
            raise IdlError(f"{where}: list-required follows the list rule of an input")


def _check_method_rule(rule, iface, method, where):
    if rule == "admits-in-body":
        admitted, _, asynchronous, _ = admission(method.admission, where)
        if not admitted or asynchronous:
            raise IdlError(f"{where}: admits-in-body is for synchronous methods with an "
                           "admission (asynchronous ones are always handed theirs)")


def parse(text, model, filename="<operations>"):
    rules = Rules()
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].split()
        if not line:
            continue
        where = f"{filename}:{number}"
        names = line[0].split(".")
        iface = model.interface(names[0])
        if iface is None or iface.source:
            raise IdlError(f"{where}: no interface with methods named {names[0]}")
        if len(names) == 1:
            if len(line) != 3 or line[1] != "place" or not line[2].isdigit():
                raise IdlError(f"{where}: expected '{names[0]} place <number>'")
            place = int(line[2])
            if place >= PLACE_COUNT or place == RESERVED_PLACE:
                raise IdlError(f"{where}: place {place} is not an interface's place")
            if place in rules.places.values() or iface.name in rules.places:
                raise IdlError(f"{where}: place {place} or interface {iface.name} given twice")
            rules.places[iface.name] = place
            continue
        method = next((m for m in iface.methods if m.name == names[1]), None)
        if method is None or len(names) > 3:
            raise IdlError(f"{where}: {iface.name} has no method {names[1]}")
        if len(line) < 2:
            raise IdlError(f"{where}: {line[0]} without a rule")
        if len(names) == 2:
            have = rules.methods.setdefault((iface.name, method.name), set())
            for rule in line[1:]:
                if rule not in METHOD_RULES:
                    raise IdlError(f"{where}: unknown method rule {rule!r}")
                _check_method_rule(rule, iface, method, where)
                have.add(rule)
            continue
        param = next((p for p in method.params if p.name == names[2]), None)
        if param is None:
            raise IdlError(f"{where}: {iface.name}.{method.name} has no parameter {names[2]}")
        have = rules.parameters.setdefault((iface.name, method.name, param.name), set())
        for rule in line[1:]:
            if rule not in PARAMETER_RULES:
                raise IdlError(f"{where}: unknown parameter rule {rule!r}")
            _check_parameter_rule(rule, param, have, where)
            have.add(rule)
    for iface in model.interfaces:
        if not iface.source and iface.name not in rules.places:
            raise IdlError(f"{filename}: interface {iface.name} has no place")
    return rules
