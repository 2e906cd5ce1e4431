"""The engine as a client outside it sees it: methods called with busctl (and
gdbus where busctl cannot write the arguments), signals read from gdbus
monitor. Python's standard library only."""

import os
import re
import signal
import subprocess
import threading
import time
from dataclasses import dataclass, field

DEST = "Veskor.KT4"
PATH = "/KT4"
IKT4 = "Veskor.IKT4"
# The signals of the two interfaces a client watches: events and the
# engine's console lines.
_SIGNAL = re.compile(r"Veskor\.I(?:EventSet|Session)\.(\w+) \((.*)\)$")

# Hang guards only: the scan runs in real time.
START_LIMIT = 120
BOARD_LIMIT = 900
IDLE_LIMIT = 60
# How often a client that waits on the engine's signals calls it.
KEEP_ALIVE_PERIOD = 2.0

# The console line with which the engine begins to wait for a swath's lines.
SWATH_WAITING = "Swath Acquire waiting"


class Failure(Exception):
    """The run cannot go on; its text is the reason."""


def _run(words, timeout):
    try:
        done = subprocess.run(words, capture_output=True, text=True, timeout=timeout + 10)
    except subprocess.TimeoutExpired:
        raise Failure(f"{words[0]} did not answer within {timeout} s: {' '.join(words[-3:])}")
    if done.returncode != 0:
        raise Failure(f"{' '.join(words[-2:])}: {done.stderr.strip() or done.stdout.strip()}")
    return done.stdout


def busctl(method, *arguments, timeout=60, interface=IKT4):
    """A method (of IKT4 unless another interface is named); its answer as
    busctl's words ("ii 0 5" -> ["ii", "0", "5"])."""
    # "--" ends busctl's options, so that a negative argument is not read as one.
    words = ["busctl", "--user", f"--timeout={timeout}", "--", "call", DEST, PATH, interface,
             method]
    return _run(words + [str(a) for a in arguments], timeout).split()


def gdbus_call(method, *arguments, timeout=60):
    words = ["gdbus", "call", "--session", "--dest", DEST, "--object-path", PATH,
             "--method", f"{IKT4}.{method}", f"--timeout={timeout}"]
    return _run(words + list(arguments), timeout)


def engine_pid():
    """The engine process that owns the bus name."""
    words = ["busctl", "--user", "call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s", DEST]
    reply = _run(words, 10).split()
    return int(reply[1])


def set_activation_environment(name, value):
    """An environment variable for the programs the bus starts from now on."""
    words = ["busctl", "--user", "call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus", "UpdateActivationEnvironment", "a{ss}", "1", name, value]
    _run(words, 10)


# A quoted text (gdbus quotes with ' unless the text holds one) or a bare word.
_QUOTED = r"'(?:[^'\\]|\\.)*'|\"(?:[^\"\\]|\\.)*\""
_ITEM = re.compile(rf"({_QUOTED})|([^,\s()'\"][^,()]*)")


def signal_arguments(text):
    """A signal's arguments as gdbus prints them, "(256, '1:r3', 'x')" ->
    [256, '1:r3', 'x']; numbers lose their type word ("uint32 5")."""
    values = []
    for quoted, bare in _ITEM.findall(text):
        if quoted:
            values.append(re.sub(r"\\(.)", r"\1", quoted[1:-1]))
        else:
            word = bare.strip().split(" ")[-1]
            values.append(int(word) if re.fullmatch(r"-?\d+", word) else word)
    return values


@dataclass
class Signal:
    name: str
    arguments: list = field(default_factory=list)
    at: float = 0.0  # time.monotonic() when it was read


