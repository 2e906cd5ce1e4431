#!/usr/bin/env python3
"""Drives the engine on the session bus with busctl and gdbus only, the way a
client outside the engine does, and compares what comes back with the truth
file of the synthesised board.

Runs inside the private session bus of scripts/demo (or a test) with the
simulated machine's profile in the environment. Prints the report and exits
0 only when the engine started, every board completed, every planted defect
was found and no clean location failed."""

import argparse
import csv
import re
import statistics
import subprocess
import sys
import threading
import time

DEST = "Veskor.KT4"
PATH = "/KT4"
IKT4 = "Veskor.IKT4"
EVENTS = "Veskor.IEventSet."

# The error bits that decide a location's kind; others (area, volume) may come
# with them.
KIND_BITS = {
    "missing": 0x1,
    "insufficient": 0x100,
    "excess": 0x80,
    "offset_x": 0x2 | 0x400,
    "offset_y": 0x4 | 0x800,
    "bridge": 0x200,
}


class Failure(Exception):
    """The run cannot go on; its text is the reason."""


def busctl(method, *arguments, timeout=60):
    words = ["busctl", "--user", f"--timeout={timeout}", "call", DEST, PATH, IKT4, method]
    words += [str(a) for a in arguments]
    done = subprocess.run(words, capture_output=True, text=True, timeout=timeout + 10)
    if done.returncode != 0:
        raise Failure(f"{method}: {done.stderr.strip() or done.stdout.strip()}")
    return done.stdout.split()


def gdbus_call(method, *arguments, timeout=60):
    words = ["gdbus", "call", "--session", "--dest", DEST, "--object-path", PATH,
             "--method", f"{IKT4}.{method}", f"--timeout={timeout}"] + list(arguments)
    done = subprocess.run(words, capture_output=True, text=True, timeout=timeout + 10)
    if done.returncode != 0:
        raise Failure(f"{method}: {done.stderr.strip()}")
    return done.stdout


