#!/usr/bin/env python3
"""Writes a synthetic component type library (the dizovid.dat text format).

The file uses the record layout of the library: one DEVICE line per type and
the parameter lines that carry its 132 values. It is written the way hand-kept
libraries look rather than in the engine's canonical form (mixed-case tags,
uneven spacing, short THRESH lines, no default "n0000" type, orientation
records with gaps), so that loading and rewriting it exercises the reader's
rules. The output depends only on the arguments.

usage: make_type_library.py OUTPUT [--types N] [--seed S]
"""

import argparse
import random

FAMILIES = ["r", "c", "s", "t", "d", "l", "e", "pa", "p", "f", "h", "b", "q"]


def type_name(rng, family, index):
    if family == "pa":
        return "pa_%dx%df%d" % (rng.randrange(60, 900), rng.randrange(60, 900), rng.choice([80, 100, 120, 0]))
    if family == "r" or family == "c":
        return "%s%04d_%d" % (family, rng.choice([402, 603, 805, 1206]), index)
    if family == "l":
        return "lbl_%d_%d" % (index, rng.randrange(5, 40))
    return "%s%d" % (family, 1000 + index)


def values(rng, count, low, high):
    return [rng.randrange(low, high) for _ in range(count)]


def spaced(tag, numbers, rng):
    sep = rng.choice([" ", "  ", "\t", "   "])
    return tag + rng.choice([" ", "    ", "\t"]) + sep.join(str(v) for v in numbers) + "\n"


def write_type(out, rng, index, name, part_numbers):
    if part_numbers:
        for start in range(0, len(part_numbers), 3):
            out.append(spaced(rng.choice(["USER", "user", "User"]), part_numbers[start:start + 3], rng))
    if rng.random() < 0.3:
        out.append("#  synthetic type %d of family %s\n" % (index, name[0]))
    out.append(rng.choice(["DEVICE", "Device", "device"]) + "    " + (name.upper() if rng.random() < 0.2 else name) + "\n")
    out.append(spaced("SEARCH", values(rng, 2, 10, 6000), rng))
    out.append(spaced("BOUND", values(rng, 3, 0, 300), rng))
    out.append(spaced("BODY", values(rng, 6, -500, 5000), rng))
    out.append(spaced("LEADS", values(rng, 6, -300, 2000), rng))
    out.append(spaced("PADS", values(rng, 6, -300, 2000), rng))
    out.append(spaced("NUM_PINS", values(rng, 4, 0, 40), rng))
    thresh = values(rng, 12, 0, 400)
    kind = rng.random()
    if kind < 0.3:
        thresh = thresh[:5]            # upper limits and offsets left to the reader
    elif kind < 0.5:
        thresh[7] = 0                  # a missing upper limit
        thresh[10] = 200               # an offset limit the reader negates
    out.append(spaced("THRESH", thresh, rng))
    out.append(spaced("FILTER", values(rng, 4, -20, 60), rng))
    if rng.random() < 0.4:
        colour = values(rng, 8, 0, 255)
        if rng.random() < 0.3:
            colour = [0, 0, 5, -5, 0, 0, 0, 0]   # values that cancel out
        out.append(spaced("Colour", colour, rng))
    out.append(spaced("CAMDATA", values(rng, 4, 0, 200), rng))
    orientations = [i for i in range(4) if rng.random() < 0.35]
    for i in orientations:
        orient = values(rng, 13, -900, 900)
        if i == 1 and rng.random() < 0.5:
            orient[2] = 0                  # value 3 missing: skipped alone on save
        out.append(spaced("Orient%d" % i, orient, rng))
    if rng.random() < 0.3:
        out.append(spaced("EXTRA_p", values(rng, 8, 0, 500), rng))
    if name[0] in "pfh" or rng.random() < 0.1:
        paste = values(rng, 8, 1, 900)
        if rng.random() < 0.4:
            paste[3] = 0                   # p92 defaults to 500
        out.append(spaced("PASTE", paste, rng))
    if rng.random() < 0.2:
        out.append(spaced("ALocation_p", values(rng, 3, 0, 900), rng))
    if rng.random() < 0.2:
        out.append(spaced("GENERAL_p", values(rng, 6, 0, 900), rng))
    out.append("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--types", type=int, default=120)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    out = ["! synthetic component type library\n",
           "! Image intensity calibrated 2010-02-02!\n",
           "Z 0\n",
           "\n"]
    names = set()
    serial = 0
    for index in range(args.types):
        family = FAMILIES[index % len(FAMILIES)]
        name = type_name(rng, family, index)
        while name.lower() in names:
            name = type_name(rng, family, index)
        names.add(name.lower())
        part_numbers = []
        for _ in range(rng.choice([0, 1, 1, 2, 6])):
            serial += 1
            part_numbers.append("PN%05d-%s" % (serial, name[:3].upper()))
        write_type(out, rng, index, name, part_numbers)
    with open(args.output, "w", newline="\n") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
