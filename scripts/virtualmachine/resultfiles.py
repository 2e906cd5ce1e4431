"""The files the engine leaves at the end of each board, read back and
compared with the synthesised truth: the report rep/zqxNNN.rep (one row per
location with its error bits), its signature rep/sig/zqxNNN.sig, the name of
the last report in log/last_rep_file.txt and the board's line of compressed
results in res/overall_cmp.csv. Python's standard library only."""

import csv
import os
import re

# A report row: name, stencil, type, area, volume, X, Y, height, then the
# error bits in hexadecimal with the error text right behind them.
ROW = re.compile(r"^(\S+).*?\s(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)"
                 r"\s+([0-9a-f]+)(\s.*)?$")
HEADER = ["RefDes", "Stencil", "Type", "Area", "Vol", "X", "Y", "Ht", "Err"]

# Fields of a board's "d" line in the compressed results (after "d" and the
# slope text: twelve means and sigmas, then these): the failed locations, the
# false fails cleared, the locations measured, the date, 0, the report.
BAD_ITEMS = 14
LOCATIONS = 16
REPORT_NUMBER = 19


def report_name(number):
    return f"rep/zqx{number:03d}.rep"


def read_report(installation, number):
    """The report's header line, its column line and each row's error bits
    by location name; None for a row that does not read."""
    with open(os.path.join(installation, report_name(number))) as file:
        lines = file.read().splitlines()
    rows = [ROW.match(line) for line in lines[3:] if line.strip()]
    flags = None if None in rows else {row.group(1): int(row.group(7), 16) for row in rows}
    return lines[:2], flags


def report_problems(truth, flags):
    """Each location once, a planted defect's bit set, a clean location's
    bits clear."""
    if flags is None:
        return ["a report row does not read"]
    problems = []
    if sorted(flags) != sorted(truth):
        problems.append(f"the report's locations differ from the truth's: "
                        f"{sorted(set(flags) ^ set(truth))}")
    for name, row in truth.items():
        bits = flags.get(name, 0)
        if (row["kind"] == "clean") != (bits == 0) or (row["kind"] != "clean"
                                                       and not bits & row["bit"]):
            problems.append(f"{name} ({row['kind']}) reads 0x{bits:x} in the report")
    return problems


def compressed_lines(installation):
    """The board lines ("d") of res/overall_cmp.csv as lists of fields."""
    with open(os.path.join(installation, "res", "overall_cmp.csv"), newline="") as file:
        return [fields for fields in csv.reader(file) if fields[:1] == ["d"]]


def result_files_problems(installation, truth, boards):
    """What the files of `boards` boards of this truth, reports 1 to
    `boards`, got wrong."""
    problems = []
    defects = sum(1 for row in truth.values() if row["kind"] != "clean")
    # The statistics leave out the locations found missing (nothing measured).
    measured = sum(1 for row in truth.values() if row["kind"] != "missing")
    for number in range(1, boards + 1):
        name = report_name(number)
        if not os.path.exists(os.path.join(installation, name)):
            problems.append(f"{name} was not written")
            continue
        heads, flags = read_report(installation, number)
        if len(heads) < 2 or not heads[0].startswith("Board: ") or heads[1].split() != HEADER:
            problems.append(f"{name} begins {heads}")
        problems += [f"{name}: {problem}" for problem in report_problems(truth, flags)]
        signature = os.path.join(installation, "rep", "sig", f"zqx{number:03d}.sig")
        if not os.path.exists(signature):
            problems.append(f"no signature rep/sig/zqx{number:03d}.sig")
    try:
        with open(os.path.join(installation, "log", "last_rep_file.txt")) as file:
            last = file.readline().split()
    except OSError:
        last = []
    if last[:1] != [report_name(boards)]:
        problems.append(f"log/last_rep_file.txt names {last[:1]}, not {report_name(boards)}")
    try:
        lines = compressed_lines(installation)
    except OSError:
        lines = []
    numbers = [fields[REPORT_NUMBER] for fields in lines if len(fields) > REPORT_NUMBER]
    if numbers != [str(number) for number in range(1, boards + 1)]:
        problems.append(f"res/overall_cmp.csv has board lines of reports {numbers}")
    for fields in lines:
        if len(fields) <= REPORT_NUMBER:
            problems.append(f"res/overall_cmp.csv: a short board line {fields}")
        elif int(fields[BAD_ITEMS]) != defects or int(fields[LOCATIONS]) != measured:
            problems.append(f"res/overall_cmp.csv: report {fields[REPORT_NUMBER]} counts "
                            f"{fields[BAD_ITEMS]} bad and {fields[LOCATIONS]} measured, the "
                            f"truth {defects} and {measured}")
    return problems