class Monitor:
    """gdbus monitor of the engine's signals, read on a thread of its own."""

    def __init__(self):
        self._signals = []
        self._changed = threading.Condition()
        self._process = subprocess.Popen(
            ["gdbus", "monitor", "--session", "--dest", DEST],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        time.sleep(0.5)  # the monitor subscribes before it prints

    def _read(self):
        for line in self._process.stdout:
            found = _SIGNAL.search(line.rstrip("\n"))
            if found:
                with self._changed:
                    self._signals.append(
                        Signal(found[1], signal_arguments(found[2]), time.monotonic()))
                    self._changed.notify_all()

    def mark(self):
        """A position in the signals: later calls look only at what came after."""
        with self._changed:
            return len(self._signals)

    def since(self, mark, name):
        return [s.arguments for s in self.signals_since(mark, name)]

    def signals_since(self, mark, name):
        with self._changed:
            return [s for s in self._signals[mark:] if s.name == name]

    def wait_for(self, mark, name, test, limit, what):
        """The arguments of the first signal `name` after `mark` that `test`
        accepts. The engine is called now and then meanwhile: it ends itself
        when no client is left."""
        end = time.monotonic() + limit
        # Well within the engine's idle time (5 s), and seldom: a call made
        # just as the signal comes would delay the caller's answer to it.
        next_call = time.monotonic() + KEEP_ALIVE_PERIOD
        while True:
            for arguments in self.since(mark, name):
                if test(arguments):
                    return arguments
            if time.monotonic() > end:
                raise Failure(f"no {what} within {limit} s")
            if time.monotonic() >= next_call:
                keep_alive()
                next_call = time.monotonic() + KEEP_ALIVE_PERIOD
            with self._changed:
                self._changed.wait(0.5)

    def stop(self):
        self._process.terminate()
        try:
            self._process.wait(5)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        self._reader.join(5)
        self._process.stdout.close()


def keep_alive():
    busctl("IsAsychRequestRunning")


def wait_until_idle(limit=IDLE_LIMIT):
    end = time.monotonic() + limit
    while busctl("IsAsychRequestRunning") != ["in", "0", "0"]:
        if time.monotonic() > end:
            raise Failure("the request did not give its slot back")
        time.sleep(0.2)


def wait_request_end(monitor, mark, request, limit=BOARD_LIMIT):
    """The cause of EvAsynchRequest for `request` after `mark`."""
    arguments = monitor.wait_for(mark, "EvAsynchRequest", lambda a: a[:1] == [request], limit,
                                 f"end of request {request}")
    return arguments[1]


def initialise(monitor):
    """InitialiseKT4 and the start-up request to its end."""
    mark = monitor.mark()
    reply = busctl("InitialiseKT4", "ii", 0, 0, timeout=START_LIMIT)
    if reply[:3] != ["iis", "0", "0"]:
        raise Failure(f"the engine did not start: {' '.join(reply)}")
    cause = monitor.wait_for(mark, "EvAsynchRequest", lambda a: True, START_LIMIT,
                             "end of the start-up")[1]
    if cause != 0:
        raise Failure(f"the start-up ended with cause {cause}")
    wait_until_idle()


def release():
    busctl("ReleaseKT4")


def start_board():
    """StartInspectBoard; the request's id."""
    reply = busctl("StartInspectBoard")
    if len(reply) != 3 or reply[:2] != ["ii", "0"]:
        raise Failure(f"StartInspectBoard answered {' '.join(reply)}")
    request = int(reply[2])
    if request < 0:
        state = busctl("GetSystemState")[-1]
        raise Failure(f"the engine refused the board (system state {state})")
    return request


@dataclass
class BoardRun:
    request: int
    cause: int
    seconds: float  # from the request to its end
    scans: int  # swath acquisitions begun (a repeated one counts again)
    scan_seconds: float  # their acquisitions' time
    fails: list  # (error bits, location, part number) of each EvComponentFail
    summary: list  # the thirteen counts of the last EvResultsSummary


def inspect_board(monitor):
    """One board request to its end."""
    mark = monitor.mark()
    started = time.monotonic()
    request = start_board()
    cause = wait_request_end(monitor, mark, request)
    seconds = time.monotonic() - started
    wait_until_idle()
    summaries = monitor.since(mark, "EvResultsSummary")
    fails = [tuple(a[:3]) for a in monitor.since(mark, "EvComponentFail")]
    scans = sum(1 for a in monitor.since(mark, "ConsoleLine")
                if console_text(a).startswith(SWATH_WAITING))
    return BoardRun(request, cause, seconds, scans, sum(swath_acquisitions(monitor, mark)),
                    fails, summaries[-1] if summaries else [])


def console_text(arguments):
    """The text of a ConsoleLine signal."""
    return str(arguments[0]) if arguments else ""


def swath_acquisitions(monitor, mark):
    """How long each swath's acquisition after `mark` took: from a "Swath
    Acquire waiting" console line of the engine to the next "Swath Acquire
    wait finished"."""
    times, began = [], None
    for line in monitor.signals_since(mark, "ConsoleLine"):
        text = console_text(line.arguments)
        if text.startswith(SWATH_WAITING):
            began = line.at
        elif text.startswith("Swath Acquire wait finished") and began is not None:
            times.append(line.at - began)
            began = None
    return times


def board_with_action_midway(monitor, action):
    """A board request with `action(request)` called while its first swath
    is acquired, then to its end; the mark taken before the request and the
    cause its end carries."""
    mark = monitor.mark()
    request = start_board()
    monitor.wait_for(mark, "ConsoleLine", lambda a: console_text(a).startswith(SWATH_WAITING),
                     BOARD_LIMIT, "first swath")
    action(request)
    cause = wait_request_end(monitor, mark, request)
    wait_until_idle()
    return mark, cause


def stop_board_midway(monitor):
    """A board request stopped with StopAsynchRequest while its first swath
    is acquired; the cause its end carries."""
    _, cause = board_with_action_midway(
        monitor, lambda request: busctl("StopAsynchRequest", "i", request))
    return cause


@dataclass
class Result:
    device: str
    height: int  # microns
    area: int  # tenths of a percent of nominal
    volume: int  # tenths of a percent of nominal
    x: int  # microns
    y: int
    errors: str


_LIST = re.compile(rf"<\(-?\d+, (?:@\w+ )?\[((?:{_QUOTED}|[^\]'\"])*)\]\)>")


def inspect_all_results():
    """GetInspectAllResults: per location name, the results it has (one,
    when all is well)."""
    return parse_inspect_all(gdbus_call("GetInspectAllResults", *(["<@g ''>"] * 8)))


def parse_inspect_all(reply):
    """The eight lists of gdbus's answer, each a variant "<(type, [items])>",
    as results by location name."""
    lists = [signal_arguments(found[1]) for found in _LIST.finditer(reply)]
    if len(lists) != 8 or len({len(values) for values in lists}) != 1:
        raise Failure(f"GetInspectAllResults did not answer eight lists of one length: {reply}")
    names, devices, heights, areas, volumes, xs, ys, errors = lists
    results = {}
    for i, name in enumerate(names):
        results.setdefault(str(name), []).append(
            Result(str(devices[i]), heights[i], areas[i], volumes[i], xs[i], ys[i],
                   str(errors[i])))
    return results


def end_engine(pid, limit=30):
    """Waits until the engine has ended by itself (it does when its last
    client has gone), and ends it when it does not; True when it ended."""
    end = time.monotonic() + limit
    while os.path.exists(f"/proc/{pid}") and time.monotonic() < end:
        time.sleep(0.2)
    if not os.path.exists(f"/proc/{pid}"):
        return True
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            break
        time.sleep(2)
    return False
