"""The single inspect-all report worked out on its own from the engine's lists:
GetInspectAllResults read with gdbus, the rows grouped by device type in the
order the types first appear, per type and measure the minimum, maximum,
mean (rounded to two decimals, a half to the even neighbour), the sample
deviation about that mean and the counts of the low and high failures the
error texts name. Prints {"locations": [...], "rows": [[cell, ...], ...]}."""

import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "scripts", "virtualmachine"))
import enginebus  # noqa: E402

LABELS = ["Height (um)", "Area (1/10)%", "Volume (1/10)%", "X Offset (um)", "Y Offset (um)"]
KINDS = ["Height", "Area", "Volume", "XOffset", "YOffset"]


def round2(value):
    return round(value * 100) / 100


def deviation(values):
    if len(values) < 2:
        return 0.0
    mean = round2(sum(values) / len(values))
    return math.sqrt(sum((v - mean) ** 2 for v in values) / (len(values) - 1))


def failures(text):
    if text in ("", "0"):
        return []
    return text.strip(" ").split(".")


def main():
    reply = enginebus.gdbus_call("GetInspectAllResults", *(["<@g ''>"] * 8))
    lists = [enginebus.signal_arguments(found[1]) for found in enginebus._LIST.finditer(reply)]
    if len(lists) != 8 or len({len(values) for values in lists}) != 1:
        sys.exit(f"eight lists of one length expected: {reply}")
    names, types, *measures, errors = lists
    order = []
    for kind in types:
        if str(kind) not in order:
            order.append(str(kind))
    rows = []
    for kind in order:
        members = [i for i, t in enumerate(types) if str(t) == kind]
        pieces = [p for i in members for p in failures(str(errors[i]))]
        for q, label in enumerate(LABELS):
            values = [int(measures[q][i]) for i in members]
            rows.append([kind, label, min(values), max(values),
                         round2(sum(values) / len(values)), round2(deviation(values)),
                         pieces.count("<" + KINDS[q]), pieces.count(">" + KINDS[q])])
    print(json.dumps({"locations": [str(n) for n in names], "rows": rows}))


main()