class Monitor:
    """gdbus monitor of the engine's signals, read on a thread of its own."""

    def __init__(self):
        self.lines = []
        self.lock = threading.Condition()
        self.process = subprocess.Popen(
            ["gdbus", "monitor", "--session", "--dest", DEST],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\n"))
                self.lock.notify_all()

    def count(self, text):
        with self.lock:
            return sum(1 for line in self.lines if text in line)

    def events(self, name):
        """The argument texts of every signal `name` seen so far."""
        prefix = EVENTS + name + " ("
        with self.lock:
            return [line[line.index(prefix) + len(prefix):-1]
                    for line in self.lines if prefix in line]

    def wait_for(self, text, count, limit, keep_alive):
        """Waits until `text` was seen `count` times; the engine is called
        now and then so that it serves on (it ends when no client is left)."""
        end = time.monotonic() + limit
        while self.count(text) < count:
            if time.monotonic() > end:
                raise Failure(f"no {text.strip()} within {limit} s")
            keep_alive()
            with self.lock:
                self.lock.wait(0.5)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


def keep_alive():
    busctl("IsAsychRequestRunning")


def request_id(reply):
    # "ii 0 <id>"
    if len(reply) != 3 or reply[1] != "0":
        raise Failure(f"unexpected answer {' '.join(reply)}")
    return int(reply[2])


def inspect_board(monitor, stop_first):
    """One board request to its end; the seconds it took."""
    if stop_first:
        first = request_id(busctl("StartInspectBoard"))
        if first < 0:
            raise Failure("the engine refused the board (not waiting for a board)")
        time.sleep(0.5)
        busctl("StopAsynchRequest", "i", first)
        monitor.wait_for(f"EvAsynchRequest ({first}, 0)", 1 + prior_ends(monitor, first), 300,
                         keep_alive)
        wait_until_idle()
    started = time.monotonic()
    ends = {}
    board = request_id(busctl("StartInspectBoard"))
    if board < 0:
        raise Failure("the engine refused the board (not waiting for a board)")
    monitor.wait_for(f"EvAsynchRequest ({board}, 0)", 1 + prior_ends(monitor, board, ends), 300,
                     keep_alive)
    return time.monotonic() - started


def prior_ends(monitor, request, cache=None):
    return monitor.count(f"EvAsynchRequest ({request}, 0)")


def wait_until_idle(limit=60):
    end = time.monotonic() + limit
    while busctl("IsAsychRequestRunning") != ["in", "0", "0"]:
        if time.monotonic() > end:
            raise Failure("the request did not give its slot back")
        time.sleep(0.2)


LIST = re.compile(r"<\(-?\d+, (?:@\w+ )?\[([^\]]*)\]\)>")


def inspect_all_results():
    reply = gdbus_call("GetInspectAllResults", *(["<@g ''>"] * 8))
    lists = []
    for match in LIST.finditer(reply):
        items = []
        for item in re.findall(r"'[^']*'|[^,\s][^,]*", match.group(1)):
            item = item.strip().strip("'")
            items.append(item.split(" ")[-1] if not item.startswith(" ") else item)
        lists.append(items)
    if len(lists) != 8:
        raise Failure("GetInspectAllResults did not answer eight lists")
    return lists


def read_truth(path):
    with open(path, newline="") as file:
        rows = list(csv.DictReader(file))
    for row in rows:
        row["bit"] = int(row["bit"], 16)
        for key in ("height_um", "area_pct10", "volume_pct10", "offset_x_um", "offset_y_um"):
            row[key] = int(row[key])
    return {row["location"]: row for row in rows}


def spread(values):
    if not values:
        return 0.0, 0.0
    return statistics.fmean(values), statistics.pstdev(values) if len(values) > 1 else 0.0


def report(truth, fails, lists, seconds):
    """Prints the report; the reasons the run does not pass."""
    problems = []
    failed = {}
    for arguments in fails:
        parts = [p.strip().strip("'") for p in arguments.split(",")]
        if len(parts) >= 2:
            bits = int(parts[0].split(" ")[-1])
            failed[parts[1]] = failed.get(parts[1], 0) | bits
    kinds = [k for k in KIND_BITS if any(r["kind"] == k for r in truth.values())]
    for kind in kinds:
        planted = [name for name, row in truth.items() if row["kind"] == kind]
        found = [name for name in planted if failed.get(name, 0) & KIND_BITS[kind]]
        print(f"{kind}: planted {len(planted)}, found {len(found)}")
        for name in sorted(set(planted) - set(found)):
            problems.append(f"{kind} at {name} not found")
    false_calls = sorted(name for name, row in truth.items()
                         if row["kind"] == "clean" and name in failed)
    print(f"false calls: {len(false_calls)}")
    problems += [f"clean location {name} failed (0x{failed[name]:x})" for name in false_calls]

    names, heights, areas, volumes = lists[0], lists[2], lists[3], lists[4]
    seen = {}
    for i, name in enumerate(names):
        seen.setdefault(name, []).append(i)
    errors = {"height": [], "area": [], "volume": []}
    for name, row in truth.items():
        if name not in seen:
            problems.append(f"{name} has no result")
            continue
        if len(seen[name]) != 1:
            problems.append(f"{name} has {len(seen[name])} results")
        if row["kind"] != "clean":
            continue
        i = seen[name][0]
        nominal_height = row["height_um"] * 1000.0 / max(row["volume_pct10"] / (row["area_pct10"] / 1000.0), 1)
        errors["height"].append((float(heights[i]) - row["height_um"]) * 100.0 / 150.0)
        errors["area"].append((float(areas[i]) - row["area_pct10"] / 10.0))
        errors["volume"].append((float(volumes[i]) - row["volume_pct10"] / 10.0))
    for measure in ("volume", "height", "area"):
        mean, sigma = spread(errors[measure])
        print(f"{measure} error: mean {mean:.1f} %, sigma {sigma:.1f} % of nominal")
    print(f"time per board: {seconds:.1f} s")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--truth", required=True)
    parser.add_argument("--stop-first", action="store_true",
                        help="stop a first board request before the one that is compared")
    options = parser.parse_args()
    truth = read_truth(options.truth)

    monitor = Monitor()
    try:
        time.sleep(0.5)  # the monitor subscribes before it prints
        reply = busctl("InitialiseKT4", "ii", 0, 0, timeout=120)
        if reply[:3] != ["iis", "0", "0"]:
            raise Failure(f"the engine did not start: {' '.join(reply)}")
        monitor.wait_for(EVENTS + "EvAsynchRequest (", 1, 120, keep_alive)
        wait_until_idle()
        fails_before = len(monitor.events("EvComponentFail"))
        seconds = inspect_board(monitor, options.stop_first)
        fails = monitor.events("EvComponentFail")[fails_before:]
        if options.stop_first:
            fails = monitor.events("EvComponentFail")[fails_before:]
        lists = inspect_all_results()
        problems = report(truth, fails, lists, seconds)
        busctl("ReleaseKT4")
    except Failure as failure:
        print(f"demo failed: {failure}", file=sys.stderr)
        return 1
    finally:
        monitor.stop()
    for problem in problems:
        print(f"demo failed: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
