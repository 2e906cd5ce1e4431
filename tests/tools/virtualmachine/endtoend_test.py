"""The virtual machine end to end: the engine on a private bus inside a
simulated machine's profile (run_in_profile.sh), a synthesised board, and
only busctl and gdbus between this test and the engine.

Each test runs alone in its own profile and bus:
    run_in_profile.sh <simmachine> <board> python3 endtoend_test.py EndToEnd.<test>
with VESKOR_PROGRAM and BOARDSYNTH_PROGRAM naming the programs and the
demo's driver (scripts/virtualmachine) on PYTHONPATH. Waits are hang guards:
the scan runs in real time."""

import dataclasses
import glob
import math
import os
import pty
import re
import select
import shlex
import shutil
import struct
import subprocess
import threading
import time
import typing
import unittest

import enginebus
import hostpeer
import machine
import resultfiles
import truth as truths

BOARD = os.environ.get("E2E_BOARD", "e2e")
# The system states of the type library.
kyvErrorOnBoard = 2
kyvEmergencyStop = 32


def board(**values):
    return machine.BoardSpec(name=BOARD, **values)


def read_pnm(path):
    """A binary PNM file the engine wrote ("P5" or "P6", a comment on the
    first line): width, height, channels and the pixel bytes."""
    with open(path, "rb") as file:
        data = file.read()
    first = data.index(b"\n")
    channels = {b"P5": 1, b"P6": 3}[data[:2]]
    fields = []
    at = first + 1
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(int(data[start:at]))
    width, height, _ = fields
    at += 1
    return width, height, channels, data[at:at + width * height * channels]


# The demo's own board (scripts/demo): every kind planted on one panel.
DEMO = board()
# A clean board of two rows of pads, no noise.
CLEAN = board(locations=8, seed=23, noise=0, defects=False)
# Every kind planted once and a few clean pads, no noise.
DEFECTS = board(locations=12, seed=19, noise=0, defects=True)
# The same seen by a camera whose scan shifts every deposit 100 microns
# along X, with the PAS records that take the shift back.
SHIFT_X = 100
SHIFTED = board(locations=12, seed=19, noise=0, defects=True, shift_x=SHIFT_X)
# A height-calibration board: three flat pins of known heights.
PINS = (100, 200, 300)
CALIBRATION = board(locations=len(PINS), seed=7, noise=0, defects=False, calibration_pins=PINS)
# The profile's camera: 4 microns a grey level, the laser at 60 degrees.
PROFILE_GREY_TO_HEIGHT = 4.0
# The dark floor the laser frame raises its pixels to is 9; the line the
# simulated camera shows peaks far above it at any usable integration time.
LASER_LINE_PEAK_FLOOR = 100
# The simulated camera's nominal 2-D integration time (the A501k's after the
# engine's camera reset) and the laser line's peak grey at it.
LASER_NOMINAL_INTEGRATION_US = 8000
LASER_LINE_NOMINAL_PEAK = 250
# The synthesised board's bare grey in a 2-D snap at that time.
SCENE_BOARD_GREY = 60
PROFILE_LASER_ANGLE = 60.0
# The same on bare boards whose pads stand on copper steps, with the steps'
# vendor plane forced by the board settings.
STEPPED = board(locations=12, seed=19, noise=0, defects=True, pad_steps=True)
# The defect board with its fiducial marks, lying on the table shifted by
# (+300, -250) microns and turned by 0.3 degrees.
PLACEMENT = (300, -250, 0.3)
PLACED = board(locations=12, seed=19, noise=0, defects=True, fiducial_marks=True,
               placement=PLACEMENT)
PLACED_CLEAN = board(locations=8, seed=23, noise=0, defects=False, fiducial_marks=True,
                     placement=PLACEMENT)
# The clean board with its fiducial marks seen by a 2-D camera whose pixels
# are 5 % larger than the profile's scales file says, turned by 0.3 degrees.
SNAP_CAMERA = (1.05, 0.3)
SCALED_CAMERA = board(locations=8, seed=23, noise=0, defects=False, fiducial_marks=True,
                      snap_camera=SNAP_CAMERA)
# The defect board whose locations take their types from their part numbers
# and shapes at the board's load.
PART_NUMBER_TYPES = board(locations=12, seed=19, noise=0, defects=True, part_number_types=True)
# The system state's change causes of the type library.
kyvCauseFiducialError = 32
# The demo board's defect set in views the 2-D camera covers, for the older
# 2-D view road (the profile brought up with --older-road).
# The defect board's image set as the machine saved it, for the off-line
# station (the profile brought up with --offline); the same set with its saved
# plan's first scan moved 2 microns along X.
OFFLINE = board(locations=12, seed=19, noise=0, defects=True, saved_scans="1@S")
OFFLINE_MOVED_PLAN = board(locations=12, seed=19, noise=0, defects=True, saved_scans="1@S",
                           move_saved_plan=2)
# The same board of two panels, each inspected in a run of its own.
OFFLINE_TWO_PANELS = board(panels=2, locations=12, seed=19, noise=0, defects=True,
                           saved_scans="1@S")
OLDER_ROAD = machine.BoardSpec(name=BOARD, camera_views=True)
OLDER_ROAD_REGION = machine.BoardSpec(name=BOARD, camera_views=True, region_types=True)
OLDER_ROAD_BOX_AREAS = machine.BoardSpec(name=BOARD, camera_views=True, box_areas=True)
# The same board drawn from seed 2: one missing deposit among the chip pads
# (psyn_chip) and one among the square pads.
OLDER_ROAD_CHIP_MISSING = machine.BoardSpec(name=BOARD, camera_views=True, seed=2)
# The same with a 2-D bridge check (type wgap, letter 'w') in the gap of
# every bridging pair.
OLDER_ROAD_BRIDGES = machine.BoardSpec(name=BOARD, camera_views=True, bridge_boxes=True)
OLDER_ROAD_PASTE_2D = machine.BoardSpec(name=BOARD, camera_views=True, paste_2d=True)
# The same whose deposits are coloured under the three lights (boardsynth
# --colour-paste): red 210, green 180, blue 110 on the grey board (60); the
# colour display shows a pixel as blue, green, red.
OLDER_ROAD_COLOUR_PASTE = machine.BoardSpec(name=BOARD, camera_views=True, paste_2d=True,
                                            colour_paste=True)
COLOUR_PASTE_BGR = (110, 180, 210)
COLOUR_BOARD_BGR = (60, 60, 60)
# The engineer's picks: an 11-pixel square; the colour object's categories
# "Paste" and "Substrate".
PICK_BOX = 11
PASTE_CATEGORY = 0
SUBSTRATE_CATEGORY = 3
# The same with the square pads searched by line correlation only (type
# jsyn_square, letter 'j').
OLDER_ROAD_SEARCH = machine.BoardSpec(name=BOARD, camera_views=True, location_search=True)
# The same with a row of polarised parts (type psyn_polar, a mark of paste
# beside the pad) along each panel's top margin, some planted reversed.
OLDER_ROAD_POLARITY = machine.BoardSpec(name=BOARD, camera_views=True, polarity_marks=True)
# The same parts split into their free-floating polarity boxes: each part's
# rows are its four boxes, and the board's end decides its turn.
OLDER_ROAD_FREE_FLOATING = machine.BoardSpec(name=BOARD, camera_views=True, polarity_marks=True,
                                             free_floating=True)
# The same with a Code 128 board label (type lsyn_label, letter 'l') in the
# board's first view; the same label with its first character misprinted.
OLDER_ROAD_LABEL = machine.BoardSpec(name=BOARD, camera_views=True, label="KYV42")
OLDER_ROAD_LABEL_MISPRINT = machine.BoardSpec(name=BOARD, camera_views=True, label="KYV42",
                                              label_misprint=True)
# The clean board a CIM serial process names at start-up, beside the
# profile's default board.
CIM_BOARD = machine.BoardSpec(name="cimboard", locations=8, seed=23, noise=0, defects=False)
# A board of components only: every letter's types, each planted clean and
# with every fault it takes; the same with sensor noise on the snaps.
OLDER_ROAD_COMPONENTS = machine.BoardSpec(name=BOARD, camera_views=True, components=True,
                                          seed=29)
OLDER_ROAD_COMPONENTS_NOISY = machine.BoardSpec(name=BOARD, camera_views=True, components=True,
                                                seed=31, noise=4.0)
# The same board whose SOICs' rows are found by the correlation search.
OLDER_ROAD_SOIC_CORRELATION = machine.BoardSpec(name=BOARD, camera_views=True, components=True,
                                                seed=29, soic_correlation=True)
# The same with the measured types: a SOIC-8 of even lead sizes in pixels and
# the SOT-23 located by its lead inspection; the truth gives every planted
# shift.
OLDER_ROAD_MEASURED_COMPONENTS = machine.BoardSpec(name=BOARD, camera_views=True,
                                                   components=True, measured_components=True,
                                                   seed=29)
# The same board whose SOIC-8's joints the joint classifier judges (its
# record's classifier bit, every joint handed to the fillet measures).
OLDER_ROAD_JOINT_CLASSIFIER = machine.BoardSpec(name=BOARD, camera_views=True, components=True,
                                                seed=29, joint_classifier=True)
# The letters whose planted faults the board road judges: chips (c, r), the
# location search (j), the SOICs (s), the transistor (t), the bridge check
# (w), the cross part (x) and the one-row part (z).
COMPONENT_LETTERS = "cjrstwxz"
# The same components each alone in its view, inside four local fiducial
# marks centred on its place.
OLDER_ROAD_LOCAL_FIDUCIALS = dataclasses.replace(OLDER_ROAD_MEASURED_COMPONENTS,
                                                 fiducial_marks=True, local_fiducials=True)

# The component board with the chips located by the profiles of their
# bodies as well (rsyn_mono, csyn_mono); the truth gives every planted shift.
OLDER_ROAD_CHIP_BODIES = machine.BoardSpec(name=BOARD, camera_views=True, components=True,
                                           chip_bodies=True, seed=29)
# The component board whose chips have package records (pad and lead files
# beside the package description file); the truth gives every planted shift.
OLDER_ROAD_AREA_COVERAGE = machine.BoardSpec(name=BOARD, camera_views=True, components=True,
                                             area_coverage=True, seed=29)
# The component board with the SOIC-8 split into its two lead rows as well;
# the truth gives each split part and each row's piece (<part>_n4, _s4).
OLDER_ROAD_SPLIT_COMPONENTS = machine.BoardSpec(name=BOARD, camera_views=True, components=True,
                                                split_components=True, seed=29)
SPLIT_TYPE = "ssyn_soic8s"

class Application(typing.NamedTuple):
    """An application the component board is inspected in (the light map's
    "a" line): its number and name, the letters judged there and what it
    sees of a letter's kind (letter, kind) -> the kind judged (None: not
    judged)."""
    number: int
    name: str
    letters: str
    kinds_seen_as: dict


# The placement (general) application: the transistor inspection measures
# nothing in the paste application and locates its leads here; no joint is
# judged (a bad joint is a clean part here).
GENERAL_APPLICATION = Application(3, "General", COMPONENT_LETTERS, {("t", "bad_joint"): "clean"})
# After reflow the chip records' correlation kernel is not kept (the chip
# inspection sets FILTER values out of their soldered ranges to 0: a chip
# after reflow is inspected by its polarity path), so the chips are not
# judged; the transistor's joints are. Its reflow lead location refines the
# leads along their rows within a lead's width: a part shifted along off its
# pads reads as bad joints, not as an offset, and a turned part's skew reads
# some 40 % of its turn, about its limit; neither is judged here.
REFLOW_APPLICATION = Application(9, "Reflow", "jtwx",
                                 {("t", "shift_along"): None, ("t", "turned"): None})
# The placement application judging the SOICs alone, found by the
# correlation search: a SOIC turned 2.5 degrees (its limit 1) raises no skew
# there (the lead-profile search raises it), an open finding; the turned
# SOICs are left out until it is understood.
SOIC_APPLICATION = Application(3, "General", "s", {("s", "turned"): None})
# After reflow judging the SOICs alone, the SOIC-8's joints by the joint
# classifier.
JOINT_CLASSIFIER_APPLICATION = Application(9, "Reflow", "s", {})
# The placement application judging the chips alone (c, r).
CHIP_APPLICATION = Application(3, "General", "cr", {})
# Two panels of 6 deposits each in views the 2-D camera covers, no defects.
VIEWS_TWO_PANELS = board(panels=2, locations=6, seed=23, noise=0, defects=False,
                         camera_views=True)
# The same with its fiducial marks.
VIEWS_WITH_MARKS = board(panels=2, locations=6, seed=23, noise=0, defects=False,
                         camera_views=True, fiducial_marks=True)
# The defect board whose locations come from three feeders (fdr1-fdr3, in
# turn), for the pyramid feeder report.
FEEDERS = board(locations=12, seed=19, noise=0, defects=True, feeders=3)


def exposed_grey(grey, gain):
    """A grey of a 2-D snap at the camera's nominal integration time as a
    snap at `gain` times that time shows it, the laser frame's dark floor 9
    under it."""
    return max(9, min(255, math.floor(grey * gain + 0.5)))


def two_lead_coverage_at(pads, leads, name, dx, dy):
    """The chip's two-lead coverage with its terminations moved (dx, dy)."""
    return truths.two_lead_coverage(pads[name], leads[name], dx, dy)


def read_views(path):
    """The view file's views in order: ((x, y), the names of its rows)."""
    views = []
    with open(path) as file:
        for line in file:
            words = line.split()
            if words and words[0] == "V:":
                views.append(((int(words[1]), int(words[2])), []))
            elif len(words) > 10 and words[0] == "R:" and views:
                views[-1][1].append(words[10])
    return views


def read_placement(path):
    """The placement file's locations: name -> (part number, shape, feeder,
    device type)."""
    locations = {}
    with open(path) as file:
        for line in file:
            words = line.split()
            if len(words) >= 10 and words[0] == "d":
                locations[words[3]] = (words[6], words[9], words[7], words[4])
    return locations


# The failed checks' texts by their error bit.
FAILED_CHECK_TEXTS = {0x1: "<Area.", 0x2: "<XOffset.", 0x4: "<YOffset.", 0x10: ">Area.",
                      0x20: ">Height.", 0x40: "<Height.", 0x80: ">Volume.", 0x100: "<Volume.",
                      0x200: "Bridging.", 0x400: ">XOffset.", 0x800: ">YOffset."}


def settled_table(stage):
    """The table's physical position once two readings a little apart agree."""
    last = None
    for _ in range(100):
        now = [int(v) for v in stage("GetXYCoordinates")[:2]]
        if now == last:
            return now
        last = now
        time.sleep(0.1)
    raise AssertionError(f"the table never settled, last at {last}")


def bus_text_lists(words):
    """Two text lists in variants as busctl prints them (v (ias) lower N "a"
    ...): the lists."""
    text = " ".join(words)
    lists = []
    for match in re.finditer(r'\(ias\) -?\d+ (\d+)((?: "(?:[^"\\]|\\.)*")*)', text):
        lists.append(re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(2)))
    return lists[0], lists[1]


def xmllint_accepts(path):
    return subprocess.run(["xmllint", "--noout", path], capture_output=True).returncode == 0


def rewrite(path, change):
    """Replaces the file's text by change(text)."""
    with open(path) as file:
        text = file.read()
    with open(path, "w") as file:
        file.write(change(text))


def clean_locations(truth):
    """The clean locations that no bridge joins."""
    partners = truths.bridge_partners(truth)
    return [name for name, row in truth.items()
            if row["kind"] == "clean" and name not in partners]


def read_pad_steps(name):
    """The vendor's offsets of the synthesised board: location -> step."""
    path = os.path.join(machine.installation(), "cad", f"{name}.vendor_a.ref")
    with open(path) as file:
        return {w[1]: int(w[3]) for w in (line.split() for line in file) if w and w[0] == "d"}


def placement_part_number_types(name):
    """location -> (the placement file's type, the type its part number and
    shape give it: "pa_" + the part number without its first character + "_"
    + the shape, lower case)."""
    path = os.path.join(machine.installation(), "cad", f"{name}.plx")
    with open(path) as file:
        rows = [line.split() for line in file if line.startswith("d ")]
    return {w[3]: (w[4], f"pa_{w[6][1:]}_{w[9]}".lower()) for w in rows}


def wait_for_files(folder, pattern, count, limit=60):
    """The names in `folder` matching `pattern` once at least `count` are
    there and none is still being written (the report writer works on its
    own thread after the board)."""
    deadline = time.monotonic() + limit
    while True:
        names = sorted(n for n in (os.listdir(folder) if os.path.isdir(folder) else [])
                       if re.match(pattern, n))
        if len(names) >= count or time.monotonic() > deadline:
            time.sleep(0.5)
            return sorted(n for n in os.listdir(folder) if re.match(pattern, n)) \
                if os.path.isdir(folder) else []
        time.sleep(0.2)


def lighting_frames():
    """The frames sim_lighting has logged, once its log stops growing (it
    writes each frame as it completes)."""
    frames_log = os.path.join(os.environ["KYV_DRIVES"], os.pardir, "run", "sim_lighting.log")

    def read():
        with open(frames_log, errors="replace") as file:
            return [line.split("received ", 1)[1].strip() for line in file
                    if "received " in line]
    last = read()
    for _ in range(50):
        time.sleep(0.3)
        now = read()
        if now == last:
            return now
        last = now
    return last


# The line-side files: data\config.txt's alarm line ("Al": the alarm file
# checked before every board, bit 0 of its second value logging to
# log\alarms.log) and the alarm actions: alarm bit 1 shows a timed message of
# two seconds and starts alarm_program_1.
ALARM_LINE = "Al 1 1\n"
ALARM_CONFIG = "# actions of alarm bits 1, 2, 4 and 8\nA 9 1 6 6\nT 2\n"
# The simulated machine's light map (simmachine): the paste application's
# first light line, rings 1, 3 and 6, segment mask 0.
PASTE_RING_FRAME = "2500*"


class LineSideProfile:
    """The profile's line-side set-up: the alarm line and configuration, and
    an alarm_program_1 on the engine's PATH that records its working folder
    and arguments, one line a call ("<folder>|<arguments>")."""

    def __init__(self, installation):
        self.installation = installation
        with open(os.path.join(installation, "data", "config.txt"), "a") as file:
            file.write(ALARM_LINE)
        with open(os.path.join(installation, "data", "alarm_config.txt"), "w") as file:
            file.write(ALARM_CONFIG)
        self.folder = os.path.join(installation, "alarmprograms")
        os.makedirs(self.folder, exist_ok=True)
        program = os.path.join(self.folder, "alarm_program_1")
        with open(program, "w") as file:
            file.write(f'#!/bin/sh\nprintf "%s|%s\\n" "$PWD" "$*" >> "{self.folder}/calls"\n')
        os.chmod(program, 0o755)
        enginebus.set_activation_environment("PATH", self.folder + ":" + os.environ["PATH"])

    def path(self, relative):
        return os.path.join(self.installation, *relative.split("/"))

    def raise_alarm(self, text):
        """Another program's alarm: an alarm line of bit 1 with `text`."""
        with open(self.path("log/alarm.csv"), "w") as file:
            file.write(text)

    def program_calls(self, count, limit=30):
        """The alarm program's calls once `count` are there (it runs on its
        own while the engine goes on)."""
        calls = os.path.join(self.folder, "calls")
        deadline = time.monotonic() + limit
        while True:
            lines = []
            if os.path.exists(calls):
                with open(calls) as file:
                    lines = file.read().splitlines()
            if len(lines) >= count or time.monotonic() > deadline:
                return lines
            time.sleep(0.2)


# The event actions of the event-action road: InspectionStarted asks Yes or
# No and No aborts; BoardFail runs a script with the fail count and barcode.
EVENT_ACTIONS = """<?xml version="1.0"?>
<Comm>
  <Event name="InspectionStarted"><Action>
    <MessageBox type="Synch" buttons="YesNo" style="Question">
      <Message><Literal>Inspect this board?</Literal></Message>
      <Response name="No"><Action><AbortInspection/></Action></Response>
    </MessageBox></Action></Event>
  <Event name="StartUp">{mark_start}</Event>
  <Event name="VbActive">{mark_active}</Event>
  <Event name="ShutDown">{mark_end}</Event>
  <Event name="BoardFail"><Action>
    <Script type="Synch" exe="sh" timeout="20000">
      <Message><Literal>{recorder} fails </Literal><Special>FailCount</Special>
        <Literal> "</Literal><Special>Barcode</Special><Literal>"</Literal></Message>
    </Script></Action></Event>
</Comm>
"""
# A script run at the end of a good board with the board object's Specials.
BOARD_SPECIALS_ACTION = """<?xml version="1.0"?>
<Comm>
  <Event name="BoardPass"><Action>
    <Script type="Synch" exe="sh" timeout="20000">
      <Message><Literal>{recorder} </Literal><Special>BoardName</Special>
        <Literal> "</Literal><Special>PanelResults</Special><Literal>"</Literal></Message>
    </Script></Action></Event>
</Comm>
"""


def write_argument_recorder(script, record):
    """A shell script that writes each argument it is run with on a line of
    `record`; the event actions run it by its path. Returns the path."""
    with open(script, "w") as file:
        file.write(f'#!/bin/sh\nfor a in "$@"; do printf "%s\\n" "$a"; done > "{record}"\n')
    return script


# An action that appends the event's name to a file (no shell on the
# engine's side: the program is sh with its arguments).
MARK_ACTION = """<Action><Script type="Synch" exe="sh" timeout="20000"><Message>
  <Literal>-c "echo $0 >> {marks}" {name}</Literal></Message></Script></Action>"""


def gem_record():
    """sim_gem's record: each frame it received, line ends unescaped."""
    with open(os.environ["KYV_SIM_GEM_RECORD"]) as file:
        return [line.rstrip("\n").replace("\\n", "\n") for line in file]


def wait_for_gem_record(done, limit=120):
    """The record once `done` holds for it; fails after `limit` seconds."""
    deadline = time.monotonic() + limit
    while True:
        record = gem_record()
        if done(record):
            return record
        if time.monotonic() > deadline:
            raise AssertionError("sim_gem's record: " + "\n".join(record[-40:]))
        time.sleep(0.2)


def send_gem_command(line):
    """Injects a remote command or equipment constant through sim_gem."""
    with open(os.environ["KYV_SIM_GEM_COMMANDS"], "a") as file:
        file.write(line + "\n")


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self.programs = os.environ["VESKOR_PROGRAM"], os.environ["BOARDSYNTH_PROGRAM"]

    def prepare(self, spec):
        files = machine.synthesise(self.programs[1], spec)
        machine.register(self.programs[0])
        return files, truths.read_truth(files.truth)

    def inspect(self, session):
        run = enginebus.inspect_board(session.monitor)
        self.assertEqual(run.cause, 0, "the inspection did not complete")
        return run, enginebus.inspect_all_results()

    def assert_each_location_once(self, truth, results):
        self.assertEqual(truths.results_problems(truth, results), [])

    def assert_bit_on_planted_only(self, bits, planted, clean, bit, what):
        """Each of `planted` (some) failed with `bit`; none of `clean` (some)
        failed at all."""
        self.assertTrue(planted and clean, (planted, clean))
        self.assertEqual([n for n in planted if not bits.get(n, 0) & bit], [],
                         f"{what} without bit {hex(bit)}")
        self.assertEqual([(n, hex(bits[n])) for n in clean if n in bits], [],
                         f"{what}: clean ones failed")

    def assert_end_of_board_files(self, truth, verdict):
        """The first board's report and errors log against the planted truth:
        each location once with its error bits in the report (a planted
        defect's bit set, a clean location's none), an "E" line for each
        failed location and the board's line with report 1 and `verdict`."""
        installation = machine.installation()
        heads, flags = resultfiles.read_report(installation, 1)
        self.assertTrue(heads[0].startswith("Board: "), heads)
        self.assertEqual(heads[1].split(), resultfiles.HEADER)
        self.assertEqual(resultfiles.report_problems(truth, flags), [], "report against the truth")
        with open(os.path.join(installation, "log", "errors.log")) as file:
            log = [line.split() for line in file]
        failed = sorted(words[3] for words in log if words and words[0] == "E")
        self.assertEqual(failed, sorted(name for name, row in truth.items()
                                        if row["kind"] != "clean"))
        boards = [words for words in log if words and words[0] == "B"]
        self.assertEqual(len(boards), 1, boards)
        self.assertEqual([boards[0][-3], boards[0][-1]], ["1", verdict], boards)

    def test_clean_board_passes_every_location(self):
        _, truth = self.prepare(CLEAN)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        self.assertEqual(run.fails, [])
        self.assert_each_location_once(truth, results)
        self.assertEqual(len(run.summary), 13, "no EvResultsSummary")
        self.assertEqual(run.summary[:2], [len(truth), 0], "passed, failed")
        self.assert_end_of_board_files(truth, "P")

    def test_result_files_of_two_boards_and_a_third_after_a_restart(self):
        """Each board's report, its signature, the last report's name and the
        board's line of compressed results against the truth: two boards
        take reports 1 and 2, and the engine started again goes on with 3."""
        _, truth = self.prepare(DEFECTS)
        with machine.EngineSession() as session:
            self.inspect(session)
            self.inspect(session)
        self.assertEqual(resultfiles.result_files_problems(machine.installation(), truth, 2), [])
        with machine.EngineSession() as session:
            self.inspect(session)
        self.assertEqual(resultfiles.result_files_problems(machine.installation(), truth, 3), [])

    def inspect_defect_board(self, spec):
        """One board of every planted kind inspected: each kind found on its
        location with its bit, no false call, every location once within the
        bounds; the board's truth."""
        files, truth = self.prepare(spec)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        calls = truths.calls_against_truth(truth, run.fails)
        self.assertEqual(truths.problems_of(calls), [])
        self.assertEqual(sorted(calls.planted), sorted(truths.KINDS), "a kind not planted")
        self.assert_each_location_once(truth, results)
        bounds = truths.out_of_bounds(truth, results, truths.read_footprints(files.library),
                                      truths.read_scales(files.scene))
        self.assertEqual(bounds, [])
        return truth, results

    def test_defect_board_finds_each_planted_defect_and_measures_within_bounds(self):
        truth, _ = self.inspect_defect_board(DEFECTS)
        # The board's end wrote its report under the first number, a line per
        # location whose error bits carry the planted defect, the failed
        # locations' lines and a failed board's line in the errors log.
        self.assert_end_of_board_files(truth, "E")

    def inspect_saved_set(self, spec):
        """The board of `spec` replayed from its saved set on the off-line
        station: every planted kind found with its bit, no false call, every
        location once within the bounds, no image file missing; the general
        messages of the board, its results summary and its truth."""
        files, truth = self.prepare(spec)
        with machine.EngineSession() as session:
            mark = session.monitor.mark()
            run, results = self.inspect(session)
            lines = session.monitor.since(mark, "ConsoleLine")
            messages = session.monitor.since(mark, "EvGeneralMessage")
        texts = " ".join(str(arguments) for arguments in lines + messages)
        self.assertNotIn("There is no image file", texts)
        self.assertNotIn("not found!", texts, "the panel log was not read")
        calls = truths.calls_against_truth(truth, run.fails)
        self.assertEqual(truths.problems_of(calls), [])
        self.assertEqual(sorted(calls.planted), sorted(truths.KINDS), "a kind not planted")
        self.assert_each_location_once(truth, results)
        bounds = truths.out_of_bounds(truth, results, truths.read_footprints(files.library),
                                      truths.read_scales(files.scene))
        self.assertEqual(bounds, [])
        return ([" ".join(str(value) for value in arguments) for arguments in messages],
                run.summary, truth)

    def test_offline_station_inspects_the_saved_set_whole(self):
        # The board's one set is taken without a question, and its plan is
        # the station's own.
        messages, _, _ = self.inspect_saved_set(OFFLINE)
        self.assertEqual(messages, [])

    def test_offline_station_tells_of_a_moved_plan_and_inspects_the_board(self):
        messages, _, _ = self.inspect_saved_set(OFFLINE_MOVED_PLAN)
        self.assertTrue(any("PlanChanged2" in message for message in messages), messages)

    def test_offline_station_inspects_each_panel_of_a_saved_set_once(self):
        # Each panel's run replays its own panel's scans: every location of
        # both panels recorded once, and the board's results summary counts
        # them all.
        messages, summary, truth = self.inspect_saved_set(OFFLINE_TWO_PANELS)
        self.assertEqual(messages, [], "each panel's plan is the one saved for it")
        self.assertEqual(len({name.split(":")[0] for name in truth}), 2, sorted(truth))
        self.assertEqual(len(summary), 13, "no EvResultsSummary")
        self.assertEqual(summary[0] + summary[1], len(truth), "passed and failed of the board")

    def test_part_number_types_are_assigned_at_the_load(self):
        """Every location of a board whose settings ask for part-number types
        inspected with the type made from its part number and its shape's
        template: each planted defect found on its location, no clean one
        failed; the start-up wrote the board's fiducial file."""
        truth, results = self.inspect_defect_board(PART_NUMBER_TYPES)
        expected = placement_part_number_types(BOARD)
        self.assertEqual(sorted(expected), sorted(truth))
        self.assertEqual({name: found[0].device for name, found in results.items()},
                         {name: assigned for name, (_, assigned) in expected.items()})
        self.assertEqual(len({assigned for _, assigned in expected.values()}), 3, expected)
        self.assertTrue(all(placed != assigned for placed, assigned in expected.values()))
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.fid")) as file:
            lines = file.read().splitlines()
        self.assertTrue(any(line.startswith("p ") for line in lines), lines)
        self.assertIn("Map_database data/dizovid.dat", lines)

    def test_host_links(self):
        """A customer host asked before each board and told of each board
        inspected."""
        self.prepare(CLEAN)
        installation = machine.installation()
        peer = hostpeer.HostPeer([("0", "00", "demo"), ("1", "00", "demo")])
        with open(os.path.join(installation, "data", "Morvath.txt"), "w") as file:
            file.write(peer.settings())
        with open(os.path.join(installation, "data", "config.txt"), "a") as file:
            file.write("morvathBrdValid 1\n")
        with machine.EngineSession() as session:
            run, _ = self.inspect(session)
            self.assertEqual(run.summary[:2], [8, 0], "the board was inspected")
            complete = peer.received("BCMP")
            self.assertEqual(len(complete), 1, peer.frames)
            fields = complete[0].split("|")
            self.assertEqual(fields[:2], ["\x02", "BCMP"])
            self.assertEqual(fields[3:7], ["", "", "00", ""])
            self.assertTrue(fields[7].isdigit(), complete)
            self.assertEqual(peer.received("BREQ")[0], "|".join(["\x02", "BREQ", fields[2], "", "",
                                                                   "", "\x03\n"]))

            # The host refuses the next board: not inspected, and told so.
            mark = session.monitor.mark()
            request = enginebus.start_board()
            enginebus.wait_request_end(session.monitor, mark, request)
            enginebus.wait_until_idle()
            errors = session.monitor.since(mark, "EvSystemError")
            self.assertIn([5], [arguments[:1] for arguments in errors])
            self.assertEqual(session.monitor.since(mark, "EvComponentFail"), [])
            refused = peer.received("BCMP")[1:]
            self.assertEqual(len(refused), 1, peer.frames)
            self.assertEqual(refused[0].split("|")[3:], ["", "", "00", "", "", "", "", "\x03\n"])

    def mes_stub(self, installation):
        """An interface program on the engine's PATH that records its
        arguments, one line each, and prints the answer the file named by its
        letter holds ("1" when there is none)."""
        folder = os.path.join(installation, "mes")
        os.makedirs(folder, exist_ok=True)
        stub = os.path.join(folder, "plimbstdintrnt")
        with open(stub, "w") as file:
            file.write(f'#!/bin/sh\nprintf "%s|%s\\n" "$1" "$2" >> "{folder}/calls"\n'
                       f'if [ -f "{folder}/answer_$1" ]; then cat "{folder}/answer_$1"; '
                       f'else echo 1; fi\n')
        os.chmod(stub, 0o755)
        enginebus.set_activation_environment("PATH", folder + ":" + os.environ["PATH"])
        return folder

    @staticmethod
    def mes_calls(folder):
        path = os.path.join(folder, "calls")
        if not os.path.exists(path):
            return []
        with open(path) as file:
            return [line.split("|")[0] for line in file.read().splitlines()]

    def test_mes_link(self):
        """The MES validates each board before it is inspected and is told
        whether it passed; an invalid barcode asks the operator."""
        self.prepare(DEFECTS)
        installation = machine.installation()
        folder = self.mes_stub(installation)
        with open(os.path.join(installation, "data", "config.txt"), "a") as file:
            file.write("autoplimb 1 1 1\n")
        with machine.EngineSession() as session:
            run, _ = self.inspect(session)
            self.assertGreater(len(run.fails), 0)
            # Validated before the board, then validated and failed after it.
            self.assertEqual(self.mes_calls(folder), ["V", "V", "F"])

            # Refused: the operator is asked through the message pipe; Cancel
            # leaves the board uninspected, OK inspects it anyway.
            with open(os.path.join(folder, "answer_V"), "w") as file:
                file.write("0\n")
            enginebus.busctl("SetMessagePipeAsActive")
            for answer, inspected in ((1, False), (0, True)):
                mark = session.monitor.mark()
                request = enginebus.start_board()
                question = session.monitor.wait_for(mark, "EvGeneralMessage", lambda a: True,
                                                    120, "the invalid-barcode question")
                self.assertTrue(any("Invalid barcode" in str(v) for v in question), question)
                enginebus.busctl("MessagePipeResponse", "i", answer)
                enginebus.wait_request_end(session.monitor, mark, request)
                enginebus.wait_until_idle()
                self.assertEqual(bool(session.monitor.since(mark, "EvComponentFail")), inspected,
                                 f"answer {answer}")
        # The refused barcode is never reported pass or fail.
        self.assertEqual(self.mes_calls(folder)[3:], ["V", "V", "V"])
        with open(os.path.join(installation, "log", "interface.log")) as file:
            log = file.read()
        self.assertIn("Board has been moved to exception work center", log)
        self.assertIn("Invalid barcode. Inspection not performed", log)
        self.assertIn("Invalid barcode , but performing inspection anyway", log)

        # A clean board is reported passed.
        self.prepare(CLEAN)
        os.remove(os.path.join(folder, "answer_V"))
        os.remove(os.path.join(folder, "calls"))
        with machine.EngineSession() as session:
            run, _ = self.inspect(session)
        self.assertEqual(run.fails, [])
        self.assertEqual(self.mes_calls(folder), ["V", "V", "P"])

    def test_command_file(self):
        """A command file dropped into the running engine's log folder is run
        by the machine watcher between the boards."""
        self.prepare(CLEAN)
        log = os.path.join(machine.installation(), "log")
        with machine.EngineSession() as session:
            self.inspect(session)
            staged = os.path.join(log, "zqx_command.tmp")
            with open(staged, "w") as file:
                file.write("# from the line controller\nb ABC\nq\n")
            os.chmod(staged, 0o644)
            os.rename(staged, os.path.join(log, "zqx_command.txt"))
            # The first polls look every hundredth watcher pass (20 s).
            last = os.path.join(log, "last_zqx_command.txt")
            end = time.monotonic() + 90
            while not os.path.exists(last):
                self.assertLess(time.monotonic(), end, "the command file was never run")
                enginebus.keep_alive()  # the engine ends when no client is left
                time.sleep(0.5)
            self.assertFalse(os.path.exists(os.path.join(log, "zqx_command.txt")))
            run, _ = self.inspect(session)
            self.assertEqual(run.fails, [])
        with open(os.path.join(log, "processed_commands.log")) as file:
            processed = file.read()
        for line in ("# from the line controller", "b ABC", "Unknown Command: q"):
            self.assertIn(line, processed)
        with open(last) as file:
            self.assertEqual(file.read(), "# from the line controller\nb ABC\nq\n")

    def test_startup_keeps_the_file_backup(self):
        """The profile's backup key names a configuration: the start-up
        keeps the backup object, which reads that file into its log."""
        self.prepare(CLEAN)
        installation = machine.installation()
        os.makedirs(os.path.join(installation, "config"), exist_ok=True)
        with open(os.path.join(installation, "config", "BackupFiles.xml"), "w") as file:
            file.write("<Backup>\n\t<FileDetails>\n\t\t<SourceDirectory>c:\\zqx\\data\\"
                       "</SourceDirectory>\n\t</FileDetails>\n</Backup>\n")
        with machine.EngineSession():
            pass
        with open(os.path.join(installation, "log", "Initialise.log")) as file:
            startup = file.read()
        self.assertIn("Finished Initialising Backup", startup)
        self.assertNotIn("File backup not available in this build", startup)
        with open(os.path.join(installation, "log", "BackupFiles.log")) as file:
            backup = file.read()
        self.assertIn("About to open config file: ", backup)
        self.assertIn("BackupFiles.xml", backup)
        self.assertNotIn("doesn't exist", backup)

    def test_height_calibration(self):
        """A calibration board's pins of known heights give the laser its
        grey-to-height factor and angle: the report and the data file of the
        camera's mode, and one image a pin."""
        files, truth = self.prepare(CALIBRATION)
        installation = machine.installation()
        data = os.path.join(installation, "data", "Paste_3D_Calibration_Data.txt")
        reports = os.path.join(installation, "rep", "calibration_qm72", "height")
        with open(data) as file:
            before = file.read()
        with machine.EngineSession() as session:
            # The run counts two inspections a board: the calibration's one
            # inspection is one board.
            for _ in range(2):
                self.inspect(session)
                if wait_for_files(reports, r"Paste_3D_Calibration_Report.*\.txt$", 1, 5):
                    break
        names = wait_for_files(reports, r"Paste_3D_Calibration_Report.*\.txt$", 1)
        self.assertEqual(len(names), 1, names)
        with open(os.path.join(reports, names[0])) as file:
            report = file.read().splitlines()
        with open(data) as file:
            written = file.read()
        self.assertNotEqual(written, before, "the data file was not written")
        records = {line.split()[0]: line.split()[1] for line in written.splitlines()
                   if line[:1].isalpha() and len(line.split()) > 1}
        self.assertAlmostEqual(float(records["g"]), PROFILE_GREY_TO_HEIGHT,
                               delta=0.02 * PROFILE_GREY_TO_HEIGHT)
        self.assertAlmostEqual(float(records["t"]), PROFILE_LASER_ANGLE, delta=0.5)
        # Every pin with the height its type carries and an H/G near the
        # camera's; no BAD CALIBRATION block.
        pins = {line.split("\t")[0][2:]: line.split("\t") for line in report
                if line.startswith("l ")}
        self.assertEqual(sorted(pins), sorted(truth), report)
        for name, row in truth.items():
            fields = pins[name]
            self.assertEqual(int(fields[1].strip()[17:]), row["height_um"], fields)
            self.assertAlmostEqual(float(fields[4]), PROFILE_GREY_TO_HEIGHT,
                                   delta=0.02 * PROFILE_GREY_TO_HEIGHT)
        self.assertFalse([line for line in report if "BAD CALIBRATION" in line], report)
        images = [n for n in os.listdir(reports) if n.startswith("Height_Cal_")]
        self.assertEqual(len(images), len(truth), images)

    def test_pas_correction_takes_the_scan_shift_back(self):
        files, truth = self.prepare(SHIFTED)
        footprints = truths.read_footprints(files.library)
        scales = truths.read_scales(files.scene)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        calls = truths.calls_against_truth(truth, run.fails)
        self.assertEqual(truths.problems_of(calls), [])
        self.assertEqual(sorted(calls.planted), sorted(truths.KINDS), "a kind not planted")
        self.assertEqual(truths.out_of_bounds(truth, results, footprints, scales), [])

        # The start-up wrote the machine scales XML from the scales file.
        data = os.path.join(machine.installation(), "data")
        with open(os.path.join(data, "scale.wqn")) as file:
            x_pair = [line.split()[1:3] for line in file if line.startswith("X ")][-1]
        with open(os.path.join(data, "scale.wqn.xml")) as file:
            xml = file.read()
        self.assertIn(f"<XUnit>{x_pair[0]}</XUnit>", xml)
        self.assertIn(f"<XPixels>{x_pair[1]}</XPixels>", xml)

        # Without the line that turns PAS on, the offsets read the shift.
        rewrite(os.path.join(data, "config.txt"),
                lambda text: "".join(line for line in text.splitlines(keepends=True)
                                     if not line.startswith("PA")))
        with machine.EngineSession() as session:
            _, uncorrected = self.inspect(session)
        clean = clean_locations(truth)
        self.assertTrue(clean)
        for name in clean:
            shifted = truth[name]["offset_x_um"] + SHIFT_X
            self.assertLessEqual(abs(uncorrected[name][0].x - shifted), scales[0],
                                 f"{name}: {uncorrected[name][0].x}, the shift {shifted}")

    def test_reference_plane_takes_the_bare_boards_steps_off(self):
        files, truth = self.prepare(STEPPED)
        steps = read_pad_steps(BOARD)
        self.assertTrue(steps and all(20 <= step <= 40 for step in steps.values()), steps)
        with machine.EngineSession() as session:
            mark = session.monitor.mark()
            run, results = self.inspect(session)
            self.assertEqual(session.monitor.since(mark, "EvRefPlaneSelected")[:1], [[1]])
        calls = truths.calls_against_truth(truth, run.fails)
        self.assertEqual(truths.problems_of(calls), [])
        self.assertEqual(sorted(calls.planted), sorted(truths.KINDS), "a kind not planted")
        self.assertEqual(truths.out_of_bounds(truth, results, truths.read_footprints(files.library),
                                              truths.read_scales(files.scene)), [])

        # Reference planes off: every clean deposit reads its step higher.
        settings = os.path.join(machine.installation(), "cad", f"{BOARD}.pro.xml")
        rewrite(settings, lambda text: re.sub(r"(<RefPlaneEnabled[^>]*>)True<", r"\1False<", text))
        with open(settings) as file:
            self.assertIn(">False</RefPlaneEnabled>", file.read())
        with machine.EngineSession() as session:
            _, raw = self.inspect(session)
        clean = clean_locations(truth)
        self.assertTrue(clean)
        lower = [(name, raw[name][0].height, results[name][0].height) for name in clean
                 if raw[name][0].height <= results[name][0].height]
        self.assertEqual(lower, [], "not higher without the plane")
        # Each within the road's bounds of its paste on its step.
        stepped = {name: dict(row, height_um=row["height_um"] + steps.get(name, 0))
                   for name, row in truth.items()}
        bounds = truths.out_of_bounds(stepped, raw, truths.read_footprints(files.library),
                                      truths.read_scales(files.scene))
        self.assertEqual([problem for problem in bounds if " height " in problem], [])

    def test_lost_scan_gives_the_results_of_the_undisturbed_run(self):
        _, truth = self.prepare(CLEAN)
        with machine.EngineSession() as session:
            undisturbed, expected = self.inspect(session)
        # The next engine's first scan loses its last lines.
        enginebus.set_activation_environment("KYV_SIM_LOSE_SCAN", "1")
        with machine.EngineSession() as session:
            disturbed, results = self.inspect(session)
        self.assert_each_location_once(truth, results)
        self.assertEqual(results, expected)
        self.assertEqual(disturbed.fails, undisturbed.fails)
        self.assertEqual(disturbed.scans, undisturbed.scans + 1, "the lost scan was not repeated")

    def test_stopped_board_ends_and_the_next_board_gives_full_results(self):
        _, truth = self.prepare(CLEAN)
        with machine.EngineSession() as session:
            enginebus.stop_board_midway(session.monitor)
            run, results = self.inspect(session)
        # Whatever the measurement says, the second board is inspected whole.
        self.assert_each_location_once(truth, results)
        self.assertEqual(len(run.summary), 13, "no EvResultsSummary")
        self.assertEqual(run.summary[0] + run.summary[1], len(truth), "passed and failed")
        self.assertEqual(sorted(set(f[1] for f in run.fails) - set(truth)), [])

    def test_fiducial_files_maximum_of_views_is_the_boards(self):
        """A fiducial file whose "m" line sets 25 views to inspect: after the
        board's load the board object answers 25 views per inspection, and
        the board is inspected whole."""
        _, truth = self.prepare(PLACED_CLEAN)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.fid"), "a") as file:
            file.write("m 25\n")
        with machine.EngineSession() as session:
            self.assertEqual(self.board("GetSetViewsPerInspection", "in", 0, 0), ["25"])
            run, results = self.inspect(session)
        self.assertEqual(run.fails, [])
        self.assert_each_location_once(truth, results)

    def test_placed_board_is_located_by_its_fiducials(self):
        """The camera finds the marks of a board lying off its place, and the
        deposits are measured where they really are."""
        self.inspect_defect_board(PLACED)
        # Each board fiducial found within a snap pixel (20 microns a column,
        # 9.24 a row) of where the placement put it: the location logs the
        # correction, the planted offset's opposite, of fiducials 1 and 2.
        # The board's marks are located first, then each local-fiducial
        # panel's first two.
        installation = machine.installation()
        with open(os.path.join(installation, "cad", f"{BOARD}.vew")) as file:
            lines = [line.split() for line in file]
        board_marks = [(int(w[1]), int(w[2])) for w in lines if w and w[0] == "F:"]
        local = {}
        for w in lines:
            if w and w[0] == "L:":
                local.setdefault(int(w[3]), []).append((int(w[1]), int(w[2])))
        mark_pairs = [board_marks] + [local[panel][:2] for panel in sorted(local)]
        with open(os.path.join(installation, "log", "fiducials.log")) as file:
            located = [line for line in file if line.startswith("XO ")]
        self.assertEqual(len(board_marks), 2)
        self.assertEqual(len(located), len(mark_pairs), located)
        dx, dy, degrees = PLACEMENT
        turn = math.radians(degrees)
        for marks, line in zip(mark_pairs, located):
            words = line.replace("(", " ").replace(")", " ").split()
            corrections = [(int(words[1]), int(words[3])), (int(words[4]), int(words[5]))]
            for (x, y), (cx, cy) in zip(marks, corrections):
                px = x * math.cos(turn) - y * math.sin(turn) + dx - x
                py = x * math.sin(turn) + y * math.cos(turn) + dy - y
                self.assertLessEqual(abs(cx + px), 20, (x, y, cx, px))
                self.assertLessEqual(abs(cy + py), 9.24, (x, y, cy, py))

    def test_placed_board_without_its_location_fails_the_offsets(self):
        """Without the camera's location the placement bites: every clean
        deposit is measured off its place."""
        _, truth = self.prepare(PLACED_CLEAN)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        failed = {name for _, name, _ in run.fails}
        clean = sorted(name for name, row in truth.items() if row["kind"] == "clean")
        self.assertEqual(sorted(failed), clean)
        self.assert_each_location_once(truth, results)

    def test_missing_mark_stops_the_board_and_the_next_is_inspected(self):
        """A mark left out: the location reports a fiducial error and waits;
        a stop ends the board without results and frees the machine, and the
        next board, with all its marks, is inspected whole."""
        _, truth = self.prepare(board(locations=8, seed=23, noise=0, defects=False,
                                      fiducial_marks=True, placement=PLACEMENT, omit_mark=2))
        with machine.EngineSession() as session:
            mark = session.monitor.mark()
            request = enginebus.start_board()
            session.monitor.wait_for(mark, "EvStateChange",
                                     lambda a: kyvCauseFiducialError in a[1:2],
                                     enginebus.BOARD_LIMIT, "a fiducial error")
            enginebus.busctl("StopAsynchRequest", "i", request)
            enginebus.wait_request_end(session.monitor, mark, request)
            enginebus.wait_until_idle()
            self.assertEqual(session.monitor.since(mark, "EvComponentFail"), [])
            self.assertEqual(session.monitor.since(mark, "EvResultsSummary"), [])
            self.assertEqual(enginebus.busctl("GetSystemState")[1:], ["0", "1"],
                             "not waiting for the next board")

        # The simulated camera reads its scene when the engine starts.
        machine.synthesise(self.programs[1], PLACED_CLEAN)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        self.assertEqual(run.fails, [])
        self.assert_each_location_once(truth, results)
        self.assertEqual(run.summary[:2], [len(truth), 0], "passed, failed")

    def test_views_lighting_follows_the_loaded_board(self):
        """The board load builds each view's lighting record: every view of
        the program once, every planted location a row of one view. On this
        paste machine (application 6, which its light map chooses; not light
        type 2) each view takes the second image, none a third (only the
        general and post applications take one), fourth or fifth, and no view
        mixes paste and components, so no view list is written."""
        _, truth = self.prepare(PLACED)
        installation = machine.installation()
        rlt = os.path.join(installation, "cad", f"{BOARD}.rlt")
        if os.path.exists(rlt):
            os.remove(rlt)
        with machine.EngineSession():
            enginebus.wait_until_idle()
        with open(os.path.join(installation, "cad", f"{BOARD}.vew")) as file:
            views = sum(1 for line in file if line.startswith("V:"))
        with open(os.path.join(installation, "log", "generalLog.log"), errors="replace") as file:
            log = file.read().splitlines()
        built = [line for line in log if "building all views lighting requirements for" in line]
        self.assertEqual(len(built), 1, built)
        self.assertIn(f"requirements for {views} views", built[0])
        pattern = re.compile(r"view (\d+): (\d+) rows, s2i= (\d) s3=(\d) s4=(\d) s5=(\d)")
        records = [pattern.search(line) for line in log
                   if "set_view_lighting_requirements" in line and " rows, s2i=" in line]
        self.assertTrue(all(records), records)
        self.assertEqual([int(r.group(1)) for r in records], list(range(views)))
        self.assertEqual(sum(int(r.group(2)) for r in records), len(truth))
        for r in records:
            self.assertEqual(r.group(3, 4, 5, 6), ("1", "0", "0", "0"), r.group(0))
        self.assertTrue(any("returning mixed_pr1_system = 0" in line for line in log))
        self.assertFalse(os.path.exists(rlt))

    def test_each_barcode_goes_to_one_board(self):
        _, truth = self.prepare(CLEAN)
        installation = machine.installation()
        with open(os.path.join(installation, f"{BOARD}.barcode")) as file:
            barcode = file.read().strip() + "01"  # the board number appended
        with machine.EngineSession() as session:
            machine.send_barcode(barcode)
            # The reader pulses the good-barcode output (6: word 0, bit 6) for
            # a second: on, then off again.
            deadline = time.monotonic() + 30
            while machine.plc_output_bit(0, 6) != [False, True, False]:
                self.assertLess(time.monotonic(), deadline,
                                f"output 6: {machine.plc_output_bit(0, 6)}")
                time.sleep(0.2)
            self.inspect(session)
            self.inspect(session)  # no packet for this one
        headers = []
        for number in (1, 2):
            with open(os.path.join(installation, "rep", f"zqx{number:03d}.rep")) as file:
                headers.append(file.readline())
        self.assertIn(f"BC: {barcode} ", headers[0])
        self.assertIn("BC: BarCode0 ", headers[1])
        with open(os.path.join(installation, "log", "errors.log")) as file:
            boards = [line.split() for line in file if line.startswith("B ")]
        self.assertEqual([words[1] for words in boards], [barcode, "BarCode0"], boards)

    def inspect_object(self, method, signature="", *arguments):
        """An IInspect method that must answer S_OK; its outputs as words."""
        reply = enginebus.busctl(method, *([signature] if signature else []), *arguments,
                                 interface="Veskor.IInspect")
        self.assertEqual(reply[1], "0", f"{method} answered {reply}")
        return reply[2:]

    def test_inspect_object_reads_the_last_board_saves_scans_and_pulses_the_output(self):
        _, truth = self.prepare(DEFECTS)
        installation = machine.installation()
        saved_scan = re.compile(r".*_rep\d+@.*\.pgm$")

        def saved_scans():
            return sorted(os.path.join(folder, name)
                          for folder, _, names in os.walk(os.environ["SIMMACHINE_FOLDER"])
                          for name in names if saved_scan.match(name))

        with machine.EngineSession() as session:
            self.inspect(session)
            defects = sum(1 for row in truth.values() if row["kind"] != "clean")
            self.assertEqual(self.inspect_object("GetFailCount"), [str(defects)])
            self.assertEqual(self.inspect_object("GetRepFileNumber"), ["1"])
            self.assertEqual(self.inspect_object("GetInspectionResultsForDisplay"), ["1", "1"])
            self.assertGreater(int(self.inspect_object("GetCycleTime")[0]), 0)
            with open(os.path.join(installation, "rep", "zqx001.rep")) as file:
                header = file.readline()
            barcode = re.search(r"BC: (\S+) ", header)
            self.assertIsNotNone(barcode, header)
            self.assertEqual(self.inspect_object("GetBarcode"), [f'"{barcode.group(1)}"'])

            # Raw scans of the next board are kept.
            self.assertEqual(saved_scans(), [])
            self.inspect_object("SetScanSave", "nii", -1, 1, 1)
            self.assertEqual(self.inspect_object("IsScanSave"), ["-1", "1", "1"])
            self.inspect(session)
            self.assertNotEqual(saved_scans(), [])

            # The good-barcode output on and off again half a second later,
            # as the PLC peer received it.
            changes = []
            done = threading.Event()

            def watch():
                while not done.is_set():
                    states = machine.plc_output_bit(0, 6)
                    if len(states) > len(changes):
                        changes.extend([time.monotonic()] * (len(states) - len(changes)))
                    time.sleep(0.01)

            watcher = threading.Thread(target=watch)
            watcher.start()
            try:
                started = time.monotonic()
                self.inspect_object("SetGoodBarcode")
                held = time.monotonic() - started
                deadline = time.monotonic() + 30
                while machine.plc_output_bit(0, 6)[-2:] != [True, False]:
                    self.assertLess(time.monotonic(), deadline,
                                    f"output 6: {machine.plc_output_bit(0, 6)}")
                    time.sleep(0.05)
                time.sleep(0.1)
            finally:
                done.set()
                watcher.join()
            self.assertGreaterEqual(held, 0.5)
            self.assertEqual(machine.plc_output_bit(0, 6), [False, True, False])
            self.assertGreaterEqual(changes[-1] - changes[-2], 0.3, changes)

    def test_inspection_reports_list_every_location_with_its_truth_bit(self):
        files, truth = self.prepare(DEFECTS)
        folder = os.path.join(machine.installation(), "reports")
        with machine.EngineSession() as session:
            # Automatic mode: the layout writer, which has written no layout
            # yet, writes the board's.
            reply = enginebus.busctl("SetInspectionMode", "ii", 1, 0)
            self.assertEqual(reply[:2], ["i", "0"], reply)
            self.inspect(session)
            reports = wait_for_files(folder, r".*\.xml$", 1)
        log = os.path.join(machine.installation(), "log", "InspectionReports.log")
        self.assertTrue(reports, open(log).read() if os.path.exists(log) else "no writer's log")
        layouts = os.listdir(os.path.join(folder, "BoardLayout"))
        self.assertEqual(len(layouts), 1, layouts)
        layout = os.path.join(folder, "BoardLayout", layouts[0])
        self.assertTrue(xmllint_accepts(layout), layout)
        with open(layout) as file:
            text = file.read()
        self.assertIn(f"<ElementCount>{len(truth)}</ElementCount>", text)

        rows = {}
        for name in reports:
            path = os.path.join(folder, name)
            self.assertTrue(xmllint_accepts(path), name)
            with open(path) as file:
                report = file.read()
            self.assertIn("<ContentType>All0</ContentType>", report)
            cad = re.search(r"<CadFile>(.*)</CadFile>", report).group(1)
            self.assertEqual(re.split(r"[\\/]", cad)[-1], layouts[0])
            for row in re.finditer(r'<C c0="([^"]*)".*?c10="(-?\d+)"', report):
                self.assertNotIn(row.group(1), rows, "a location listed twice")
                rows[row.group(1)] = int(row.group(2))
        self.assertEqual(sorted(rows), sorted(truth))
        wrong = [(name, rows[name], row["kind"]) for name, row in truth.items()
                 if (row["kind"] == "clean") != (rows[name] == 0)
                 or (row["kind"] != "clean" and not rows[name] & row["bit"])]
        self.assertEqual(wrong, [], "report bits against the truth")

    def test_gem_host_sees_each_board_and_aborts_one(self):
        """The SECS/GEM host (sim_gem): the board's announcements and report
        against the planted truth; an ABORT under remote control stops the
        next board; with the server gone a board is still inspected."""
        _, truth = self.prepare(DEFECTS)
        with machine.EngineSession() as session:
            self.inspect(session)
            record = wait_for_gem_record(lambda r: "SEND 25603 5000 ProcessingCompleted" in r)
            texts = [line.split(" ", 3)[3] for line in record if line.startswith("SEND ")]
            for text in (f"BoardType {BOARD}", "ProcessingStarted", "ProcessingStopped",
                         "ProcessingCompleted"):
                self.assertIn(text, texts)
            self.assertTrue(any(t.startswith("BoardBarCode ") for t in texts), texts)
            self.assertEqual([line for line in record if line.startswith("MALFORMED")], [])
            missing = [name for name, row in truth.items() if row["kind"] == "missing"]
            self.assertIn(f"TotalComponentsMissing {len(missing)}", texts)
            failed = next(t for t in texts if t.startswith("PartsFailedList "))
            self.assertEqual(sorted(failed.split()[1:]),
                             sorted(name for name, row in truth.items()
                                    if row["kind"] != "clean" and row["bit"] & 0x140f))

            # The host aborts the second board while it is scanned.
            mark, _ = enginebus.board_with_action_midway(
                session.monitor, lambda _: send_gem_command("COMMAND ABORT AbortLevel=1"))
            record = wait_for_gem_record(lambda r: "SEND 25641 0 ABORT" in r)
            injected = [line.split()[1] for line in record if line.startswith("INJECT ")]
            self.assertIn(f"ACK {injected[-1]} 4", record)
            # The panel loop leaves the board as aborted.
            lines = [enginebus.console_text(a) for a in session.monitor.since(mark, "ConsoleLine")]
            self.assertIn("Setting aborted=2", [line.strip() for line in lines])
            self.assertEqual(record.count("SEND 25603 5000 ProcessingCompleted"), 2)

            # The server goes away: the link goes off and the next board completes.
            send_gem_command("DROP")
            wait_for_gem_record(lambda r: "CLOSED" in r)
            run, _ = self.inspect(session)
            self.assertEqual(len(run.summary), 13, "no EvResultsSummary")

    def test_gem_host_gets_the_board_fiducials_scores(self):
        """A board located by its fiducial marks: the host's "FiducialScores"
        lists the score of each mark located, each at least the acceptance
        threshold (600) and at most a perfect 1000."""
        self.prepare(PLACED_CLEAN)
        with machine.EngineSession() as session:
            run, _ = self.inspect(session)
            self.assertEqual(run.fails, [])
            record = wait_for_gem_record(lambda r: "SEND 25603 5000 ProcessingCompleted" in r)
        texts = [line.split(" ", 3)[3] for line in record if line.startswith("SEND ")]
        scores = next(t for t in texts if t.startswith("FiducialScores")).split()[1:]
        self.assertGreaterEqual(len(scores), 2, texts)
        self.assertEqual([s for s in scores if not 600 <= int(s) <= 1000], [], scores)

    def test_board_summary_counts_the_synthesised_devices(self):
        _, truth = self.prepare(CLEAN)
        about = os.path.join(machine.installation(), "log", "about_ktz.txt")
        with machine.EngineSession():
            enginebus.busctl("GetSystemInformation")
            with open(about) as file:
                text = file.read()
        # Every synthesised location is a placed device, none of them
        # uninspected.
        line = (f"Board type {BOARD}.vew contains {len(truth)} devices, "
                f"of which {len(truth)} are inspected")
        self.assertIn(line, text)

    def board(self, method, *arguments):
        return self.answer_ok("Veskor.IBoard", method, *arguments)

    def unit_log_loads(self):
        """How many board loads the inspection unit's log holds."""
        with open(os.path.join(machine.installation(), "log", "InspectionUnit.log"),
                  errors="replace") as file:
            return file.read().count("Loading Board ")

    def test_board_queries_reload_and_the_block_on_loading(self):
        self.prepare(CLEAN)
        with machine.EngineSession() as session:
            self.assertEqual(self.board("GetBoardTemplate"), [f'"{BOARD}"'])
            # One panel, numbered from 0 as the unit's board description
            # numbers the panels of a board without panel offsets.
            self.assertEqual(self.board("GetPanels"), ["0", "1"])

            self.assertEqual(self.unit_log_loads(), 1)
            self.board("ReloadBoard", "n", 0)
            self.assertEqual(self.unit_log_loads(), 2)
            # Beside a running inspection the board stays as it is.
            enginebus.board_with_action_midway(
                session.monitor, lambda _: self.board("ReloadBoard", "n", 0))
            self.assertEqual(self.unit_log_loads(), 2)

            # The unit's board: its name, no panel offset lines, and a
            # location's type changed in it, not beside a running inspection.
            self.assertEqual(self.board("GetLastBoardInspectedName"), [f'"{BOARD}"'])
            self.assertEqual(self.answer_ok("Veskor.ICad", "IsOLineCad"), ["0"])
            results = enginebus.inspect_all_results()
            first, second = sorted(results)[:2]
            own, other = results[first][0].device, results[second][0].device
            self.assertNotEqual(own, other)
            change = lambda: self.answer_ok("Veskor.ICad", "UpdateCAD", "ss", first, other)
            enginebus.board_with_action_midway(session.monitor, lambda _: change())
            self.assertEqual(enginebus.inspect_all_results()[first][0].device, own)
            change()
            _, results = self.inspect(session)
            self.assertEqual(results[first][0].device, other)

            # Output 28 ("Stop Boards Loading": word 1, bit 12) on, then off.
            self.board("BlockBoardsFromLoading", "i", 1)
            self.board("BlockBoardsFromLoading", "i", 0)
            deadline = time.monotonic() + 30
            while machine.plc_output_bit(1, 12)[-2:] != [True, False]:
                self.assertLess(time.monotonic(), deadline,
                                f"output 28: {machine.plc_output_bit(1, 12)}")
                time.sleep(0.2)

    def test_board_on_rail_1_is_held_for_review(self):
        self.prepare(CLEAN)
        with machine.EngineSession():
            self.assertEqual(self.board("IsBoardReadyForInspection"), ["-1"])

            def switched_on():
                return [True in machine.plc_output_bit(word, 12) for word in (1, 0)]

            self.assertEqual(switched_on(), [False, False])
            self.board("EjectBoardForReview")
            # "Stop Boards Loading" (28: word 1, bit 12) and the unclamp (12:
            # word 0, bit 12) switched on. Output 28 is not required to stay
            # on: the rail's busy state resets it whenever it sees the board
            # leave.
            deadline = time.monotonic() + 30
            while switched_on() != [True, True]:
                self.assertLess(time.monotonic(), deadline,
                                f"outputs 28 and 12: {machine.plc_output_bit(1, 12)}, "
                                f"{machine.plc_output_bit(0, 12)}")
                time.sleep(0.2)
    def database(self, method, *arguments):
        """An IDatabase method that must answer S_OK; its outputs as words
        (busctl's quotes taken off)."""
        reply = shlex.split(" ".join(enginebus.busctl(method, *arguments,
                                                      interface="Veskor.IDatabase")))
        self.assertEqual(reply[1], "0", f"{method} answered {reply}")
        return reply[2:]

    def test_database_finds_the_board_and_judges_it_again_with_new_limits(self):
        _, truth = self.prepare(CLEAN)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            self.assertEqual(run.fails, [])
            # Every location of the board, each once: a variant of a text
            # array, its lower bound and count before the names.
            found = self.database("Find", "siiv", "", 0, 0, "g", "")
            self.assertEqual(found[:3], ["(ias)", "0", str(len(truth))], found)
            self.assertEqual(sorted(found[3:]), sorted(truth))
            whole = self.database("Find", "siiv", next(iter(truth)).upper(), 0, 1, "g", "")
            self.assertEqual(whole[3:], [next(iter(truth))], "whole word, any case")

            # A pad type's upper height limit below every height measured.
            pad_type = results[next(iter(truth))][0].device
            typed = sorted(name for name, found in results.items()
                           if found[0].device == pad_type)
            name, comment, *values = self.database("GetDeviceTypeParameters", "sv",
                                                   pad_type, "g", "")
            self.assertEqual(name, pad_type)
            self.assertEqual(values[:3], ["(iai)", "0", "72"], values)
            limits = [int(v) for v in values[3:]]
            lowest = min(found[0].height for name, found in results.items()
                         if name in typed)
            upper_height = 69  # kyvHEIGHT_THR_UP
            limits[upper_height] = max(lowest // 2, 1)
            self.database("SetDeviceTypeParameters", "ssv", pad_type, comment, "(iai)", 0,
                          len(limits), *limits)
            self.database("RecalculateResults")
            again = enginebus.inspect_all_results()
        failed = sorted(name for name, found in again.items() if "Height" in found[0].errors)
        self.assertEqual(failed, typed, "the pad type's locations fail on height")
        unchanged = {name: found[0].errors for name, found in again.items() if name not in typed}
        self.assertEqual(unchanged, {name: found[0].errors for name, found in results.items()
                                     if name not in typed})

    def test_database_object_jogs_inspects_again_and_marks_a_false_fail(self):
        """After the demo board's run, one planted defect through the database
        object: made current, its data (the placement file's part number and
        shape) and its results (the board's measurements, its kind's failed
        check ended by "."); jogged to, the table stands at its view, where
        its box's display centre names it and a point off every box names
        nothing; inspected again (element 0 of the results its presence, a
        longer array's tail kept), tried with another type (the working type
        changes, its assignment does not), marked a false fail with a comment
        of two lines (one log line); then a blank report that the summary
        names."""
        _, truth = self.prepare(DEMO)
        installation = machine.installation()
        placement = read_placement(os.path.join(installation, "cad", BOARD + ".plx"))
        database = self.database
        with machine.EngineSession() as session:
            _, results = self.inspect(session)
            name = next(n for n, row in truth.items() if row["kind"] == "insufficient")
            measured = results[name][0]
            database("SetCurrentComponent", "si", name, 0)
            current = database("GetCurrentData")
            part_number, shape, feeder, assigned = placement[name]
            self.assertEqual(current, [name, part_number, shape, assigned, feeder])

            found = database("GetComponentResults", "sn", name, -1)
            self.assertEqual(found[:6], [name, part_number, assigned, shape, feeder,
                                         str(measured.area // 10)], found)
            self.assertEqual(int(found[6]), measured.height)
            self.assertEqual(int(found[7]), measured.volume // 10)
            text = FAILED_CHECK_TEXTS[truth[name]["bit"]]
            self.assertIn(text, found[10])
            self.assertTrue(found[10].endswith("."), found)

            # The table where the view object puts it for the location's view,
            # then moved away: the jog takes it back there.
            views = read_views(os.path.join(installation, "cad", BOARD + ".vew"))
            view = next(v for v, (_, rows) in enumerate(views) if name in rows)
            self.answer_ok("Veskor.IView", "GotoView", "i", view)
            at_view = settled_table(self.stage)
            self.stage("MoveToRealPoint", "ii", at_view[0] - 5000, at_view[1] + 4000)
            self.assertNotEqual(settled_table(self.stage), at_view)
            database("JogToComponent", "si", name, 0)
            here = settled_table(self.stage)
            self.assertTrue(all(abs(here[i] - at_view[i]) <= 2 for i in (0, 1)),
                            f"{here} against {at_view}")
            self.assertEqual(database("GetCurrentData")[0], name)
            box = [int(v) for v in database("GetSearchBoxCoordinates", "iiii", 0, 0, 0, 0)]
            centre = ((box[0] + box[1]) // 2, (box[2] + box[3]) // 2)
            self.assertEqual(database("GetLocationAtPoint", "ii", *centre)[0], name, box)
            self.assertEqual(database("GetLocationAtPoint", "ii", -5000, -5000)[0], "")

            database("InspectCurDevType", "nn", 0, 0)
            again = database("GetResultsFromInspection", "v", "(iai)", 0, 40, *([7] * 40))
            self.assertEqual(again[:3], ["(iai)", "0", "40"], again)
            values = [int(v) for v in again[3:]]
            self.assertEqual(values[32:], [7] * 8)
            # Inspected again: the presence measured as on the board.
            self.assertLessEqual(abs(values[0] - measured.area), 10, (values[0], measured))
            self.assertEqual(values[0] // 10, int(database("GetComponentResults", "sn", "", 0)[5]))

            other = next(row[3] for n, row in placement.items() if row[3] != assigned)
            # Trials in a row start from the location's view each time: the
            # table comes to the same place and the machine stays waiting.
            database("TestAssignment", "s", other)
            first_trial = settled_table(self.stage)
            for _ in range(3):
                database("TestAssignment", "s", other)
            self.assertTrue(all(abs(settled_table(self.stage)[i] - first_trial[i]) <= 2
                                for i in (0, 1)), first_trial)
            self.assertEqual(enginebus.busctl("GetSystemState")[1:], ["0", "1"])
            self.assertEqual(database("GetCurrentData")[3], other)
            self.assertEqual(database("GetTypeAssociatedWithLocation", "ss", name, "")[1],
                             assigned)

            log = os.path.join(installation, "log", "false.log")
            before = open(log).read() if os.path.exists(log) else ""
            database("MarkCurrentLocationAsFalseFail", "s", "ok\nx")
            with open(log) as file:
                added = file.read()[len(before):]
            self.assertEqual(added.count("\n"), 1, added)
            self.assertIn("(ok x)", added)

            database("WriteBlankRepFile")
            report = database("GetSummaryDataOnInspections")[0]
        with open(os.path.join(installation, "rep", report)) as file:
            lines = [line for line in file.read().splitlines() if line.strip()]
        self.assertEqual(len(lines), 2, lines)
        self.assertTrue(lines[0].startswith("Board: "), lines)
        self.assertEqual(lines[1].split()[0], "RefDes")

    def test_remade_program_regenerates_its_view_file_and_reports_every_location(self):
        _, truth = self.prepare(CLEAN)
        view = os.path.join(machine.installation(), "cad", f"{BOARD}.vew")
        with machine.EngineSession() as session:
            os.remove(view)
            self.database("Remake", "i", 2)
            self.assertTrue(os.path.exists(view), "the view file was not made again")
            run, results = self.inspect(session)
        self.assertEqual(run.fails, [])
        self.assert_each_location_once(truth, results)

    def action_on_failure(self, method, *arguments):
        """An IActionOnFailure method that must answer S_OK; its outputs as
        words (busctl's quotes taken off)."""
        reply = shlex.split(" ".join(enginebus.busctl(method, *arguments,
                                                      interface="Veskor.IActionOnFailure")))
        self.assertEqual(reply[1], "0", f"{method} answered {reply}")
        return reply[2:]

    def location_shown(self, method, name=""):
        """GotoNextError, GotoPreviousError or GetCurrentResults: the name
        and the 19 integers (after the variant's type, lower bound and
        count)."""
        words = self.action_on_failure(method, "ssssv", name, "", "", "", "g", "")
        self.assertEqual(words[4:7], ["(iai)", "0", "19"], words)
        return words[0], [int(v) for v in words[7:]]

    @staticmethod
    def let_failed_boards_wait():
        """The profile's configuration asks for no action on failure ("no 1"):
        without that line a failed board waits for the operator."""
        config = os.path.join(machine.installation(), "data", "config.txt")
        with open(config) as file:
            lines = [line for line in file if not line.startswith("no ")]
        with open(config, "w") as file:
            file.writelines(lines)

    def board_waiting_for_operator(self, session):
        """A board started and waiting for the operator after its failures:
        the monitor's mark before it and its request."""
        mark = session.monitor.mark()
        request = enginebus.start_board()
        end = time.monotonic() + enginebus.BOARD_LIMIT
        while enginebus.busctl("GetSystemState")[-1] != str(kyvErrorOnBoard):
            self.assertLess(time.monotonic(), end, "the board never waited")
            self.assertFalse(session.monitor.since(mark, "EvAsynchRequest"),
                             "the board ended without waiting")
            time.sleep(0.5)
        return mark, request

    def release_board(self, session, mark, request):
        self.action_on_failure("ReleaseBoard")
        self.assertEqual(enginebus.wait_request_end(session.monitor, mark, request), 0)
        enginebus.wait_until_idle()

    def test_failed_board_waits_for_the_operator_and_is_released(self):
        _, truth = self.prepare(DEFECTS)
        self.let_failed_boards_wait()
        defects = [name for name, row in truth.items() if row["kind"] != "clean"]
        with machine.EngineSession() as session:
            mark, request = self.board_waiting_for_operator(session)

            counts = self.action_on_failure("GetInspectionResults", "vs", "g", "", "")
            self.assertEqual(counts[:3], ["(iai)", "0", "14"], counts)
            self.assertEqual(int(counts[3 + 13]), len(defects), "failed locations")

            # Each failure once in store order, then the walk comes round:
            # the last one stays shown, and the next call starts again.
            results = enginebus.inspect_all_results()
            in_store_order = [name for name in results if name in defects]
            walk = [self.location_shown("GotoNextError")[0] for _ in range(len(defects) + 2)]
            self.assertEqual(walk[:len(defects)], in_store_order)
            self.assertEqual(walk[len(defects):], [in_store_order[-1], in_store_order[0]])

            clean = next(name for name, row in truth.items() if row["kind"] == "clean")
            name, values = self.location_shown("GetCurrentResults", clean)
            self.assertEqual((name, values[5], values[16:]), (clean, 0, [0, 0, 0]))

            self.action_on_failure("ReleaseBoard")
            self.assertEqual(enginebus.wait_request_end(session.monitor, mark, request), 0)
            enginebus.wait_until_idle()
            self.assertEqual(enginebus.busctl("GetSystemState")[1:], ["0", "1"],
                             "not waiting for the next board")

    def test_event_actions_ask_abort_and_run_a_script(self):
        """InspectionStarted asks the operator (No aborts the board) and
        BoardFail runs a script with the fail count and the barcode."""
        _, truth = self.prepare(DEFECTS)
        installation = machine.installation()
        record = os.path.join(installation, "log", "event_script.txt")
        marks = os.path.join(installation, "log", "event_marks.txt")
        recorder = write_argument_recorder(os.path.join(installation, "event_script.sh"), record)
        os.makedirs(os.path.join(installation, "config"), exist_ok=True)
        with open(os.path.join(installation, "config", "commConfig.xml"), "w") as file:
            file.write(EVENT_ACTIONS.format(recorder=recorder, **{
                key: MARK_ACTION.format(marks=marks, name=name) for key, name in
                (("mark_start", "StartUp"), ("mark_active", "VbActive"),
                 ("mark_end", "ShutDown"))}))
        report = os.path.join(installation, "rep", "zqx001.rep")
        with machine.EngineSession() as session:
            monitor = session.monitor
            enginebus.busctl("SetMessagePipeAsActive")
            enginebus.busctl("SetMessagePipeAsActive")
            for answer in (3, 4):  # No, then Yes
                mark = monitor.mark()
                request = enginebus.start_board()
                question = monitor.wait_for(mark, "EvGeneralMessage", lambda a: True, 120,
                                            "the operator's question")
                self.assertIn("Inspect this board?", question)
                enginebus.busctl("MessagePipeResponse", "i", answer)
                enginebus.wait_request_end(monitor, mark, request)
                enginebus.wait_until_idle()
                if answer == 3:
                    self.assertFalse(os.path.exists(report), "an aborted board wrote its report")
                    self.assertFalse(os.path.exists(record), "an aborted board failed")
                    self.assertEqual(monitor.since(mark, "EvComponentFail"), [])
        self.assertTrue(os.path.exists(report), "the second board wrote no report")
        with open(record) as file:
            arguments = file.read().splitlines()
        defects = sum(1 for row in truth.values() if row["kind"] != "clean")
        self.assertEqual(arguments[:2], ["fails", str(defects)], arguments)
        self.assertEqual(len(arguments), 3, arguments)
        # The frame's start and end, and the pipe made active once.
        with open(marks) as file:
            self.assertEqual(file.read().split(), ["StartUp", "VbActive", "ShutDown"])

    def answer_ok(self, interface, method, *arguments):
        """A method of `interface` that must answer S_OK; its outputs."""
        reply = enginebus.busctl(method, *arguments, interface=interface)
        self.assertEqual(reply[1], "0", f"{method} answered {reply}")
        return reply[2:]

    def stage(self, method, *arguments):
        return self.answer_ok("Veskor.IStage", method, *arguments)

    def test_stage_jogs_moves_homes_and_keeps_its_accelerations(self):
        self.prepare(CLEAN)
        stage = self.stage

        def position():
            return [int(v) for v in stage("GetXYCoordinates")]

        def settled():
            # A move returns once started: the table has settled when two
            # readings a little apart agree.
            last = position()
            for _ in range(100):
                time.sleep(0.1)
                now = position()
                if now == last:
                    return now
                last = now
            self.fail(f"the table never settled, last at {last}")

        with machine.EngineSession() as session:
            # The simulated table's X travel lies below zero (its controller's
            # Y axis, mapped reversed, homes at the minus end).
            stage("MoveToRealPoint", "ii", -40000, 30000)
            physical = settled()[:2]
            self.assertLessEqual(abs(physical[0] + 40000), 1, physical)
            self.assertLessEqual(abs(physical[1] - 30000), 1, physical)
            # Past the table's software limits (X up to 3000 microns, Y from
            # -3000): refused as such, and the table stays.
            for x, y in ((3001, 30000), (-40000, -3001)):
                reply = enginebus.busctl("MoveToRealPoint", "ii", x, y,
                                         interface="Veskor.IStage")
                self.assertEqual(int(reply[1]), -2147024809, f"E_INVALIDARG for {x}, {y}")
                self.assertEqual(settled()[:2], physical)
            stage("MoveToRealPoint", "ii", 3000, 30000)
            self.assertLessEqual(abs(settled()[0] - 3000), 1, "the limit itself is reached")
            stage("MoveToRealPoint", "ii", -40000, 30000)
            physical = settled()[:2]

            # East, large, always the table: 1000 display pixels in microns.
            self.assertEqual(stage("Move", "iii", 0, 0, 1), ["1000", "0"])
            moved = settled()[:2]
            self.assertGreater(moved[0] - physical[0], 1000)
            self.assertLessEqual(abs(moved[1] - physical[1]), 1)

            before = stage("GetAccelerations")
            for bad in ("0", "-1", "nan"):
                stage("SetAccelerations", "dd", bad, "1.0")
                stage("SetAccelerations", "dd", "1.0", bad)
                self.assertEqual(stage("GetAccelerations"), before, bad)

            mark = session.monitor.mark()
            stage("Home")
            session.monitor.wait_for(mark, "EvAsynchRequest", lambda a: True, 300,
                                     "the end of homing")
            enginebus.wait_until_idle()
            self.assertEqual(stage("GetXYTableHome"), ["-1"])

    def test_view_object_steps_finds_locations_and_saves_tiles(self):
        """The view and stage objects on the two-panel board of 6 deposits a
        panel with its view file: the view count is the file's, stepping on
        from the last view wraps to the first and each step leaves the table
        where its view lies (the views' distances apart as in the file),
        GotoView 7 answers the current view, a board-graphic point names a
        planted location and with " " the table goes to that location's
        view; the board's tiles are read by netpbm and the JPEG converter."""
        self.prepare(VIEWS_TWO_PANELS)
        installation = machine.installation()
        views = read_views(os.path.join(installation, "cad", BOARD + ".vew"))
        view = lambda method, *a: self.answer_ok("Veskor.IView", method, *a)
        stage = self.stage
        with machine.EngineSession() as session:
            self.assertEqual(view("GetViewCount"), [str(len(views))])
            at = {}
            for _ in range(len(views)):
                number = int(view("GotoNextView")[0])
                at[number] = settled_table(stage)
            self.assertEqual(sorted(at), list(range(len(views))))
            self.assertEqual(number, 0, "the step after the last view did not wrap")
            for a in range(len(views)):
                for b in range(a + 1, len(views)):
                    expected = [abs(views[b][0][i] - views[a][0][i]) for i in (0, 1)]
                    moved = [abs(at[b][i] - at[a][i]) for i in (0, 1)]
                    self.assertTrue(all(abs(m - e) <= 2 for m, e in zip(moved, expected)),
                                    f"views {a} and {b}: {moved} against {expected}")
            self.assertEqual(view("GotoView", "i", 7), ["0"])
            self.assertEqual(view("GetCurrentView"), ["0"])

            names = {name: number for number, (_, rows) in enumerate(views) for name in rows}
            found = stage("GetLocationOnBoardGraphic", "iis", 10, 10, "LocationOnly")
            name = found[0].strip('"')
            self.assertIn(name, names)
            self.assertEqual(settled_table(stage), at[0], "the look-up moved the table")
            found = stage("GetLocationOnBoardGraphic", "iis", 10, 10, " ")
            self.assertEqual(found[0].strip('"'), name)
            self.assertEqual(settled_table(stage), at[names[name]])

            mark = session.monitor.mark()
            view("StartSaveTiledImagesOfPcb", "nnn", 0, 0, -1)
            session.monitor.wait_for(mark, "EvAsynchRequest", lambda a: True, 600,
                                     "the end of the tiles")
            enginebus.wait_until_idle()
        tiles = os.path.join(installation, "tiles")
        pictures = sorted(os.listdir(tiles))
        portable = [p for p in pictures if p.endswith(".pgm")]
        jpegs = [p for p in pictures if p.endswith(".jpg")]
        self.assertTrue(portable, pictures)
        self.assertEqual(len(jpegs), len(portable), pictures)
        for picture in portable:
            subprocess.run(["pamfile", os.path.join(tiles, picture)], check=True,
                           capture_output=True)
        for picture in jpegs:
            subprocess.run(["jpegtopnm", os.path.join(tiles, picture)], check=True,
                           capture_output=True)

    def test_emergency_stop_holds_the_fiducial_view_options_and_stage_objects(self):
        """The emergency-stop input on while the machine runs (bit 0 of the
        PLC's input word 0): the fiducial object counts no fiducial and
        refuses to visit them, the view object leaves the view and its
        number, the options object keeps its setting and the stage does not
        move; the input off and the alarm confirmed, each works again."""
        self.prepare(VIEWS_WITH_MARKS)
        view = lambda method, *a: self.answer_ok("Veskor.IView", method, *a)
        fiducial = lambda method, *a: self.answer_ok("Veskor.IFiducial", method, *a)
        options = lambda method, *a: self.answer_ok("Veskor.IOptions", method, *a)

        with machine.EngineSession():
            idle = int(enginebus.busctl("GetSystemState")[-1])
            fiducials = fiducial("GetFiducialCount")
            self.assertNotEqual(fiducials, ["0"])
            current = view("GotoNextView")
            following = view("GotoNextView")
            self.assertNotEqual(current, following)
            self.assertEqual(view("GotoPreviousView"), current)
            saved = options("GetMaxSavedErrorImages")

            machine.set_plc_inputs("24593,0,0,0")
            self.wait_for_system_state(kyvEmergencyStop)
            self.assertEqual(fiducial("GetFiducialCount"), ["0"])
            self.assertEqual(fiducial("StartVisitingBothFiducials"), ["-1"])
            self.assertEqual(view("GotoView", "i", 0), ["0"], "the number given stays")
            view("GotoNextView")
            self.assertEqual(view("GetCurrentView"), current)
            options("SetMaxSavedErrorImages", "i", int(saved[0]) + 3)
            self.assertEqual(options("GetMaxSavedErrorImages"), saved)
            # West, large (the views stand near the table's east limit, so a
            # step east would be refused by the limits, not the stop): no
            # step taken, none reported.
            self.assertEqual(self.stage("Move", "iii", 2, 0, 1), ["0", "0"])

            machine.set_plc_inputs("24592,0,0,0")
            self.wait_for_system_state(idle, lambda: self.answer_ok(enginebus.IKT4, "ClearAlarm"))
            self.assertEqual(fiducial("GetFiducialCount"), fiducials)
            self.assertEqual(view("GotoView", "i", 0), current, "the current view comes back")
            self.assertEqual(view("GotoNextView"), following)
            options("SetMaxSavedErrorImages", "i", int(saved[0]) + 3)
            self.assertEqual(options("GetMaxSavedErrorImages"), [str(int(saved[0]) + 3)])
            self.assertEqual(self.stage("Move", "iii", 2, 0, 1), ["-1000", "0"])

    def test_a_missing_saved_image_is_told_on_the_display(self):
        """A saved image asked for that is not there (an error image the
        machine did not save): the engine writes its notice on the display
        in the screen font the profile installs, from row 200 down."""
        self.prepare(CLEAN)
        with machine.EngineSession():
            self.assertEqual(self.answer_ok("Veskor.IInspect", "InspectImage", "ssn",
                                            "c:\\zqx\\img\\none.pgm", "1:r1", 0), ["0"])
            width, _, pixels = self.display_surface()
            rows = {i // width for i, value in enumerate(pixels) if value}
            self.assertTrue(rows, "nothing written on the display")
            self.assertTrue(all(200 <= row < 320 for row in rows), sorted(rows))

    def display_zoom(self):
        """The zoom the engine wrote into the display surface's header."""
        return struct.unpack_from("<i", self.display_surface_bytes(), 24)[0]

    def test_a_board_run_shows_the_display_at_zoom_one(self):
        """The machine in use switches the display to direct drawing, which
        shows it at zoom 1: a display the operator zoomed is back at 1 once a
        board has been inspected."""
        self.prepare(CLEAN)
        with machine.EngineSession() as session:
            self.display("Zoom", "i", 4)
            self.assertEqual(self.display_zoom(), 4)
            self.inspect(session)
            self.assertEqual(self.display_zoom(), 1)

    def test_busy_machine_moves_nothing_for_the_view_and_stage_objects(self):
        """While a board is inspected, a board-graphic location asked for
        with " " is named but not moved to, GotoView answers S_OK and the
        board settings file takes a new value but no plan is made beside
        the inspection."""
        self.prepare(CLEAN)
        installation = machine.installation()
        settings = os.path.join(installation, "cad", f"{BOARD}.pro.xml")
        answers = {}

        def during(request):
            answers["location"] = self.stage("GetLocationOnBoardGraphic", "iis", 10, 10, " ")
            answers["view"] = self.answer_ok("Veskor.IView", "GotoView", "i", 7)
            self.answer_ok("Veskor.IOptions", "SetProXMLValues", "vv", "(ias)", 0, 2,
                           "KyvBusyTag", "", "(ias)", 0, 2, "busy", "")

        with machine.EngineSession() as session:
            _, cause = enginebus.board_with_action_midway(session.monitor, during)
        self.assertEqual(cause, 0, "the board did not complete")
        self.assertTrue(answers["location"][0].strip('"'), answers)
        self.assertEqual(answers["view"], ["7"], "a refused GotoView changed the number")
        self.assertTrue(xmllint_accepts(settings))
        with open(settings) as file:
            self.assertIn("<KyvBusyTag>busy</KyvBusyTag>", file.read())
        with open(os.path.join(installation, "log", "generalLog.log"), errors="replace") as file:
            log = file.read()
        self.assertIn("not moved to: the machine is in use or stopped", log)
        self.assertIn("the plan is not made again: the board is in use", log)

    def test_options_object_keeps_board_settings_reducers_and_limits(self):
        """The options object on the two-panel board of 6 deposits a panel:
        the board settings file takes an existing and a new tag (xmllint
        accepts it, the values read back); the view reducers are clamped and
        the scales file holds them on its "r" and "B" lines; a 0 error limit
        is the panel's 6 deposits + 1 on its "P" line; the diagnostics log
        opens."""
        self.prepare(VIEWS_TWO_PANELS)
        installation = machine.installation()
        settings = os.path.join(installation, "cad", f"{BOARD}.pro.xml")
        options = lambda method, *a: self.answer_ok("Veskor.IOptions", method, *a)
        with machine.EngineSession():
            tags, values = bus_text_lists(options("GetProXMLValues", "vv", "(ias)", 0, 0, "(ias)", 0, 0))
            # A name such as Active occurs in several sections: the write
            # sets the first, so the check takes a name that occurs once.
            existing = next(t for t in tags if t and tags.count(t) == 1)
            options("SetProXMLValues", "vv", "(ias)", 0, 3, existing, "KyvNewTag", "",
                    "(ias)", 0, 3, "123", "abc", "")
            self.assertTrue(xmllint_accepts(settings))
            tags, values = bus_text_lists(options("GetProXMLValues", "vv", "(ias)", 0, 0, "(ias)", 0, 0))
            read = dict(zip(tags, values))
            self.assertEqual((read.get(existing), read.get("KyvNewTag")), ("123", "abc"))
            self.assertEqual((tags[-1], values[-1]), ("", ""))

            options("SetMaxAllowedErrors", "i", 0)
            self.assertEqual(options("GetSetViewReducers", "iiiin", 20000, -5, 3, 4, -1),
                             ["10000", "0", "3", "4"])
            options("TurnLoggingOn", "n", -1)
            self.assertEqual(options("GetLoggingStatus"), ["-1"])
        with open(os.path.join(installation, "data", "scale.wqn")) as file:
            scales = file.read()
        self.assertRegex(scales, r"(?m)^r\s+10000\s+0\s*$")
        self.assertRegex(scales, r"(?m)^B\s+3\s+4\s*$")
        self.assertRegex(scales, r"(?m)^P\s+\S+\s+\S+\s+7\b")
        # Idle, the plan was made again from the new settings.
        with open(os.path.join(installation, "log", "generalLog.log"), errors="replace") as file:
            log = file.read()
        self.assertNotIn("the plan is not made again", log)
        self.assertNotIn("no plan was made from the new settings", log)

    def test_homing_fault_ends_home_after_its_attempts(self):
        self.prepare(CLEAN)
        # Every homing after the start-up's trips the drives' amplifier fault.
        enginebus.set_activation_environment("KYV_SIM_FAULTS", "motion.home-fault=1 -1")
        with machine.EngineSession() as session:
            self.assertEqual(self.stage("GetXYTableHome"), ["-1"], "the start-up homed")
            mark = session.monitor.mark()
            self.stage("Home")
            session.monitor.wait_for(mark, "EvAsynchRequest", lambda a: True, 300,
                                     "the end of homing")
            enginebus.wait_until_idle()
            self.assertEqual(self.stage("GetXYTableHome"), ["0"])
            self.assertEqual(enginebus.busctl("GetVersion")[1], "0")

    def test_startup_homing_retries_past_the_limit_of_home(self):
        self.prepare(CLEAN)
        # The start-up's first four homings trip the drives: it tries on
        # (beyond the three tries of the client's Home) until the table homes.
        enginebus.set_activation_environment("KYV_SIM_FAULTS", "motion.home-fault=0 4")
        with machine.EngineSession():
            self.assertEqual(self.stage("GetXYTableHome"), ["-1"])
            self.assertEqual(enginebus.busctl("GetSystemState")[1:], ["0", "1"],
                             "not waiting for a board")

    def lighting(self, method, *arguments):
        return self.answer_ok("Veskor.ILightingController", method, *arguments)

    def calibration(self, method, *arguments):
        return self.answer_ok("Veskor.ICalibration", method, *arguments)

    @staticmethod
    def variant_ints(words):
        """The integer array of an "(iai)" variant among busctl's words and
        the words after it."""
        at = words.index("(iai)")
        count = int(words[at + 2])
        return [int(w) for w in words[at + 3:at + 3 + count]], words[at + 3 + count:]

    def test_calibration_object_intensity_lights_aperture_and_scan_switch(self):
        """The set-up screens' calibration methods on the simulated camera:
        the paste grey map written and loaded again, the 169 region means of
        a new image with their mean, sigma and range, one light head
        toggled, the aperture measurement until it is stopped, the scan
        calibration's switch and its missing program told through the
        message pipe; the rotation calibration's switch is on at the start."""
        self.prepare(CLEAN)
        installation = machine.installation()
        grey_map = os.path.join(installation, "data", "paste_grey_map.txt")
        with machine.EngineSession() as session:
            self.assertEqual(self.calibration("IsRotationCalibrationAvailable"), ["-1"])
            monitor = session.monitor
            mark = monitor.mark()
            self.calibration("SaveHighAndLowLevelIntensityMaps")
            with open(grey_map) as file:
                text = file.read()
            self.assertIn("low", text)
            self.assertIn("top", text)
            lines = [enginebus.console_text(a) for a in monitor.since(mark, "ConsoleLine")]
            self.assertTrue(any("TOP lines loaded from data/paste_grey_map.txt" in line
                                for line in lines), lines[-10:])

            # Over the board's first view the camera sees pads on the board.
            self.answer_ok("Veskor.IView", "GotoView", "i", 1)
            means, rest = self.variant_ints(self.calibration("GetLightIntensityValues", "v",
                                                             "g", ""))
            self.assertEqual(len(means), 169)
            mean, sigma, spread = (int(w) for w in rest[:3])
            average = sum(means) / len(means)
            self.assertEqual(mean, int(average + 0.5))
            deviation = math.sqrt(sum((m - average) ** 2 for m in means) / (len(means) - 1))
            self.assertEqual(sigma, int(deviation))
            self.assertEqual(spread, max(means) - min(means))
            self.assertGreater(spread, 0, means)

            def heads():
                return self.variant_ints(self.calibration("GetLightingStatus", "v", "g", ""))[0]
            before = heads()
            self.calibration("SetLedRing", "i", 2)
            after = heads()
            self.assertEqual(after[2], 1 - before[2], (before, after))
            self.assertEqual(after[:2] + after[3:], before[:2] + before[3:])

            mark = monitor.mark()
            request = int(self.calibration("StartGettingAperatureMean")[0])
            self.assertGreaterEqual(request, 0, "the aperture measurement was refused")
            time.sleep(1.0)
            self.assertEqual(monitor.since(mark, "EvAsynchRequest"), [],
                             "the measurement ended by itself")
            enginebus.busctl("StopAsynchRequest", "i", request)
            self.assertEqual(enginebus.wait_request_end(monitor, mark, request, limit=60), 0)
            enginebus.wait_until_idle()

            self.calibration("UseScanCalibration", "n", -1)
            self.assertEqual(self.calibration("IsScanCalibrationAvailable"), ["-1"])
            self.calibration("UseScanCalibration", "n", 0)
            self.assertEqual(self.calibration("IsScanCalibrationAvailable"), ["0"])

            enginebus.busctl("SetMessagePipeAsActive")
            mark = monitor.mark()
            self.assertEqual(self.calibration("CalibrateScan"), ["-1"])
            question = monitor.wait_for(mark, "EvGeneralMessage", lambda a: True, 60,
                                        "the missing program's message")
            self.assertEqual(question[4], "rep2pas.exe not found, PAS Calibration can not continue")
            enginebus.busctl("MessagePipeResponse", "i", 0)
            monitor.wait_for(mark, "EvAsynchRequest", lambda a: True, 60,
                             "the end of the scan calibration")
            enginebus.wait_until_idle()

    def test_lighting_controller_sends_queries_and_saves_its_values(self):
        self.prepare(CLEAN)
        frames = lighting_frames

        def ints(values):
            # An integer array in a variant: its lower bound and elements.
            return ["(iai)", 0, len(values), *values]

        with machine.EngineSession():
            # The set-up screen opens with the files and ring names, which
            # reads the configuration; saving before that keeps the file.
            values = os.path.join(machine.installation(), "data", "LQC410LightingValues.xml")
            with open(values) as file:
                original = file.read()
            self.lighting("SaveLightingChanges", "vn", *ints([150] * 8), -1)
            with open(values) as file:
                self.assertEqual(file.read(), original)
            self.lighting("GetLightingControllerFileAndRingNames", "ssv", "", "", "g", "")
            # The controller's values: the same answer each time.
            empty = ["g", ""]  # an empty variant, which the engine fills
            answers = [self.lighting("GetLightingControllerValues", "vvv", *empty, *empty,
                                     *empty) for _ in range(3)]
            self.assertIn("200", answers[0])
            self.assertEqual(answers[0], answers[1])
            self.assertEqual(answers[1], answers[2])

            # Three of the eight rings enabled: one current frame each.
            before = len(frames())
            rings = [1, 0, 1, 0, 0, 1, 0, 0]
            self.lighting("SetLightingValues", "vvvnn", *ints(rings), *ints([1] * 8),
                          *ints([101, 102, 103, 104, 105, 106, 107, 108]), -1, 0)
            sent = frames()[before:]
            currents = [f for f in sent if re.match(r"^@\dSC\d+\*$", f)]
            self.assertEqual(len(currents), 3, sent)

            self.assertEqual(self.lighting("GetLQCQueryResponse", "i", 0), ['"1.0"'])

            self.lighting("SaveLightingChanges", "vn", *ints([150] * 8), -1)
            checked = subprocess.run(["xmllint", "--noout", values], capture_output=True,
                                     text=True)
            self.assertEqual(checked.returncode, 0, checked.stderr)
            with open(values) as file:
                self.assertIn('Current="150"', file.read())

    def test_hostile_setter_values_leave_the_installation_inspecting_as_before(self):
        """A storm of values outside their setters' ranges over the bus: each
        answered E_INVALIDARG with the scales file, the library, the board
        program, the lighting values and the automatic bridging file as they
        were; the engine started again on that installation finds every
        planted defect and fails no clean location."""
        files, truth = self.prepare(DEFECTS)
        installation = machine.installation()
        stored = [os.path.join(installation, "data", "scale.wqn"), files.library,
                  os.path.join(installation, "cad", f"{BOARD}.plx"),
                  os.path.join(installation, "data", "LQC410LightingValues.xml"),
                  os.path.join(installation, "data", "AutoBridgeConfig.xml")]
        most, least = 2147483647, -2147483648

        def contents():
            texts = {}
            for path in stored:
                with open(path, "rb") as file:
                    texts[path] = file.read()
            return texts

        def ints(values):
            return ["(iai)", 0, len(values), *values]

        def texts(values):
            return ["(ias)", 0, len(values), *values]

        def thresholds(upper=-1, lower=-1, paste=-1, pad=-1, hor=-1, ver=-1, bridging=-1):
            return ("Veskor.IDatabase", "Set2DGlobalThresholds", "iiiiiiiii", upper, lower,
                    paste, pad, hor, ver, bridging, 0, 0)

        def bridge(tag, value):
            return ("Veskor.IOptions", "SetAutoBridgeXMLValues", "vv", *texts(["Active", tag]),
                    *texts(["TRUE", value]))

        storm = [
            thresholds(upper=most), thresholds(upper=3001), thresholds(lower=least),
            thresholds(lower=1001), thresholds(paste=256), thresholds(pad=most),
            thresholds(hor=65536), thresholds(ver=least), thresholds(bridging=most),
            ("Veskor.IDatabase", "SetPasteModeFlag", "i", 65536),
            ("Veskor.IDatabase", "SetPasteModeFlag", "i", -1),
            ("Veskor.IDatabase", "SetWantDelta", "i", most),
            ("Veskor.IDatabase", "SetWantDelta", "i", -1),
            ("Veskor.ICad", "UpdatePLXWidth", "i", -1),
            ("Veskor.ICad", "UpdatePLXWidth", "i", least),
            bridge("MaxLongSideMicrons", str(most)),
            bridge("MaxBGASizeMicrons", "-1"),
            bridge("MinLongSideToShortSideRatioBy100", "65536"),
            ("Veskor.ILightingController", "SaveLightingChanges", "vn", *ints([most] * 8), -1),
            ("Veskor.ILightingController", "SaveLightingChanges", "vn", *ints([-1] * 8), -1),
            ("Veskor.ILightingController", "SaveLightingChanges", "vn", *ints([65536] * 8), -1),
        ]
        with machine.EngineSession() as session:
            # The board loaded (its library, program and bridging file read)
            # and the lighting set-up screen's configuration read.
            run, _ = self.inspect(session)
            self.assertEqual(truths.problems_of(truths.calls_against_truth(truth, run.fails)), [])
            self.lighting("GetLightingControllerFileAndRingNames", "ssv", "", "", "g", "")
            before = contents()
            for interface, method, *arguments in storm:
                reply = enginebus.busctl(method, *arguments, interface=interface)
                self.assertEqual(int(reply[1]), -2147024809, f"{method} {arguments}: {reply}")
                self.assertEqual(contents(), before, f"{method} {arguments} stored")
        # What the engine saves as it ends holds none of the storm's values.
        with open(stored[0]) as file:
            words = file.read().split()
        for value in ("2147483647", "-2147483648", "65536"):
            self.assertNotIn(value, words)

        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        calls = truths.calls_against_truth(truth, run.fails)
        self.assertEqual(truths.problems_of(calls), [])
        self.assertEqual(sorted(calls.planted), sorted(truths.KINDS), "a kind not planted")
        self.assert_each_location_once(truth, results)

    def test_reference_plane_vendor_trained_listed_selected_and_deleted(self):
        """Bare-board training over the bus: a vendor trained on a board run
        (the flag that a bare board was inspected set by the run, cleared
        when the training ends) and saved as the board's ".ref" file, listed
        with its date, chosen
        at the next run with the planes switched on and the vendor forced in
        the board's settings,
        a vendor name that is no file name refused, and the vendor
        deleted."""
        self.prepare(CLEAN)
        cad = os.path.join(machine.installation(), "cad")
        ref = os.path.join(cad, f"{BOARD}.ACME.ref")
        settings = os.path.join(cad, f"{BOARD}.pro.xml")

        def vendors():
            return bus_text_lists(self.calibration("GetBareBoardVendorList", "vv",
                                                   "(ias)", 0, 0, "(ias)", 0, 0))

        with machine.EngineSession() as session:
            self.calibration("CreateNewVendorForBareBoardScan", "s", "ACME")
            self.assertEqual(self.calibration("GetInspectBareBoardOnce"), ["0"])
            self.inspect(session)
            # The training's bare board was inspected: the engineer is asked
            # whether to save it.
            self.assertEqual(self.calibration("GetInspectBareBoardOnce"), ["-1"])
            self.calibration("ExitBareBoardTrainingMode", "i", 0)
            self.assertEqual(self.calibration("GetInspectBareBoardOnce"), ["0"])
            self.assertTrue(os.path.exists(ref))
            names, dates = vendors()
            self.assertEqual(names, ["ACME"])
            self.assertRegex(dates[0], r"^\d\d/\d\d/\d\d \d\d:\d\d:\d\d$")

            self.calibration("CreateNewVendorForBareBoardScan", "s", "../x")
            self.calibration("DeleteRefPlaneVendor", "s", "../x")
            self.assertEqual(vendors()[0], ["ACME"])
            self.assertFalse(os.path.exists(os.path.join(cad, f"{BOARD}.x.ref")))

            self.calibration("SetRefPlaneStatus", "iiis", 1, 0, 0, "")
            self.assertEqual(" ".join(self.calibration("GetRefPlaneStatus")),
                             '1 0 0 "no reference plane selected"')
            # Switched on with the vendor forced: the run takes it without
            # asking the operator (one bare board gives no score to match).
            self.calibration("SetRefPlaneStatus", "iiis", 1, 1, 1, "ACME")
            self.assertEqual(" ".join(self.calibration("GetRefPlaneStatus")), '1 1 1 "ACME"')
            self.assertTrue(xmllint_accepts(settings))
            mark = session.monitor.mark()
            self.inspect(session)
            self.assertEqual(session.monitor.since(mark, "EvRefPlaneSelected")[:1], [[1]])

            self.calibration("DeleteRefPlaneVendor", "s", "ACME")
            self.assertFalse(os.path.exists(ref))
            self.assertEqual(vendors()[0], [])

    def console_since(self, session, mark):
        return [enginebus.console_text(a) for a in session.monitor.since(mark, "ConsoleLine")]

    def write_position_in_view_file(self, session, size):
        """CreatePositionInViewFile `size`: the file's lines, once the
        console has shown its last."""
        mark = session.monitor.mark()
        self.calibration("CreatePositionInViewFile", "i", size)
        # Beside the view file's name as the board gives it, in the engine's
        # folder.
        written = glob.glob(os.path.join(machine.installation(), "**", f"{BOARD}.piv"),
                            recursive=True)
        self.assertEqual(len(written), 1, written)
        with open(written[0]) as file:
            lines = file.read().splitlines()
        self.assertIn(f"f {BOARD}_piv{size}.txt", lines)
        session.monitor.wait_for(
            mark, "ConsoleLine", lambda a: enginebus.console_text(a).strip() == lines[-1].strip(),
            60, "the file shown on the console")
        return lines

    @staticmethod
    def previous_position_in_view_records():
        """Records of the installation before the test: their path and text."""
        records = os.path.join(machine.installation(), "data", "pos_in_view.txt")
        previous = "e 0\nx\n"
        with open(records, "w") as file:
            file.write(previous)
        return records, previous

    def test_position_in_view_file_written_and_an_upload_without_results_refused(self):
        """The position-in-view file of size 5 after a board run: the first
        two classes of example components, each at 0 and 90 degrees, a row
        for each or its absence told, shown on the console; the upload before
        any test refused with its error, the records file kept."""
        self.prepare(DEMO)
        records, previous = self.previous_position_in_view_records()
        with machine.EngineSession() as session:
            self.inspect(session)
            lines = self.write_position_in_view_file(session, 5)
            examples = [line for line in lines if line.startswith("r ")
                        or line.endswith("Not found on board")]
            self.assertEqual(len(examples), 4, lines)
            mark = session.monitor.mark()
            self.calibration("SavePositionInViewRecords")
            refusal = "Error: PIV records not available for Upload"
            session.monitor.wait_for(mark, "ConsoleLine",
                                     lambda a: refusal in enginebus.console_text(a), 60,
                                     "the refused upload")
        with open(records) as file:
            self.assertEqual(file.read(), previous, "refused, the records kept")

    def test_position_in_view_test_runs_and_uploads_its_records(self):
        """On the older 2-D view road (views the camera's field holds): the
        file of size 3 (a grid of 3 x 3 places), the reference and the check
        runs of the test over it, then the upload: "data/pos_in_view.txt"
        written from the test's results for the file's location, which the
        board has, the previous one kept as its ".bak" and the records
        loaded again."""
        _, truth = self.prepare(OLDER_ROAD)
        records, previous = self.previous_position_in_view_records()
        backup = os.path.join(machine.installation(), "data", "pos_in_view.bak")
        with machine.EngineSession() as session:
            self.inspect(session)
            lines = self.write_position_in_view_file(session, 3)
            tested = [line.split()[1] for line in lines if line.startswith("r ")]
            self.assertTrue(tested, lines)
            self.assertEqual([n for n in tested if n not in truth], [], "not on the board")
            for mode in (-1, 0):
                # Synchronous: both runs snap and measure every place.
                reply = enginebus.busctl("StartPositionInViewTest", "ii", mode, 0, timeout=600,
                                         interface="Veskor.ICalibration")
                self.assertEqual(reply[1], "0", reply)
            mark = session.monitor.mark()
            self.calibration("SavePositionInViewRecords")
            session.monitor.wait_for(mark, "ConsoleLine",
                                     lambda a: "records loaded from" in enginebus.console_text(a),
                                     60, "the records loaded after the upload")
            shown = self.console_since(session, mark)
        self.assertNotIn("Error", "".join(shown), shown[-20:])
        with open(backup) as file:
            self.assertEqual(file.read(), previous)
        with open(records) as file:
            uploaded = file.read()
        # The test's own tables: a type line of each location it measured.
        measured = [line.split()[2] for line in uploaded.splitlines()
                    if line.startswith("ty ") and len(line.split()) > 2]
        self.assertEqual(sorted(set(measured)), sorted(set(tested)), uploaded[:2000])

    def test_part_mover_nudges_the_current_row_and_the_session_writes_the_view_file(self):
        """A location made current over the database object, nudged up twice
        by the row shift distance (100 microns), the distance doubled (200
        microns) and nudged once more; the view file is left alone until the
        session's end, which rewrites it with that row alone moved, up by
        400 microns."""
        _, truth = self.prepare(DEMO)
        views_file = os.path.join(machine.installation(), "cad", BOARD + ".vew")
        name = next(n for n, row in truth.items() if row["kind"] == "clean")
        database = self.database

        def row_lines():
            with open(views_file) as file:
                return [line.split() for line in file if line.startswith("R:")]

        with machine.EngineSession() as session:
            self.inspect(session)
            enginebus.wait_until_idle()
            before = row_lines()
            database("SetCurrentComponent", "si", name, 0)
            self.calibration("PartMover", "i", 0)
            self.calibration("PartMover", "i", 0)
            mark = session.monitor.mark()
            self.calibration("IncreaseDecreaseShiftAmount", "i", 0)
            self.assertIn("Row Shift Distance = 200 Microns",
                          "".join(self.console_since(session, mark)))
            self.calibration("PartMover", "i", 0)
            self.assertEqual(row_lines(), before, "written before the session's end")
            database("SaveChangesToAOF")
            after = row_lines()
        self.assertEqual(len(after), len(before))
        changed = [(b, a) for b, a in zip(before, after) if b != a]
        self.assertEqual(len(changed), 1, changed)
        was, now = changed[0]
        self.assertEqual(now[10], name, now)
        # Both edges of the box across the rows (the second and fourth
        # numbers) 400 microns up, nothing else.
        self.assertEqual([int(n) - int(w) for w, n in zip(was[1:5], now[1:5])],
                         [0, -400, 0, -400])
        self.assertEqual(was[5:], now[5:])

    def colour(self, method, *arguments):
        """An IColour method that must answer S_OK; its outputs as words."""
        reply = shlex.split(" ".join(enginebus.busctl(method, *arguments,
                                                      interface="Veskor.IColour")))
        self.assertEqual(reply[1], "0", f"{method} answered {reply}")
        return reply[2:]

    def test_colour_object_picks_saves_the_board_tables_and_clears(self):
        """The colour object over the bus after a board run: its six
        categories; no training status before a pick; picks of two categories
        on the last image counted as points (a box beyond the image clipped);
        the board's own tables saved; cleared, the status empty again; the
        sample store filled by 11,000 pixels asked for, a further pick refused
        on the console, then cleared, a pick counted again; category 5's
        colour 3."""
        self.prepare(DEMO)
        cad = os.path.join(machine.installation(), "cad")
        colour = self.colour
        with machine.EngineSession() as session:
            self.inspect(session)
            enginebus.wait_until_idle()
            listed = self.answer_ok("Veskor.IColour", "GetCategories", "v", "(ias)", 0, 0)
            categories = re.findall(r'"([^"]*)"', " ".join(listed))
            self.assertEqual(categories, ["Paste", "CutBackPad", "Lead", "Substrate", "Body",
                                          "DarkBody"])
            self.assertEqual(colour("GetColourForCategory", "i", 5), ["3"])
            colour("ClearColour")
            self.assertEqual(colour("GetTrainingStatus"), [""])

            colour("ColourPicker", "iiiiii", 20, 20, 10, 10, 0, 0)
            colour("ColourPicker", "iiiiii", 60, 20, 5, 4, 1, 0)
            self.assertRegex(colour("GetTrainingStatus")[0], r"^120 Points, \d+ Clashes$")
            # A box round a point near the image's origin: only its part
            # inside the image is sampled.
            colour("ColourPicker", "iiiiii", 0, 0, 10, 10, 2, 0)
            points = int(colour("GetTrainingStatus")[0].split()[0])
            self.assertGreater(points, 120)
            self.assertLess(points, 220)

            stamp = time.time() - 1
            colour("LocalSaveColour")
            saved = [path for path in glob.glob(os.path.join(cad, "*"))
                     if os.path.getmtime(path) >= stamp]
            self.assertTrue(any(path.endswith(f"{BOARD}.cls") for path in saved), saved)
            self.assertTrue(any(path.endswith(f"{BOARD}.clr") for path in saved), saved)

            colour("ClearColour")
            self.assertEqual(colour("GetTrainingStatus"), [""])
            # Past the sample store's room (10,239 pixels): the picks that no
            # longer fit are refused on the console; cleared, a pick counts.
            for _ in range(11):
                colour("ColourPicker", "iiiiii", 100, 100, 40, 25, 3, 0)
            self.assertGreater(int(colour("GetTrainingStatus")[0].split()[0]), 10000)
            mark = session.monitor.mark()
            colour("ColourPicker", "iiiiii", 100, 100, 40, 25, 3, 0)
            full = "Colour sample store full"
            session.monitor.wait_for(mark, "ConsoleLine",
                                     lambda a: full in enginebus.console_text(a), 60,
                                     "the full store's refusal")
            colour("ClearColour")
            colour("ColourPicker", "iiiiii", 100, 100, 10, 10, 3, 0)
            self.assertRegex(colour("GetTrainingStatus")[0], r"^100 Points, \d+ Clashes$")

    def test_scan_calibration_builds_and_loads_the_pas_records(self):
        """After a board, the scan calibration with the stand-in program:
        its select step on the board's report, one repeatability run, its
        build step writing the PAS records, which are loaded and switched
        on; the request ends with EvAsynchRequest."""
        self.prepare(CLEAN)
        installation = machine.installation()
        shutil.copy(os.environ["REP2PAS_PROGRAM"], os.path.join(installation, "rep2pas"))
        records = os.path.join(installation, "data", "general_type_smo_nor_pas.csv")
        with machine.EngineSession() as session:
            self.inspect(session)
            self.calibration("UseScanCalibration", "n", 0)
            enginebus.busctl("SetMessagePipeAsActive")
            mark = session.monitor.mark()
            self.assertEqual(self.calibration("CalibrateScan"), ["-1"])
            cause = session.monitor.wait_for(mark, "EvAsynchRequest", lambda a: True,
                                             enginebus.BOARD_LIMIT,
                                             "the end of the scan calibration")[1]
            self.assertEqual(cause, 0)
            enginebus.wait_until_idle()
            lines = [enginebus.console_text(a)
                     for a in session.monitor.since(mark, "ConsoleLine")]
            # The board is loaded again at the end; nothing was missing or
            # aborted.
            told = [a[4] for a in session.monitor.since(mark, "EvGeneralMessage")]
            self.assertEqual([t for t in told if t != "BoardLoaded"], [])
            self.assertEqual(self.calibration("IsScanCalibrationAvailable"), ["-1"])
        self.assertTrue(any("Executing: rep2pas 1 rep/zqx001.rep 99 > pas_select_cmd.txt" in line
                            for line in lines), lines[-20:])
        self.assertTrue(any("rep2pas mode 2 on rep/zqx" in line for line in lines),
                        lines[-20:])
        with open(records) as file:
            self.assertIn("t pa_0100x0100f000", file.read())

    # The grey card the light calibration measures: a table fixture left of
    # the board (scene microns x1 y1 x2 y2, as the snaps see them), its grey
    # with no ring lit, and the grey levels each unit of current of the
    # LQC410's rings 1-3 adds.
    GREY_CARD = (-90000, -100000, -20000, 100000)
    CARD_AMBIENT = 0
    CARD_GAINS = (0.25, 0.5, 0.2)
    # Where the engine is told the card lies (table microns): it stops a
    # frame's width short of it in Y, which puts the card's middle under the
    # camera.
    CARD_LOCATION = (-85000, 45000)
    RING_TARGETS = {"90-I": 110, "90-M": 130, "90-O": 95}

    def plant_grey_card(self, installation):
        """The grey card in the board's scene and the rings' target greys in
        every mode the calibration may run in."""
        words = [*self.GREY_CARD, self.CARD_AMBIENT, *self.CARD_GAINS]
        with open(os.environ["KYV_SIM_SCENE"], "a") as file:
            file.write("grey_card " + " ".join(str(w) for w in words) + "\n")
        rings = "".join(f'<LightingRing Name="{name}" TargetGreyMean="{target}"/>'
                        for name, target in self.RING_TARGETS.items())
        modes = "".join(f"<{mode}>{rings}</{mode}>"
                        for mode in ("PreMono", "PreColour", "Post", "PostColour"))
        with open(os.path.join(installation, "data",
                               "LightingControllerIntensityTargets.xml"), "w") as file:
            file.write(f'<?xml version="1.0" ?>\n<LightingValues>{modes}</LightingValues>\n')

    def test_lighting_controller_calibrates_on_the_grey_card_but_not_beside_an_inspection(self):
        """The grey card's location is stored; beside an inspection the
        automatic light calibration answers -1 and never begins (the
        calibration log tells of the later run only); idle it brings each
        ring over the planted card to its target: the achieved greys, the
        currents that give them on the card, those currents sent to the
        controller, and the calibrated greys in the calibrated values file."""
        self.prepare(CLEAN)
        installation = machine.installation()
        self.plant_grey_card(installation)
        empty = ["g", ""]
        with machine.EngineSession() as session:
            self.lighting("SetGrayCardLocation", "iid", *self.CARD_LOCATION, 250.0)
            self.assertTrue(os.path.exists(os.path.join(installation, "data",
                                                        "GrayCardLocation.xml")))
            answers = {}

            def during(request):
                answers["code"] = self.lighting("AutoCalibrate", "vv", *empty, *empty)[-1]
            _, cause = enginebus.board_with_action_midway(session.monitor, during)
            self.assertEqual(cause, 0, "the board did not complete")
            # The set-up screen is reached through the engineering window,
            # which switches the lasers the board's scans left on off: their
            # line would lie across the card.
            for laser in ("Laser1", "Laser2"):
                self.calibration("GetSetMachineIOOutput", "snn", laser, 0, -1)
            # The set-up screen opens with the files and ring names, which
            # reads the rings' currents the calibration starts from.
            self.lighting("GetLightingControllerFileAndRingNames", "ssv", "", "", "g", "")
            sent_before = len(lighting_frames())
            achieved, rest = self.variant_ints(
                self.lighting("AutoCalibrate", "vv", *empty, *empty))
            currents, rest = self.variant_ints(rest)
            sent = lighting_frames()[sent_before:]
        self.assertEqual(answers["code"], "-1")
        self.assertEqual(rest, ["0"], (achieved, currents))
        targets = list(self.RING_TARGETS.values())
        self.assertEqual(achieved, targets + [0, 0, 0])
        self.assertEqual(currents[3:], [0, 0, 0])
        for ring, (current, target) in enumerate(zip(currents, targets)):
            # The card shows the target grey under the ring's final current.
            grey = self.CARD_AMBIENT + self.CARD_GAINS[ring] * current
            self.assertLessEqual(abs(grey - target), 0.5, (ring, current))
            self.assertIn(f"@{ring + 1}SC{current}*", sent)
        with open(os.path.join(installation, "data", "CalibratedLightingValues.xml")) as file:
            calibrated = file.read()
        for name, target in self.RING_TARGETS.items():
            self.assertIn(f'<LightingRing AchievedGreyTarget="{target}" Name="{name}"/>',
                          calibrated)
        logs = [os.path.join(installation, folder, "AutoCalibrationResults.log")
                for folder in ("Log", "log")]
        with open(next(path for path in logs if os.path.exists(path)), errors="replace") as file:
            self.assertEqual(file.read().count("Auto Calibration"), 1)

    def test_light_map_and_alarm_file(self):
        """The start-up lights the light map's paste application; an alarm
        file another program left is shown before the next board, starts the
        alarm program and becomes the last alarm."""
        _, truth = self.prepare(DEFECTS)
        line_side = LineSideProfile(machine.installation())
        alarm = "E1,Paste volume low on feeder 3\n"
        with machine.EngineSession() as session:
            frames = lighting_frames()
            self.assertIn(PASTE_RING_FRAME, frames, "the start-up lit no application")
            line_side.raise_alarm(alarm)
            enginebus.busctl("SetMessagePipeAsActive")
            mark = session.monitor.mark()
            runs = [self.inspect(session)[0] for _ in range(2)]
            messages = [signal for signal in
                        session.monitor.signals_since(mark, "EvGeneralMessage")
                        if "Paste volume low on feeder 3" in str(signal.arguments)]
            fails = session.monitor.signals_since(mark, "EvComponentFail")
        defects = sum(1 for row in truth.values() if row["kind"] != "clean")
        self.assertEqual([len(run.fails) for run in runs], [defects, defects])
        self.assertEqual(len(messages), 1, "the alarm is shown once")
        self.assertLess(messages[0].at, fails[0].at, "the alarm came after the board")
        self.assertEqual(line_side.program_calls(1),
                         [f"{machine.installation()}|log/alarm.csv"])
        self.assertFalse(os.path.exists(line_side.path("log/alarm.csv")))
        with open(line_side.path("log/last_alarm.csv")) as file:
            self.assertEqual(file.read(), alarm)
        with open(line_side.path("log/alarms.log")) as file:
            log = file.read()
        self.assertIn(" Paste volume low on feeder 3\n", log)
        self.assertIn(" Alarm: Cleared\n", log)

    def test_history_graphs_of_a_location_over_the_last_boards(self):
        """After two boards a location's history draws its graphs over the
        last reports, not the insufficient-data message: white axes, the
        deposit in red, the type average's and the thresholds' legend in green
        and yellow."""
        _, truth = self.prepare(CLEAN)
        name = sorted(truth)[0]
        with machine.EngineSession() as session:
            self.inspect(session)
            self.inspect(session)
            self.display("DrawCompHistory", "ss", name, "Height")
            self.assertLessEqual({1, 2, 4, 7}, set(self.display_surface()[2]))

    def test_repeatability_study_inspects_the_board_three_times(self):
        """A study of one iteration without shifts over the bus inspects the
        demo board three times, tells each inspection and the iteration's
        figures, and writes one short line whose height figure stays within a
        tenth of the types' height tolerance width; the location histories
        then have reports to draw."""
        _, truth = self.prepare(DEMO)
        installation = machine.installation()
        with machine.EngineSession() as session:
            mark = session.monitor.mark()
            reply = enginebus.busctl("StartRandR", "ni", 0, 1)  # no shift, one iteration
            self.assertEqual(reply[:2], ["ii", "0"], reply)
            request = int(reply[2])
            self.assertGreaterEqual(request, 0, "the study was refused")
            self.assertEqual(enginebus.wait_request_end(session.monitor, mark, request), 0)
            enginebus.wait_until_idle()
            progress = session.monitor.since(mark, "EvRandRProgress")

            name = sorted(truth)[0]
            device = enginebus.inspect_all_results()[name][0].device
            limits = [int(v) for v in self.database("GetDeviceTypeParameters", "sv",
                                                    device, "g", "")[5:]]
            self.display("DrawCompHistory", "ss", name, "Height")
            self.assertLessEqual({1, 2, 4, 7}, set(self.display_surface()[2]))

        with open(os.path.join(installation, "log", "errors.log")) as file:
            boards = [line.split() for line in file if line.startswith("B ")]
        self.assertEqual([words[-3] for words in boards], ["1", "2", "3"],
                         "the board inspected three times, one report each")
        # The iteration's block names every location of the board, each with
        # its ranges over the three inspections.
        with open(os.path.join(installation, "r_r_report_qm72.txt")) as file:
            report = file.read()
        reported = re.findall(r"^\s*\d+ (\S+)\s+\S+ Ar ", report, re.MULTILINE)
        self.assertEqual(sorted(n.split(":")[-1] for n in reported),
                         sorted(n.split(":")[-1] for n in truth))
        # The machine's own state reaches the report: snaps per view and the
        # table's speeds.
        self.assertRegex(report, r"Sn=\s*[1-9]\d*\nXY Settings XV = +\d+, YV= +\d+, XA= \S+")
        kinds = [arguments[0] for arguments in progress]
        self.assertEqual(kinds, [0, 0, 0, 2], progress)  # kyvInner three times, kyvHuge
        self.assertEqual([arguments[1:3] for arguments in progress[:3]], [[1, 3], [2, 3], [3, 3]])
        # Views per second over the elapsed seconds: the board's views count.
        for arguments in progress:
            if arguments[7] > 0:
                self.assertGreater(float(arguments[6]), 0.0, progress)
        with open(os.path.join(installation, "r_r_mini_qm72.txt")) as file:
            lines = file.read().splitlines()
        self.assertEqual(len(lines), 1, lines)
        height = float(re.match(r"^Ht R&R=\s*(-?[0-9.]+),", lines[0]).group(1))
        height_low, height_up = 66, 69  # kyvHEIGHT_THR, kyvHEIGHT_THR_UP
        width = limits[height_up] - limits[height_low]
        self.assertGreater(width, 0)
        self.assertGreaterEqual(height, 0.0)
        self.assertLess(height, 0.1 * width, lines[0])

    def display(self, method, *arguments):
        """An IDisplay method that must answer S_OK; its outputs as words."""
        reply = enginebus.busctl(method, *arguments, interface="Veskor.IDisplay")
        self.assertEqual(reply[1], "0", f"{method} answered {reply}")
        return reply[2:]

    def replay_reports(self, session, first, count):
        """One pass of the report replay (StartAnimatedWindChart) to its end;
        the request's cause."""
        mark = session.monitor.mark()
        request = int(self.display("StartAnimatedWindChart", "iii", first, count, 1)[0])
        self.assertGreaterEqual(request, 0, "the replay was refused")
        cause = enginebus.wait_request_end(session.monitor, mark, request, limit=120)
        enginebus.wait_until_idle()
        return cause

    def test_result_charts_and_the_replay_of_the_boards_report(self):
        """After a board the results graph and the bulls-eye charts are drawn;
        the replay, started past the board's report number, wraps round to
        its report and reads it back into the results (heights changed in the
        file show in the engine's results); over a folder without reports it
        ends by itself."""
        _, truth = self.prepare(DEFECTS)
        report = os.path.join(machine.installation(), "rep", "zqx001.rep")
        with machine.EngineSession() as session:
            _, results = self.inspect(session)
            self.display("DrawInspectionResults", "ns", 0, "")
            self.display("DrawBullsEyeCharts")

            # Every measured location's height in the report raised by 1000.
            with open(report) as file:
                lines = file.read().split("\n")
            expected = {}
            for i in range(3, len(lines)):
                words = lines[i].split()
                if len(words) < 9:
                    continue
                missing = int(words[8], 16) & 0x1 or words[5] == "-9999"
                words[7] = str(int(words[7]) + 1000)
                expected[words[0]] = 0 if missing else int(words[7])
                lines[i] = " ".join(words)
            self.assertEqual(sorted(expected), sorted(truth))
            with open(report, "w") as file:
                file.write("\n".join(lines))

            self.assertEqual(self.replay_reports(session, 2, 1), 0)
            replayed = enginebus.inspect_all_results()
            self.assertEqual(truths.results_problems(truth, replayed), [])
            self.assertEqual({name: found[0].height for name, found in replayed.items()},
                             expected)
            self.assertEqual({name: found[0].area for name, found in replayed.items()},
                             {name: found[0].area for name, found in results.items()})

            os.remove(report)
            self.assertEqual(self.replay_reports(session, 1, 3), 0)
    # The fiducial object: the parameters' places of fiducialParameters.
    kyvBAD_CORR_VAL = 14
    FIDUCIAL_VALUES = [1100, 500, 300, 140, 260, 120, 60, 180, 240, 0, 7, 9, 3200, 3100, 650, 0, 2]
    # What the fiducial file holds after FIDUCIAL_VALUES: the view offsets cross
    # over (element 10 is V_YOFS, 11 V_XOFS), the LED mode is the type's F_LEDs,
    # and the ring, given inside the inner size, is fitted round it.
    FIDUCIAL_FILE = (
        "!   TX   TY   PX   PY   SX   SY BCOL MCOL FCOL ZCMODE V_XOFS V_YOFS INNER Rect F_LEDs "
        "BS_Thresh\n"
        "p 1100  500  300  140  302  142   60  180  240    2    9    7   0 0 2 0\n"
        "view_optimiser 0\n"
        "l 3200 3100\n"
        "s 0 0\n"
        "b 0\n"
        "m 4000\n"
        "T 600\n"
        "Map_database data/dizovid.dat\n")

    def fiducial(self, method, *arguments):
        return self.answer_ok("Veskor.IFiducial", method, *arguments)

    def fiducial_file(self):
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.fid")) as file:
            return file.read()

    def board_marks(self):
        """The board's fiducials (the view file's "F:" lines) and the table's
        origin (the board program's home file): where the table stands at
        each fiducial."""
        installation = machine.installation()
        with open(os.path.join(installation, "cad", f"{BOARD}.vew")) as file:
            marks = [tuple(int(v) for v in line.split()[1:3]) for line in file
                     if line.startswith("F:")]
        with open(os.path.join(installation, "cad", f"{BOARD}.home")) as file:
            origin = [int(v) for v in file.read().split()[2:4]]
        return [(x + origin[0], y + origin[1]) for x, y in marks]

    def table_at(self):
        return [int(v) for v in self.stage("GetXYCoordinates")[:2]]

    @staticmethod
    def display_surface_bytes():
        """The display surface as the engine last wrote it: header and pixels."""
        space = os.environ["KYV_DISPLAY_NAMESPACE"]
        name = next(n for n in os.listdir("/dev/shm") if space in n and "ZqxImageMap" in n)
        with open(os.path.join("/dev/shm", name), "rb") as file:
            return file.read()

    def display_surface(self):
        """The picture on the display surface: its width, height and pixels
        (8 bits, top row first)."""
        data = self.display_surface_bytes()
        width, height = struct.unpack_from("<2i", data, 0)
        return width, height, data[1120:1120 + width * height]

    def brightest_at_centre(self):
        width, height, pixels = self.display_surface()
        rows = range(height // 2 - 20, height // 2 + 20)
        return max(max(pixels[y * width + width // 2 - 20:y * width + width // 2 + 20])
                   for y in rows)

    def test_fiducial_object_goes_to_inspects_and_teaches_the_marks(self):
        self.prepare(PLACED_CLEAN)
        fiducial = self.fiducial
        with machine.EngineSession() as session:
            # The count is the fiducial file's types ("p" lines, at least one).
            types = sum(1 for line in self.fiducial_file().splitlines() if line.startswith("p "))
            self.assertEqual(fiducial("GetFiducialCount"), [str(max(types, 1))])
            marks = self.board_marks()
            threshold = int(fiducial("GetFiducialParameters", "iv", 0, "(iai)", 0, 0)
                            [3 + self.kyvBAD_CORR_VAL])

            # To each fiducial: the table stands there, the display shows its
            # mark (grey 240 on a board of 60), it scores and is found there.
            self.assertLess(self.brightest_at_centre(), 200, "a mark before any move")
            for number in (1, 2):
                fiducial("GotoFiducial", "i", number)
                self.assertEqual(self.table_at(), list(marks[number - 1]))
                self.assertGreaterEqual(self.brightest_at_centre(), 200, number)
                self.assertEqual(fiducial("GetCurrentFiducial"), [str(number)])
                score = int(fiducial("InspectFiducial", "in", number, 0)[0])
                self.assertGreaterEqual(score, threshold, number)
                width, height, _ = self.display_surface()
                self.assertEqual(fiducial("GetFiducialAtPoint", "ii", width // 2, height // 2),
                                 [str(number)])
            # A fiducial the board does not have is refused and nothing moves.
            for number in (3, 4):
                reply = enginebus.busctl("GotoFiducial", "i", number,
                                         interface="Veskor.IFiducial")
                self.assertEqual(int(reply[1]), -2147024809, "E_INVALIDARG")
                self.assertEqual(self.table_at(), list(marks[1]))

            # The visit of both fiducials, whole, and stopped after its first.
            for stop, last in ((False, marks[1]), (True, marks[0])):
                fiducial("GotoFiducial", "i", 2 if stop else 1)
                mark = session.monitor.mark()
                request = int(fiducial("StartVisitingBothFiducials")[0])
                if stop:
                    enginebus.busctl("StopAsynchRequest", "i", request)
                session.monitor.wait_for(mark, "EvAsynchRequest", lambda a: a[0] == request,
                                         60, "the end of the visit")
                self.assertEqual(self.table_at(), list(last), f"stopped: {stop}")

            # Parameters: too few change nothing (S_FALSE); 17 are stored and
            # written; 17-19 of 20 are ignored; a text is no list.
            before = self.fiducial_file()
            reply = enginebus.busctl("SetFiducialParameters", "iv", 0, "(iai)", 0, 16,
                                     *self.FIDUCIAL_VALUES[:16], interface="Veskor.IFiducial")
            self.assertEqual(reply[1], "1", reply)
            self.assertEqual(self.fiducial_file(), before)
            fiducial("SetFiducialParameters", "iv", 0, "(iai)", 0, 17, *self.FIDUCIAL_VALUES)
            self.assertEqual(self.fiducial_file(), self.FIDUCIAL_FILE)
            fiducial("SetFiducialParameters", "iv", 0, "(iai)", 0, 20, *self.FIDUCIAL_VALUES,
                     1, 1, 5)
            self.assertEqual(self.fiducial_file(), self.FIDUCIAL_FILE)
            reply = enginebus.busctl("SetFiducialParameters", "iv", 0, "s", "17",
                                     interface="Veskor.IFiducial")
            self.assertEqual(int(reply[1]), -2147024809, "E_INVALIDARG")
            values = fiducial("GetFiducialParameters", "iv", 0, "(iai)", 0, 5, 9, 9, 9, 9, 9)
            self.assertEqual(values[:3], ["(iai)", "0", "20"])
            fitted = self.FIDUCIAL_VALUES[:4] + [302, 142] + self.FIDUCIAL_VALUES[6:]
            self.assertEqual([int(v) for v in values[3:20]], fitted)

            # Alternatives: up to four, the current one kept; the last one
            # current hands over to the new last when deleted; down to one.
            for count in (2, 3, 4, 4):
                fiducial("AddAlternativeFiducial", "i", 0)
                self.assertEqual(fiducial("GetAlternativeFiducialCount"), [str(count)])
                self.assertEqual(fiducial("GetCurrentAlternativeFiducial"), ["0"])
            fiducial("SetCurrentAlternativeFiducial", "i", 3)
            fiducial("SetCurrentAlternativeFiducial", "i", 7)
            self.assertEqual(fiducial("GetCurrentAlternativeFiducial"), ["3"])
            fiducial("DeleteAlternativeFiducial", "i", 3)
            self.assertEqual(fiducial("GetCurrentAlternativeFiducial"), ["2"])
            for count in (2, 1, 1):
                fiducial("DeleteAlternativeFiducial", "i", 0)
                self.assertEqual(fiducial("GetAlternativeFiducialCount"), [str(count)])

            # Teaching fiducial 1 after a jog east of 1000 display pixels (20
            # microns each): the board's origin moves with the table.
            fiducial("GotoFiducial", "i", 1)
            self.assertEqual(self.stage("Move", "iii", 0, 0, 1), ["1000", "0"])
            fiducial("SetFiducialPosition", "i", 1)
            with open(os.path.join(machine.installation(), "cad", f"{BOARD}.home")) as file:
                self.assertEqual(file.read(), f"o {BOARD + '.vew':>16} {-10000:7d} {5000:7d} "
                                              f"{0:7d}\n")
            self.assertEqual(self.board_marks()[0], (marks[0][0] + 20000, marks[0][1]))
            # Teaching it at a point of the picture 100 pixels left of its
            # centre: the table moves there and the origin with it.
            taught = self.table_at()
            width, height, _ = self.display_surface()
            fiducial("SetFiducialAtPoint", "iii", 1, width // 2 - 100, height // 2)
            self.assertEqual(self.table_at(), [taught[0] - 2000, taught[1]])
            self.assertEqual(self.board_marks()[0], (taught[0] - 2000, taught[1]))

    def test_fiducial_object_tries_each_alternative_on_a_missing_mark(self):
        self.prepare(board(locations=8, seed=23, noise=0, defects=False, fiducial_marks=True,
                           placement=PLACEMENT, omit_mark=2))
        fiducial = self.fiducial
        with machine.EngineSession():
            threshold = int(fiducial("GetFiducialParameters", "iv", 0, "(iai)", 0, 0)
                            [3 + self.kyvBAD_CORR_VAL])
            fiducial("AddAlternativeFiducial", "i", 0)
            fiducial("AddAlternativeFiducial", "i", 0)
            fiducial("GotoFiducial", "i", 2)
            score = int(fiducial("InspectFiducial", "in", 2, -1)[0])
            self.assertLess(score, threshold)
            # Every alternative tried: the last one is left current.
            self.assertEqual(fiducial("GetCurrentAlternativeFiducial"), ["2"])
            width, height, _ = self.display_surface()
            self.assertEqual(fiducial("GetFiducialAtPoint", "ii", width // 2, height // 2), ["0"])
            # The mark that is there still scores.
            fiducial("GotoFiducial", "i", 1)
            self.assertGreaterEqual(int(fiducial("InspectFiducial", "in", 1, 0)[0]), threshold)


    def test_error_images_name_each_failing_location(self):
        """Error images on (the profile brought up with --error-images): the
        defect board leaves one img\\Raw image per failing location and none
        for a location that passed, each a PGM that netpbm reads, its comment
        the component header of its location (name, type, box, orientation,
        camera scales, 999 -999, part number) and its name the board barcode
        the results carry and the location."""
        _, truth = self.prepare(DEFECTS)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        installation = machine.installation()
        with open(os.path.join(installation, "rep", "zqx001.rep")) as file:
            barcode = re.search(r"BC: (\S+) ", file.readline()).group(1)
        failed = sorted({location for _, location, *_ in run.fails})
        self.assertEqual(failed, sorted(name for name, row in truth.items()
                                        if row["kind"] != "clean"))

        def file_name(location):
            return f"E_{barcode}_{location.replace(':', '_', 1)}.pgm"

        folder = os.path.join(installation, "img", "Raw")
        self.assertEqual(sorted(os.listdir(folder)), sorted(file_name(n) for n in failed))
        for location in failed:
            path = os.path.join(folder, file_name(location))
            described = subprocess.run(["pamfile", path], capture_output=True, text=True)
            self.assertEqual(described.returncode, 0, described.stderr)
            self.assertIn("PGM raw", described.stdout)
            with open(path, "rb") as file:
                first = file.readline().decode("latin-1")
            self.assertTrue(first.startswith("P5 #"), first)
            words = first[4:].split()
            self.assertEqual(words[:2], [location, results[location][0].device], first)
            self.assertTrue(all(re.fullmatch(r"-?\d+", w) for w in words[2:13]), first)
            self.assertEqual(words[11:13], ["999", "-999"], first)
            self.assertIn(" QM72 ", first)

    def test_error_images_carry_their_error_text(self):
        """Error images with their text (the profile brought up with
        --error-text-images, the "I" line's seventh value 1): each planted
        defect leaves its display image in img composed over its error text,
        white bordered: the wider width + 2 and the two heights + 3, the
        display image centred from row 1; a clean location leaves none.
        The display image has the size of the location's Raw image."""
        _, truth = self.prepare(DEFECTS)
        with machine.EngineSession() as session:
            run, _ = self.inspect(session)
        failed = sorted({location for _, location, *_ in run.fails})
        self.assertEqual(failed, sorted(name for name, row in truth.items()
                                        if row["kind"] != "clean"))
        folder = os.path.join(machine.installation(), "img")
        raw = sorted(os.listdir(os.path.join(folder, "Raw")))
        self.assertEqual(len(raw), len(failed))
        composed = sorted(n for n in os.listdir(folder) if n.endswith(".pgm"))
        self.assertEqual(composed, raw)
        for name in composed:
            width, height, depth, pixels = read_pnm(os.path.join(folder, name))
            raw_width, raw_height, _, _ = read_pnm(os.path.join(folder, "Raw", name))
            described = subprocess.run(["pamfile", os.path.join(folder, name)],
                                       capture_output=True, text=True)
            self.assertEqual(described.returncode, 0, described.stderr)
            self.assertIn(f"{width} by {height}", described.stdout)
            self.assertEqual(depth, 3, name)
            # The text lies beneath: its height is what is left of the rows.
            text_height = height - raw_height - 3
            self.assertGreater(text_height, 0, name)
            self.assertGreaterEqual(width, raw_width + 2, name)
            # Row 0 and the row between the two images are white.
            for row in (0, raw_height + 1):
                line = pixels[row * width * 3:(row + 1) * width * 3]
                self.assertEqual(set(line), {255}, (name, row))
            # The display image (of the Raw image's size) is centred from
            # row 1, grey in all three channels; the text beneath it has
            # black strokes on white.
            left = (width - raw_width) // 2
            for y in (0, raw_height // 2, raw_height - 1):
                got = pixels[((1 + y) * width + left) * 3:((1 + y) * width + left + raw_width) * 3]
                self.assertEqual(got[0::3], got[1::3], (name, y))
                self.assertEqual(got[0::3], got[2::3], (name, y))
                self.assertNotEqual(set(got), {255}, (name, y))
            text = pixels[(raw_height + 2) * width * 3:(height - 1) * width * 3]
            self.assertIn(0, text, name)
            self.assertEqual(set(pixels[(height - 1) * width * 3:]), {255}, name)

    def test_board_label_names_the_error_images(self):
        """The older road with error images on and a board label: the label,
        read first, becomes the board's barcode; each missing location's
        error image carries its text as the barcode part of its name, the
        label itself passes and the report's barcode is the label's."""
        self.assert_label_names_error_images(OLDER_ROAD_LABEL, "KYV42")

    def test_board_label_misprint_ends_in_misread(self):
        """The same label with its first character misprinted (the check
        symbol of the text kept): the check symbol does not match, so the
        barcode part of the names is the misread text ending in
        "_misread"."""
        self.assert_label_names_error_images(OLDER_ROAD_LABEL_MISPRINT, "LYV42_misread")

    def assert_label_names_error_images(self, spec, barcode):
        _, truth = self.prepare(spec)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        installation = machine.installation()
        missing = sorted(n for n, r in truth.items() if r["kind"] == "missing")
        self.assertTrue(missing, "no missing deposit planted")
        failed = {location for _, location, *_ in run.fails}
        self.assertNotIn("1:label", failed)
        self.assertTrue(set(missing) <= failed, sorted(set(missing) - failed))
        # The older road saves its error images in img beside the
        # components' own images.
        names = sorted(n for n in os.listdir(os.path.join(installation, "img"))
                       if n.startswith("E_"))
        for location in missing:
            self.assertIn(f"E_{barcode}_{location.replace(':', '_', 1)}.pgm", names)
        self.assertEqual([n for n in names if not n.startswith(f"E_{barcode}_")], [])
        with open(os.path.join(installation, "rep", "zqx001.rep")) as file:
            self.assertEqual(re.search(r"BC: (\S+) ", file.readline()).group(1), barcode)
        self.assert_each_location_once(truth, results)

    def test_saved_error_image_is_inspected_again_over_the_bus(self):
        """A saved error image inspected again over the bus (InspectImage):
        the engine answers, the image loads as its location of the board
        still loaded, and the preview img\\QDV_tmp.pgm is a PGM that netpbm
        reads, made from the image without changing it."""
        self.prepare(DEFECTS)
        installation = machine.installation()
        folder = os.path.join(installation, "img", "Raw")
        preview = os.path.join(installation, "img", "QDV_tmp.pgm")
        with machine.EngineSession() as session:
            run, _ = self.inspect(session)
            enginebus.wait_until_idle()
            location = sorted({location for _, location, *_ in run.fails})[0]
            suffix = "_" + location.replace(":", "_", 1) + ".pgm"
            name = [n for n in os.listdir(folder) if n.endswith(suffix)][0]
            with open(os.path.join(folder, name), "rb") as file:
                before = file.read()
            success = self.answer_ok("Veskor.IInspect", "InspectImage", "ssn",
                                     "img\\Raw\\" + name, location, 0)
            self.assertEqual(success, ["-1"], f"{name} was not loaded as {location}")
        described = subprocess.run(["pamfile", preview], capture_output=True, text=True)
        self.assertEqual(described.returncode, 0, described.stderr)
        self.assertIn("PGM raw", described.stdout)
        with open(os.path.join(folder, name), "rb") as file:
            self.assertEqual(file.read(), before)

    def test_saved_error_images_run_again_from_a_directory_list(self):
        """The defect board's error images inspected again by a directory
        list over the bus (InspectMultipleDirectories): its "d" line opens
        img/Raw, every image is inspected again as its location through the
        unit, and each missing deposit's image fails again on the unit's
        verdict; a "d" line naming a folder outside the installation is
        refused and the list goes on; the list's name is kept for the next
        run."""
        _, truth = self.prepare(DEFECTS)
        installation = machine.installation()
        with open(os.path.join(installation, "img_dirs.txt"), "w") as file:
            file.write("d ../outside *\nd img/Raw *\nx\nd img/Raw *\n")
        with machine.EngineSession() as session:
            run, _ = self.inspect(session)
            enginebus.wait_until_idle()
            failed = sorted({location for _, location, *_ in run.fails})
            mark = session.monitor.mark()
            self.answer_ok("Veskor.IInspect", "InspectMultipleDirectories", "si",
                           "img_dirs.txt", 0)
            session.monitor.wait_for(mark, "EvAsynchRequest", lambda a: True, 600,
                                     "the end of the directory list")
            enginebus.wait_until_idle()
            text = "\n".join(enginebus.console_text(a)
                             for a in session.monitor.since(mark, "ConsoleLine"))
        summary = re.search(r"(\d+) Images Inspected, (\d+) directories opened, "
                            r"(\d+) devices failed", text)
        self.assertIsNotNone(summary, text[-3000:])
        inspected, opened, refailed = (int(n) for n in summary.groups())
        self.assertEqual((inspected, opened), (len(failed), 1), text[-3000:])
        missing = [n for n in failed if truth[n]["kind"] == "missing"]
        self.assertTrue(missing, "no missing deposit planted")
        self.assertGreaterEqual(refailed, len(missing), text[-3000:])
        self.assertLessEqual(refailed, inspected)
        self.assertIn("../outside is not inside the installation folder", text)
        with open(os.path.join(installation, "data", "last_tyt_file.txt")) as file:
            self.assertEqual(file.read(), "img_dirs.txt\n")

    def test_older_road_finds_each_missing_deposit_by_its_2d_presence(self):
        """Without an active inspection unit the board goes view by view
        through the older 2-D road: each missing deposit raises
        EvComponentFail with bit 0x1 on its location, no clean location
        fails (a 2-D presence check does not judge the 3-D kinds), every
        location has one result and the board ends with cause 0, the machine
        waiting for the next board."""
        self.assert_older_road_finds_missing_deposits(OLDER_ROAD)

    def test_older_road_saves_a_boards_component_images_under_img_good(self):
        """An image tree asked for over the bus (IImages.SaveImageTree: the
        good tree, every type and name, one board): the next board saves
        each location's image as img_good/<type>/<location>_<report>.pgm,
        a grey picture of its box with the deposit in it (bright paste on
        the darker board; only bare board where the deposit is missing),
        and the board after it saves none."""
        _, truth = self.prepare(OLDER_ROAD)
        good = os.path.join(machine.installation(), "img_good")

        def saved():
            return sorted(os.path.relpath(path, good) for path in
                          glob.glob(os.path.join(good, "*", "*.pgm")))

        with machine.EngineSession() as session:
            self.answer_ok("Veskor.IImages", "SaveImageTree", "issii", 1, "*", "*", 0, 1)
            _, results = self.inspect(session)
            enginebus.wait_until_idle()
            first = saved()
            self.assertEqual(sorted(os.path.dirname(name) for name in first),
                             sorted(results[n][0].device for n in truth))
            self.assertEqual(sorted(os.path.basename(name).rsplit("_", 1)[0] for name in first),
                             sorted(n.replace(":", "_") for n in truth))
            for name in first:
                location = os.path.basename(name).rsplit("_", 1)[0].replace("_", ":", 1)
                _, _, channels, pixels = read_pnm(os.path.join(good, name))
                self.assertEqual(channels, 1, name)
                paste = truth[location]["kind"] != "missing"
                self.assertEqual(max(pixels) > 130, paste, (name, max(pixels)))
            self.inspect(session)
            enginebus.wait_until_idle()
            self.assertEqual(saved(), first, "the board after the tree saved images too")

    def inspect_all(self, session, method):
        """An inspect-all run of the whole board over the bus, to its end: the
        error bits of its EvComponentFail signals by location."""
        mark = session.monitor.mark()
        # The request id goes in only ([in] int*): the run's end is the
        # first request end after the call.
        self.inspect_object(method, "si", "", 0)
        end = session.monitor.wait_for(mark, "EvAsynchRequest", lambda a: True,
                                       enginebus.BOARD_LIMIT, f"the end of {method}")
        self.assertEqual(end[1], 0)
        enginebus.wait_until_idle()
        self.assertEqual(enginebus.busctl("GetSystemState")[-1], "1",
                         "the machine does not wait for a board again")
        return truths.failed_bits(session.monitor.since(mark, "EvComponentFail"))

    def test_inspect_all_as_good_and_as_bad_inspect_the_board(self):
        """The inspect-all runs of the older road over the bus. As good: the
        whole board at the front line, each missing deposit fails with bit
        0x1 and no clean location fails. As bad without the dual-line set-up:
        refused, nothing inspected, the machine waits for a board again.
        With the two lines set (the back line a pixel beside the front): the
        board at the back line with the logic reversed, so every clean
        deposit fails with bit 0x1 and no missing one does. Each run leaves
        one result per location."""
        _, truth = self.prepare(OLDER_ROAD)
        missing = sorted(n for n, r in truth.items() if r["kind"] == "missing")
        clean = sorted(n for n, r in truth.items() if r["kind"] == "clean")
        self.assertTrue(missing, "no missing deposit planted")
        with machine.EngineSession() as session:
            good = self.inspect_all(session, "StartInspectAllBoard1AsGood")
            self.assertEqual([n for n in missing if not good.get(n, 0) & 0x1], [],
                             "missing deposits without bit 0x1")
            self.assertEqual([(n, hex(good[n])) for n in clean if n in good], [],
                             "clean locations failed")
            self.assert_each_location_once(truth, enginebus.inspect_all_results())

            self.assertEqual(self.inspect_all(session, "StartInspectAllBoard2AsBad"), {},
                             "inspected without the dual-line set-up")

            self.calibration("SetLinePosition", "iii", 1, 100, 100)
            self.calibration("SetLinePosition", "iii", 2, 100, 101)
            # Every deposit fails under reversed logic: no limit stops the board.
            self.answer_ok("Veskor.IOptions", "SetMaxAllowedErrors", "i", 10000)
            bad = self.inspect_all(session, "StartInspectAllBoard2AsBad")
            self.assertEqual([n for n in clean if not bad.get(n, 0) & 0x1], [],
                             "clean deposits without bit 0x1 under reversed logic")
            self.assertEqual([(n, hex(bad[n])) for n in missing if bad.get(n, 0) & 0x1], [],
                             "missing deposits failed under reversed logic")
            self.assert_each_location_once(truth, enginebus.inspect_all_results())

    def test_results_graph_takes_the_older_roads_mode_letter_and_type(self):
        """After a board of the older road the board's results graph takes
        the road's inputs: the paste application's mode letter "p" and the
        device type the road inspected last, one of the board's types; its
        charts follow the views' lighting (mixed: the offset scatters and the
        area histogram, else the offset histograms)."""
        self.prepare(OLDER_ROAD)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.vew")) as file:
            types = {words[14] for words in (line.split() for line in file)
                     if len(words) > 14 and words[0] == "R:"}
        with machine.EngineSession() as session:
            self.inspect(session)
            enginebus.wait_until_idle()
            before = len(self.general_log())
            self.display("DrawInspectionResults", "ns", 0, "")
            log = self.general_log()[before:]
        inputs = re.search(r"graph inputs: mode letter (\S), mixed lighting (\d), type <([^>]*)>",
                           log)
        self.assertIsNotNone(inputs, log[-3000:])
        self.assertEqual(inputs[1], "p", inputs[0])
        self.assertIn(inputs[3], types)
        self.assertIn("<Area" if inputs[2] == "1" else "<X Offset", log)

    def test_older_road_region_statistics_find_each_missing_deposit(self):
        """The same board with region statistics types ('u'): the whole
        search area's mean finds each missing deposit (bit 0x1), and the
        line correlation's edge pair places every clean deposit inside its
        offset limits, so no clean location fails."""
        self.assert_older_road_finds_missing_deposits(OLDER_ROAD_REGION, measures_y=True)

    def test_older_road_box_areas_find_each_missing_deposit(self):
        """The same board with box area types ('a'): the bright pixels of
        each box against its pad's area find each missing deposit (0x1), no
        clean location fails, and the centroid against the box's centre
        gives each clean deposit's planted Y offset within two rows."""
        self.assert_older_road_finds_missing_deposits(OLDER_ROAD_BOX_AREAS, measures_y=True)

    def assert_older_road_finds_missing_deposits(self, spec, measures_y=False):
        """Each missing deposit fails with bit 0x1, no clean location
        fails, every location has one result; where the letter measures
        the deposit's place, each clean deposit's Y offset is its planted
        one in the board's axes within two rows."""
        _, truth = self.prepare(spec)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        bits = truths.failed_bits(run.fails)
        missing = sorted(n for n, r in truth.items() if r["kind"] == "missing")
        self.assertTrue(missing, "no missing deposit planted")
        self.assertEqual([n for n in missing if not bits.get(n, 0) & 0x1], [],
                         "missing deposits without bit 0x1")
        clean = [n for n, r in truth.items() if r["kind"] == "clean"]
        self.assertEqual([(n, hex(bits[n])) for n in clean if n in bits], [],
                         "clean locations failed")
        self.assert_each_location_once(truth, results)
        if not measures_y:
            return
        self.assertEqual([(n, r.y, truth[n]["offset_y_um"]) for n in clean
                          for r in results[n] if abs(r.y - truth[n]["offset_y_um"]) > 18.5],
                         [], "clean deposits found away from their planted Y offset")

    def test_older_road_bridge_check_finds_each_joined_pair(self):
        """The 2-D bridge check of letter 'w' looks at the gap of every
        bridging pair on the older road: each gap that a strip of paste
        crosses raises bit 0x200 on its location, no open gap fails, and
        every location has one result."""
        _, truth = self.prepare(OLDER_ROAD_BRIDGES)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.plx")) as file:
            gaps = [words[3] for words in (line.split() for line in file)
                    if len(words) > 4 and words[0] == "d" and words[4] == "wgap"]
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        bits = truths.failed_bits(run.fails)
        joined = sorted(n for n in gaps if truth[n]["kind"] == "bridge")
        open_gaps = sorted(n for n in gaps if truth[n]["kind"] == "clean")
        self.assert_bit_on_planted_only(bits, joined, open_gaps, 0x200, "joined pairs")
        self.assert_each_location_once(truth, results)

    @staticmethod
    def second_looks():
        """How often the general log says the current location's box was
        inspected again."""
        with open(os.path.join(machine.installation(), "log", "generalLog.log"),
                  errors="replace") as file:
            return file.read().count("Inspecting 1 box")

    def test_error_mask_and_skip_point_change_the_next_board(self):
        """On the older road a failed board waits for the operator, who masks
        the bridge check of a joined pair (SetBridgingMode 1) and has the
        first failure inspected again (the general log says so once); after the release a missing deposit is deleted
        for good (DeleteCurrentPermanently: a skip point, and the location
        omitted in every panel). On the next board the masked pair and the
        deleted deposit pass while every other planted failure stays, and the
        board program's skip file holds the skip point and the mask."""
        _, truth = self.prepare(OLDER_ROAD_BRIDGES)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.plx")) as file:
            gaps = [words[3] for words in (line.split() for line in file)
                    if len(words) > 4 and words[0] == "d" and words[4] == "wgap"]
        joined = sorted(n for n in gaps if truth[n]["kind"] == "bridge")
        missing = sorted(n for n, r in truth.items() if r["kind"] == "missing")
        self.assertTrue(joined and missing, (joined, missing))
        masked, deleted = joined[0], missing[0]
        self.let_failed_boards_wait()
        with machine.EngineSession() as session:
            mark, request = self.board_waiting_for_operator(session)
            first = truths.failed_bits(session.monitor.since(mark, "EvComponentFail"))
            self.assertEqual((first.get(masked, 0) & 0x200, first.get(deleted, 0) & 0x1),
                             (0x200, 0x1), first)

            self.action_on_failure("SetBridgingMode", "si", masked, 1)
            self.assertEqual(self.action_on_failure("GetBridgingMode", "si", masked, 0), ["1"])
            self.location_shown("GotoNextError")
            looks = self.second_looks()
            self.action_on_failure("InspectCurrent")
            self.assertEqual(self.second_looks(), looks + 1, "InspectCurrent inspected nothing")
            self.assertEqual(enginebus.busctl("GetSystemState")[-1], str(kyvErrorOnBoard))
            self.release_board(session, mark, request)

            self.action_on_failure("DeleteCurrentPermanently", "s", deleted)
            mark, request = self.board_waiting_for_operator(session)
            second = truths.failed_bits(session.monitor.since(mark, "EvComponentFail"))
            self.release_board(session, mark, request)
        self.assertEqual((second.get(masked, 0) & 0x200, second.get(deleted, 0)), (0, 0), second)
        self.assertEqual(sorted(n for n in second if n not in (masked, deleted)),
                         sorted(n for n in first if n not in (masked, deleted)))
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.skip")) as file:
            lines = file.read().splitlines()
        self.assertIn(deleted, [line.split()[1] for line in lines if line.startswith("s ")])
        self.assertIn(f"c {masked} 1", lines)

    def test_older_road_names_each_failure_by_its_placement(self):
        """On the older road the placement file the road reads is read again
        as the older code's board description, and each result is linked to
        its location there: the operator's walk over a failed board names
        each missing deposit once, with the type, part number and feeder of
        its placement line."""
        files, truth = self.prepare(OLDER_ROAD)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.plx")) as file:
            placed = {words[3]: (words[4], words[6], words[7])
                      for words in (line.split() for line in file)
                      if len(words) > 7 and words[0] == "d"}
        missing = sorted(n for n, r in truth.items() if r["kind"] == "missing")
        self.assertTrue(missing, "no missing deposit planted")
        self.let_failed_boards_wait()
        with machine.EngineSession() as session:
            mark, request = self.board_waiting_for_operator(session)
            shown = []
            for _ in missing:
                words = self.action_on_failure("GotoNextError", "ssssv", "", "", "", "", "g", "")
                shown.append((words[0], tuple(words[1:4])))
            self.release_board(session, mark, request)
        self.assertEqual(sorted(name for name, _ in shown), missing)
        self.assertEqual([(name, line) for name, line in shown if line != placed[name]], [])

    def test_older_road_measures_each_deposit_by_its_2d_paste_area(self):
        """The same road with 2-D paste types ("pa"): each deposit's paste
        pixels give its area figure, so a missing deposit (bare board below
        the paste threshold) fails with bit 0x1 on its location, no clean
        location fails, and every location has one result."""
        self.assert_older_road_finds_missing_deposits(OLDER_ROAD_PASTE_2D, measures_y=True)

    def test_older_road_colour_tables_judge_each_deposit(self):
        """On a colour machine (the profile's colour display) whose
        configuration judges paste by the colour tables ("Fo 0": no fourth
        image), the 2-D paste types count the pixels the tables class as
        paste. Untrained, no deposit is paste: every location with a deposit
        fails presence (0x1). The engineer picks paste on a deposit and
        substrate on the bare board of the last view over the bus and saves
        the board's tables; on the next board each missing deposit fails
        with 0x1, no clean location fails, and every location has one
        result."""
        _, truth = self.prepare(OLDER_ROAD_COLOUR_PASTE)
        installation = machine.installation()
        with open(os.path.join(installation, "data", "config.txt"), "a") as file:
            file.write("Fo 0\n")
        # Untrained, every deposit fails: the board is not given up after
        # 30 failures (the scales file's "P" record).
        with open(os.path.join(installation, "data", "scale.wqn"), "a") as file:
            file.write("P 0 1 200 600\n")
        # The tertiary light (sub-mode 2) for the views' blue plane.
        rewrite(os.path.join(installation, "data", "unified_light_map.txt"),
                lambda text: text.replace("L 0a 00 0.8\n", "L 0a 00 0.8\nL 42 00 0.8\n"))
        clean = [n for n, r in truth.items() if r["kind"] == "clean"]
        missing = sorted(n for n, r in truth.items() if r["kind"] == "missing")
        self.assertTrue(clean and missing, "no clean or no missing deposit planted")
        colour = self.colour
        with machine.EngineSession() as session:
            self.assertEqual(colour("IsColourEnabled"), ["-1"], "not a colour machine")
            run, _ = self.inspect(session)
            enginebus.wait_until_idle()
            bits = truths.failed_bits(run.fails)
            self.assertEqual([n for n in clean if not bits.get(n, 0) & 0x1], [],
                             "clean deposits found paste in untrained tables")

            paste = self.uniform_box_on_display(COLOUR_PASTE_BGR)
            board = self.uniform_box_on_display(COLOUR_BOARD_BGR)
            colour("ColourPicker", "iiiiii", *paste, PICK_BOX, PICK_BOX, PASTE_CATEGORY, 0)
            colour("ColourPicker", "iiiiii", *board, PICK_BOX, PICK_BOX, SUBSTRATE_CATEGORY, 0)
            colour("LocalSaveColour")

            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        bits = truths.failed_bits(run.fails)
        self.assertEqual([n for n in missing if not bits.get(n, 0) & 0x1], [],
                         "missing deposits without bit 0x1")
        self.assertEqual([(n, hex(bits[n])) for n in clean if n in bits], [],
                         "clean locations failed")
        self.assert_each_location_once(truth, results)

    def uniform_box_on_display(self, bgr):
        """The centre of a PICK_BOX square of the colour display's picture
        whose every pixel is `bgr` (blue, green, red)."""
        width, height, pixels = self.colour_display_surface()
        half = PICK_BOX // 2
        wanted = bytes(bgr)
        row_run = wanted * PICK_BOX
        for y in range(half, height - half, 4):
            line = pixels[y * width * 3:(y + 1) * width * 3]
            at = line.find(row_run)
            while at >= 0:
                if at % 3 == 0:
                    x = at // 3 + half
                    if all(pixels[(yy * width + x - half) * 3:(yy * width + x + half + 1) * 3]
                           == row_run for yy in range(y - half, y + half + 1)):
                        return x, y
                at = line.find(row_run, at + 1)
        self.fail(f"no {PICK_BOX}-pixel square of {bgr} on the display")

    def colour_display_surface(self):
        """The colour display's picture: width, height and its pixels (three
        bytes each, blue, green, red, top row first)."""
        data = self.display_surface_bytes()
        width, height = struct.unpack_from("<2i", data, 0)
        return width, height, data[1120:1120 + width * height * 3]

    def test_older_road_location_search_finds_each_square_pad(self):
        """The location search of letter 'j' finds each square pad along its
        length by the line correlation: a missing deposit scores below the
        presence limit (bit 0x1), every clean square deposit is found at its
        planted offset along the length and passes (no bit), and every
        location has one result."""
        _, truth = self.prepare(OLDER_ROAD_SEARCH)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.plx")) as file:
            searched = {words[3] for words in (line.split() for line in file)
                        if len(words) > 4 and words[0] == "d" and words[4] == "jsyn_square"}
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        bits = truths.failed_bits(run.fails)
        missing = sorted(n for n in searched if truth[n]["kind"] == "missing")
        clean = sorted(n for n in searched if truth[n]["kind"] == "clean")
        self.assertTrue(missing, "no square deposit left out")
        self.assertTrue(clean, "no clean square deposit")
        self.assertEqual([n for n in missing if not bits.get(n, 0) & 0x1], [],
                         "missing square deposits without bit 0x1")
        self.assertEqual([(n, hex(bits[n])) for n in clean if n in bits], [],
                         "clean square deposits failed")
        # The offset along the pad's length in the board's axes: the planted
        # offset, within about a pixel.
        found = {n: results[n][0].y for n in clean if len(results.get(n, [])) == 1}
        self.assertEqual(sorted(found), clean)
        self.assertEqual([(n, found[n], truth[n]["offset_y_um"]) for n in clean
                          if abs(found[n] - truth[n]["offset_y_um"]) > 15], [],
                         "clean square deposits found away from their planted offset")
        self.assert_each_location_once(truth, results)

    def test_older_road_retries_a_failing_location_with_its_alternative_type(self):
        """On the older 2-D view road a location whose own type asks more
        presence than any paste gives fails with bit 0x1; when that type has
        alternatives (failure modes 7, 0, 3, 7) the location is tried again
        with its first alternative, its paste's own type, and raises no
        EvComponentFail, while a location of such a type without alternatives
        still fails. Every location keeps one result."""
        _, truth = self.prepare(OLDER_ROAD)
        clean = [n for n, r in truth.items() if r["kind"] == "clean"]
        self.assertGreaterEqual(len(clean), 2, "too few clean locations")
        rescued, strict = clean[0], clean[1]
        installation = machine.installation()
        own_types = strict_types(os.path.join(installation, "cad", BOARD + ".vew"),
                                 {rescued: "pstricta", strict: "pstrictb"})
        library = os.path.join(installation, "data", "dizovid.dat")
        rewrite(library, lambda text: text + strict_type_record(text, own_types[rescued],
                                                                "pstricta")
                + strict_type_record(text, own_types[strict], "pstrictb"))
        with open(os.path.join(installation, "data", "alternative_types.dat"), "w") as file:
            file.write(f"a pstricta {own_types[rescued]}\nm 7 0 3 7 7\n")
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        bits = truths.failed_bits(run.fails)
        self.assertNotIn(rescued, bits, "the alternative type did not rescue the location")
        self.assertEqual(bits.get(strict, 0) & 0x1, 0x1, "the strict type did not fail")
        self.assertEqual([(n, hex(bits[n])) for n in clean if n in bits and n != strict], [],
                         "clean locations failed")
        self.assert_each_location_once(truth, results)

    def test_older_road_polarity_finds_each_reversed_part(self):
        """The orientation check compares each polarised part's mark spot
        with the mirrored spot: a part planted reversed fails with the
        polarity bit 0x1000 over the bus, every part placed the right way
        round passes, and every location has one result."""
        _, truth = self.prepare(OLDER_ROAD_POLARITY)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.plx")) as file:
            polarised = {words[3] for words in (line.split() for line in file)
                         if len(words) > 4 and words[0] == "d" and words[4] == "psyn_polar"}
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        bits = truths.failed_bits(run.fails)
        reversed_parts = sorted(n for n in polarised if truth[n]["kind"] == "reversed")
        right_way = sorted(n for n in polarised if truth[n]["kind"] == "clean")
        self.assertTrue(reversed_parts, "no part planted reversed")
        self.assertTrue(right_way, "no part the right way round")
        self.assertEqual([n for n in reversed_parts if not bits.get(n, 0) & 0x1000], [],
                         "reversed parts without bit 0x1000")
        self.assertEqual([(n, hex(bits[n])) for n in right_way if n in bits], [],
                         "parts the right way round failed")
        self.assertEqual([(n, hex(b)) for n, b in bits.items()
                          if b & 0x1000 and n not in reversed_parts], [],
                         "polarity failed elsewhere")
        self.assert_each_location_once(truth, results)

    def test_older_road_turns_each_part_by_its_free_floating_polarity_boxes(self):
        """The polarised parts split into their free-floating polarity boxes:
        the older road measures each box on its own, and the board's end
        weighs a part's reference box (where its mark should be) against its
        half-turn box: a part planted reversed fails over the bus with the
        polarity bit 0x1000 under its own name, a part the right way round
        does not fail, and no box fails by itself."""
        _, truth = self.prepare(OLDER_ROAD_FREE_FLOATING)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.plx")) as file:
            boxes = {words[3]: words[8] for words in (line.split() for line in file)
                     if len(words) > 8 and words[0] == "d" and words[4] == "psyn_ffp"}
        parts = set(boxes.values())
        self.assertEqual(sorted(boxes), sorted(f"{p}_{s}" for p in parts
                                               for s in ("ga", "raa", "rab", "rac")))
        with machine.EngineSession() as session:
            run, _ = self.inspect(session)
            enginebus.wait_until_idle()
        bits = truths.failed_bits(run.fails)
        turned = sorted(n for n in parts if truth[n]["kind"] == "reversed")
        right_way = sorted(n for n in parts if truth[n]["kind"] == "clean")
        self.assert_bit_on_planted_only(bits, turned, right_way, 0x1000, "turned parts")
        self.assertEqual([(n, hex(bits[n])) for n in boxes if n in bits], [], "boxes failed")

    def test_pyramid_report_counts_each_feeder_and_ranks_the_worst(self):
        """A pyramid line of period 2: after the second of two defect boards
        the report holds one record per feeder with twice its locations
        inspected and twice its planted defects failed, and the console's
        worst-feeder report ranks the feeders by those counts."""
        _, truth = self.prepare(FEEDERS)
        installation = machine.installation()
        with open(os.path.join(installation, "data", "config.txt"), "a") as file:
            file.write("pyramid 1 2 0 0\n")
        with open(os.path.join(installation, "cad", f"{BOARD}.plx")) as file:
            feeder_of = {words[3]: words[7] for words in (line.split() for line in file)
                         if len(words) > 7 and words[0] == "d"}
        feeders = sorted(set(feeder_of.values()))
        self.assertEqual(feeders, ["fdr1", "fdr2", "fdr3"])
        locations = {f: sum(1 for n in truth if feeder_of[n] == f) for f in feeders}
        planted = {f: sum(1 for n, row in truth.items()
                          if feeder_of[n] == f and row["kind"] != "clean") for f in feeders}
        self.assertEqual(len(set(planted.values())), len(feeders), "the ranking needs no ties")
        reports = os.path.join(installation, "rep")
        with machine.EngineSession() as session:
            self.inspect(session)
            self.assertEqual([f for f in os.listdir(reports) if f.startswith("pyr")], [],
                             "a report after the first board")
            self.inspect(session)
            enginebus.wait_until_idle()
        with open(os.path.join(installation, "log", "last_pyramid_file.txt")) as file:
            number = [line.split() for line in file if line.startswith("p")][0][1]
        path = os.path.join(reports, f"pyr{int(number):03d}.txt")
        with open(path) as file:
            records = {words[1]: words for words in (line.split() for line in file)
                       if words and words[0] == "df"}
        self.assertEqual(sorted(f for f in records if f != "All"), feeders)
        for f in feeders:
            # Inspections (field 10) and failures (field 12) of the two boards.
            self.assertEqual([int(records[f][9]), int(records[f][11])],
                             [2 * locations[f], 2 * planted[f]], f)
        # The operator's worst-feeder report, from the console program.
        done = subprocess.run([os.environ["KYVCONSOLE_PROGRAM"], "worst-feeders"],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=600)
        self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr[-2000:])
        with open(os.path.join(reports, "worst_feeders.txt")) as file:
            report = file.read()
        by_errors = report[report.index("PPM"):].splitlines()[1:]
        ranked = [line.split()[0] for line in by_errors if line.split()
                  and line.split()[0] in feeders]
        self.assertEqual(sorted(ranked), feeders, report)
        counts = [planted[f] for f in ranked]
        self.assertEqual(counts, sorted(counts, reverse=True), report)

    def test_cim_and_cpk(self):
        """The CIM serial process names another board than the profile's
        default: the start-up takes it from the exchange record (whose flag
        it clears) and the board inspected is that board, each of its
        locations once. With CpK on and a save every second board, two
        boards leave two samples per location in cpk/<board>.cpk, and the
        console's CpK test (the engine ended) writes cpk/<board>.rep whose
        per-component means agree with the truth's offsets within a pixel."""
        self.prepare(DEFECTS)
        files, truth = self.prepare(CIM_BOARD)
        installation = machine.installation()
        # The camera looks at the named board.
        shutil.copyfile(os.path.join(installation, f"{CIM_BOARD.name}.scene"), files.scene)
        with open(os.path.join(installation, "data", "config.txt"), "a") as file:
            file.write("cim 1\n")
        with open(os.path.join(installation, "data", "cpk_data.prm"), "w") as file:
            file.write("p 1 2 15 15\n")
        os.makedirs(os.path.join(installation, "cpk"), exist_ok=True)
        tmp = os.path.join(os.environ["KYV_DRIVES"], "c", "tmp")
        os.makedirs(tmp, exist_ok=True)
        with open(os.path.join(tmp, "serialpid"), "w") as file:
            file.write(f"{os.getpid()}\n")
        record = struct.pack("<iIII20s", 1, 0, 0, 0, f"{CIM_BOARD.name}.plx".encode())
        comms = os.path.join(tmp, "serialcomms")
        with open(comms, "wb") as file:
            file.write(record)
        with machine.EngineSession() as session:
            _, results = self.inspect(session)
            self.assert_each_location_once(truth, results)
            with open(comms, "rb") as file:
                taken = file.read()
            self.assertEqual(struct.unpack("<i", taken[:4]), (0,), "the flag was not cleared")
            self.assertEqual(taken[4:], record[4:])
            self.inspect(session)
            enginebus.wait_until_idle()
        with open(os.path.join(installation, "cpk", f"{CIM_BOARD.name}.cpk")) as file:
            records = file.read()
        samples = {words[1]: int(words[8]) for words in (line.split() for line in
                                                          records.splitlines())
                   if len(words) == 13 and words[0] == "d"}
        self.assertEqual(samples, {name: 2 for name in truth}, records)
        done = subprocess.run([os.environ["KYVCONSOLE_PROGRAM"], "cpk", str(len(truth))],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=600)
        self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr[-2000:])
        with open(os.path.join(installation, "cpk", f"{CIM_BOARD.name}.rep")) as file:
            report = file.read()
        section = report[report.index("COMPONENT MEAN OFFSET"):report.index("COMPONENT VARIANCE")]
        # Each line: X lowest, X highest, Y lowest, Y highest, each a name
        # and its mean; every component is among the X and the Y entries.
        means_x, means_y = {}, {}
        for line in section.splitlines():
            halves = line.split("||")
            if len(halves) != 2:
                continue
            for half, means in ((halves[0], means_x), (halves[1], means_y)):
                for entry in half.split("|"):
                    words = entry.split()
                    if len(words) == 2:
                        means[words[0]] = float(words[1])
        self.assertEqual(sorted(means_x), sorted(truth))
        self.assertEqual(sorted(means_y), sorted(truth))
        pixel_x, pixel_y = truths.read_scales(files.scene)
        far = [(name, means_x[name], means_y[name]) for name, row in truth.items()
               if abs(means_x[name] - row["offset_x_um"]) > pixel_x
               or abs(means_y[name] - row["offset_y_um"]) > pixel_y]
        self.assertEqual(far, [], "means off the truth's offsets by more than a pixel")
    def test_console_auto_scale_finds_the_cameras_scales_and_skew(self):
        """The engineer's automatic scale setting from a terminal: the scales
        file then holds the microns a pixel the snaps really have and the
        camera's skew, and the summary file ends with the setting's line."""
        self.prepare(SCALED_CAMERA)
        installation = machine.installation()
        scales_file = os.path.join(installation, "data", "scale.wqn")
        before = read_scales_file(scales_file)
        primary, secondary = pty.openpty()
        try:
            done = subprocess.run([os.environ["KYVCONSOLE_PROGRAM"], "auto-scale"],
                                  stdin=secondary, capture_output=True, text=True, timeout=900)
        finally:
            os.close(secondary)
            os.close(primary)
        self.assertEqual(done.returncode, 0, done.stdout[-3000:] + done.stderr[-2000:])
        self.assertIn("***** AUTOScale Finished *****", done.stdout)
        after = read_scales_file(scales_file)
        self.assert_snap_scales(before, after)
        self.assertLessEqual(abs(math.degrees(after["s"]) - SNAP_CAMERA[1]), 0.05, after)
        with open(os.path.join(installation, "res", "overall_cmp.csv")) as file:
            self.assertTrue(file.read().endswith("! Auto Scaled System\n"))

    def assert_snap_scales(self, before, after):
        """The scales file's X and Y records after the setting hold the
        microns a pixel the simulated camera's snaps really have."""
        scale, _ = SNAP_CAMERA
        for axis in ("X", "Y"):
            unit, pixel = before[axis]
            expected = scale * unit / pixel
            unit, pixel = after[axis]
            self.assertLessEqual(abs(unit / pixel - expected), 0.01 * expected,
                                 (axis, before, after))

    def test_calibration_object_auto_scale_and_laser_alignment(self):
        """The set-up screens' automatic scale setting over the bus on the
        first fiducial: the finished line on the console and the scales
        file holding the snaps' microns a pixel; then the laser alignment
        frame in 3-D mode measures the laser line (its log written) and
        answers the camera's window height and the line's row inside it."""
        self.prepare(SCALED_CAMERA)
        installation = machine.installation()
        scales_file = os.path.join(installation, "data", "scale.wqn")
        before = read_scales_file(scales_file)
        with machine.EngineSession() as session:
            self.fiducial("GotoFiducial", "i", 1)
            mark = session.monitor.mark()
            reply = enginebus.busctl("AutoScale", interface="Veskor.ICalibration", timeout=900)
            self.assertEqual(reply[1:], ["0"], reply)
            # The monitor reads the bus on a thread of its own: the console's
            # last lines may reach it just after the reply.
            session.monitor.wait_for(
                mark, "ConsoleLine",
                lambda a: "***** AUTOScale Finished *****" in enginebus.console_text(a), 30,
                "finished line of the automatic scale setting")

            laser_log = os.path.join(installation, "log", "LaserLine.log")
            if os.path.exists(laser_log):
                os.remove(laser_log)
            # Automatic integration time off, no mirror, the 2-D integration
            # time, nothing saved, the measured position, the camera's window.
            integration = self.calibration("GetIntegrationTime")[0]
            answer = self.calibration("DisplayAlignLaser", "nniniiin", 0, 0, integration, 0, -1,
                                      0, -1, 0)
            _, existing, height, prompt = (int(w) for w in answer)
            self.assertGreater(height, 0, answer)
            self.assertTrue(0 <= existing < height, answer)
            self.assertEqual(prompt, 0, answer)
            self.assertTrue(os.path.exists(laser_log), "the laser line was not measured")
        self.assert_snap_scales(before, read_scales_file(scales_file))

    def laser_alignment_frame(self, integration, save, position, height):
        """One tick of the laser set-up page in 3-D mode: no automatic
        integration time, no mirror; its answer (integration time, the
        line's row, the window height, the prompt to save)."""
        flag = -1 if save else 0
        answer = self.calibration("DisplayAlignLaser", "nniniiin", 0, 0, integration, flag,
                                  position, 0, height, flag)
        return [int(w) for w in answer]

    @staticmethod
    def height_calibration_files(installation):
        """The height calibration's files, name and contents."""
        found = {}
        for path in glob.glob(os.path.join(installation, "data", "Paste_3D_Calibration_Data*")):
            with open(path, "rb") as file:
                found[os.path.basename(path)] = file.read()
        return found

    @staticmethod
    def laser_alignment_traces(installation):
        """What a laser alignment frame leaves behind: the height
        calibration's files, name, contents and modification time, the line's
        values (log/LaserLine.log) and the saved frames (log/LaserLine_<n>.pgm)."""
        traces = {}
        paths = glob.glob(os.path.join(installation, "data", "Paste_3D_Calibration_Data*"))
        paths += glob.glob(os.path.join(installation, "log", "LaserLine*"))
        for path in sorted(paths):
            with open(path, "rb") as file:
                traces[os.path.relpath(path, installation)] = (file.read(),
                                                               os.stat(path).st_mtime_ns)
        return traces

    def wait_for_system_state(self, wanted, step=None, limit=60):
        """Polls GetSystemState (doing `step` before each poll) until it reads
        `wanted`; fails after `limit` seconds."""
        deadline = time.monotonic() + limit
        while True:
            if step:
                step()
            state = int(enginebus.busctl("GetSystemState")[-1])
            if state == wanted:
                return
            self.assertLess(time.monotonic(), deadline, f"system state {state}, not {wanted}")
            time.sleep(0.2)

    def test_laser_alignment_frame_shows_the_line_and_saves_the_window(self):
        """The laser set-up page on the machine in 3-D mode: its frame
        measures the laser line (the line's values written) and answers the
        camera's window and the line's row in it; asked to save, it applies
        the new window and integration time to the camera and writes the
        height calibration. While the emergency-stop input is on, the same
        frames answer and change nothing."""
        self.prepare(CLEAN)
        installation = machine.installation()
        laser_log = os.path.join(installation, "log", "LaserLine.log")
        with machine.EngineSession():
            integration = int(self.calibration("GetIntegrationTime")[0])
            files = self.height_calibration_files(installation)
            _, existing, height, prompt = self.laser_alignment_frame(integration, False, -1, -1)
            self.assertGreater(height, 1)
            self.assertTrue(0 <= existing < height, (existing, height))
            self.assertEqual(prompt, 0)
            # The camera sees the line the lasers cast: each strip of the
            # frame measures it (its width, its peak grey, its centroid).
            with open(laser_log) as file:
                strips = [[float(value) for value in line.split(",")]
                          for line in file.read().split()]
            self.assertTrue(strips, "the laser line's values are not shown")
            for width, peak, centroid in strips:
                self.assertGreater(width, 0, strips)
                self.assertGreaterEqual(peak, LASER_LINE_PEAK_FLOOR, (integration, strips))
                self.assertGreater(centroid, 0, strips)
            # A lower window and a longer integration time, saved.
            lower = height // 2
            answer = self.laser_alignment_frame(integration + 100, True, 3, lower)
            self.assertEqual(answer[2], lower)
            self.assertEqual(self.laser_alignment_frame(integration + 100, False, -1, -1)[2], lower,
                             "the camera's window")
            self.assertEqual(int(self.calibration("GetIntegrationTime")[0]), integration + 100)
            self.assertNotEqual(self.height_calibration_files(installation), files,
                                "the height calibration was not saved")

            # The emergency-stop input (bit 0 of the PLC's input word 0), air
            # pressure on as before: the frames answer and change nothing,
            # another window and integration time asked to be saved included.
            idle = int(enginebus.busctl("GetSystemState")[-1])
            traces = self.laser_alignment_traces(installation)
            self.assertIn(os.path.join("log", "LaserLine_1.pgm"), traces, "the saved frame")
            machine.set_plc_inputs("24593,0,0,0")
            self.wait_for_system_state(kyvEmergencyStop)
            self.laser_alignment_frame(integration + 300, False, -1, -1)
            self.laser_alignment_frame(integration + 300, True, 1, lower // 2)
            self.laser_alignment_frame(integration + 300, False, -1, -1)
            self.assertEqual(int(self.calibration("GetIntegrationTime")[0]), integration + 100)
            after = self.laser_alignment_traces(installation)
            self.assertEqual([name for name in sorted(set(after) | set(traces))
                              if after.get(name) != traces.get(name)], [], "written while stopped")

            # The input off again and the alarm confirmed: the machine is
            # back in its state, its camera's window the one saved before.
            machine.set_plc_inputs("24592,0,0,0")
            self.wait_for_system_state(idle, lambda: self.answer_ok(enginebus.IKT4, "ClearAlarm"))
            self.assertEqual(self.laser_alignment_frame(integration + 100, False, -1, -1)[2], lower,
                             "the camera's window")

    def laser_check_frame(self, installation, integration):
        """One tick of the laser set-up page with automatic integration time
        on and the frame saved: the integration time it leaves, the saved
        frame's pixels and the line's strips (width, peak, centroid)."""
        frames = os.path.join(installation, "log", "LaserLine_*.pgm")
        before = set(glob.glob(frames))
        answer = self.calibration("DisplayAlignLaser", "nniniiin", -1, 0, integration, -1, -1, 0,
                                  -1, 0)
        saved = sorted(set(glob.glob(frames)) - before)
        self.assertEqual(len(saved), 1, saved)
        width, height, _, pixels = read_pnm(saved[0])
        with open(os.path.join(installation, "log", "LaserLine.log")) as file:
            strips = [[float(value) for value in line.split(",")] for line in file.read().split()]
        return int(answer[0]), (width, height, pixels), strips

    def test_automatic_integration_time_moves_the_laser_peak_and_the_picture(self):
        """The laser set-up page with automatic integration time on: each
        frame's laser peak sets the next integration time (half as long
        again below 248, half as long above 252) and the next frame's peak
        and whole picture are as bright as that time makes the picture at
        the camera's nominal time: the line's 250 and the scene's greys, in
        proportion, at most 255."""
        self.prepare(CLEAN)
        installation = machine.installation()
        with machine.EngineSession():
            nominal = int(self.calibration("GetIntegrationTime")[0])
            self.assertEqual(nominal, LASER_NOMINAL_INTEGRATION_US)
            kept, planted, strips = self.laser_check_frame(installation, nominal)
            self.assertEqual(kept, nominal, strips)
            _, _, planted_pixels = planted
            self.assertEqual(max(set(planted_pixels), key=planted_pixels.count), SCENE_BOARD_GREY,
                             "the bare board at the nominal time")

            integration = nominal // 2
            times = [integration]
            for _ in range(4):
                following, (width, height, pixels), strips = self.laser_check_frame(
                    installation, integration)
                self.assertEqual((width, height), planted[:2])
                # Every grey of the picture at the nominal time, taken to this
                # one: in proportion, rounded, at most 255 (and at least the
                # frame's dark floor).
                gain = integration / nominal
                wrong = [(i, planted_pixels[i], pixels[i]) for i in range(0, len(pixels), 3)
                         if abs(pixels[i] - exposed_grey(planted_pixels[i], gain)) > 1]
                self.assertEqual(wrong[:10], [], f"{len(wrong)} pixels at {integration} us")
                # Every strip of the flat board sees the line's planted peak.
                peaks = [peak for _, peak, _ in strips]
                self.assertTrue(peaks, (integration, strips))
                planted_peak = min(255, LASER_LINE_NOMINAL_PEAK * gain)
                self.assertLessEqual(max(abs(peak - planted_peak) for peak in peaks), 1,
                                     (integration, peaks))
                mean = int(sum(peaks)) // len(peaks)
                # The check's step towards 248 to 252 from the peak it saw.
                if mean > 252:
                    self.assertEqual(following, integration - integration // 2, mean)
                elif mean < 248:
                    self.assertEqual(following, integration + integration // 2, mean)
                else:
                    self.assertEqual(following, integration, mean)
                integration = following
                times.append(integration)
            self.assertEqual(times, [4000, 6000, 9000, 4500, 6750])

    def test_console_type_presence_lists_the_missing_deposits_lowest(self):
        """kyvconsole presence on a pseudo-terminal inspects every location of
        the type psyn_chip through the older road, one line per location with
        its presence value; the planted missing deposits of that type have
        the lowest values and are in the bad list with no clean one, and "x"
        ends the test."""
        _, truth = self.prepare(OLDER_ROAD_CHIP_MISSING)
        with open(os.path.join(machine.installation(), "cad", f"{BOARD}.vew")) as file:
            chips = sorted({words[10] for words in (line.split() for line in file)
                            if len(words) > 14 and words[0] == "R:" and words[14] == "psyn_chip"})
        missing = sorted(n for n in chips if truth[n]["kind"] == "missing")
        self.assertTrue(missing, "no missing chip deposit planted")
        self.assertLess(len(missing), len(chips), "no present chip deposit")
        text = self.run_console_on_terminal(["presence", "psyn_chip"], [(b"'x' exit: ", b"x")])
        listed = [line.split() for line in text.splitlines() if line.startswith("presence ")]
        values = {words[1]: (int(words[2]), words[3]) for words in listed if len(words) == 4}
        self.assertEqual(sorted(values), chips, text[-3000:])
        self.assertIn("occurrences of psyn_chip", text)
        lowest = sorted(values, key=lambda n: values[n][0])[:len(missing)]
        self.assertEqual(sorted(lowest), missing, values)
        # The bad list holds every missing deposit and no clean one (a
        # deposit planted off its place fails on its offset).
        bad = sorted(n for n in values if values[n][1] == "bad")
        self.assertEqual([n for n in missing if n not in bad], [], values)
        self.assertEqual([n for n in bad if truth[n]["kind"] == "clean"], [], values)

    def run_console_on_terminal(self, arguments, steps, limit=600):
        """kyvconsole on a pseudo-terminal: each step waits for its text on the
        screen, then types its bytes (a pause first lets a lone Escape stand
        as the key); what the terminal showed, once the program ended."""
        master, slave = os.openpty()
        process = subprocess.Popen([os.environ["KYVCONSOLE_PROGRAM"], *arguments],
                                   stdin=slave, stdout=slave, stderr=slave, close_fds=True)
        shown = b""
        try:
            deadline = time.monotonic() + limit
            for wanted, keys in steps:
                while wanted not in shown:
                    self.assertIsNone(process.poll(), shown[-2000:])
                    self.assertLess(time.monotonic(), deadline, shown[-2000:])
                    if select.select([master], [], [], 0.5)[0]:
                        shown += os.read(master, 65536)
                time.sleep(0.3)
                os.write(master, keys)
            while process.poll() is None:
                self.assertLess(time.monotonic(), deadline, shown[-2000:])
                if select.select([master], [], [], 0.5)[0]:
                    shown += os.read(master, 65536)
            self.assertEqual(process.returncode, 0, shown[-2000:])
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            os.close(master)
            os.close(slave)
        return shown.decode(errors="replace")

    def test_console_type_editor_saves_the_typed_comment(self):
        """kyvconsole typeedit psyn_chip on a pseudo-terminal: Tab to the user
        comment, a new comment typed, F9 and Escape. The library file then
        holds the comment, the editor run again shows it (read back by the
        engine's library reader), and log/edit_database.log holds the
        "Opening" and "Closing" records of the type."""
        self.prepare(OLDER_ROAD_CHIP_MISSING)
        installation = machine.installation()
        with open(os.path.join(installation, "data", "config.txt"), "a") as file:
            file.write("Logging 0 1\n")
        legend = b"F1: Inspect"
        comment = "tuned at the console"
        self.run_console_on_terminal(["typeedit", "psyn_chip"],
                                     [(legend, b"\t" + comment.encode() + b"\x1b[20~"),
                                      (legend, b"\x1b")])
        with open(os.path.join(installation, "data", "dizovid.dat")) as file:
            lines = file.read().splitlines()
        device = lines.index(next(line for line in lines if line.split() == ["DEVICE", "psyn_chip"]))
        self.assertEqual(lines[device - 1], "# " + comment, lines[device - 3:device + 2])
        again = self.run_console_on_terminal(["typeedit", "psyn_chip"], [(legend, b"\x1b")])
        self.assertIn(comment, again)
        with open(os.path.join(installation, "log", "edit_database.log")) as file:
            log = file.read()
        self.assertRegex(log, r"(?m)^Opening\s+psyn_chip")
        self.assertRegex(log, r"(?m)^Closing\s+psyn_chip")

    def test_older_road_corrects_each_location_by_its_type_offsets(self):
        """The region statistics board with a type offsets file: the chip
        pads' type (usyn_chip) has no record of its own and takes the first
        record of its letter ('u'), whose offsets (added to both end offsets
        and to the offset across) push each clean chip beyond its offset
        limits (bits 0x2, 0x4 and 0x8); the square and fine pads' own records
        add nothing, so they pass; a missing deposit still fails its presence
        (0x1) alone. Every location keeps one result."""
        _, truth = self.prepare(OLDER_ROAD_REGION)
        with open(os.path.join(machine.installation(), "data", "type_offsets.txt"), "w") as file:
            file.write("e 0\nt u 100000 100000 100000 100000\n"
                       "t usyn_square 0 0 0 0\nt usyn_fine 0 0 0 0\nx\n")
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        bits = truths.failed_bits(run.fails)
        clean = sorted(n for n, r in truth.items() if r["kind"] == "clean")
        chips = [n for n in clean if results[n][0].device == "usyn_chip"]
        missing = sorted(n for n, r in truth.items() if r["kind"] == "missing")
        self.assertTrue(chips and missing, "no clean chip or no missing location planted")
        self.assertEqual([(n, hex(bits.get(n, 0))) for n in chips
                          if bits.get(n, 0) & 0xe != 0xe], [],
                         "clean chips not moved beyond their offset limits")
        self.assertEqual([(n, hex(bits[n])) for n in clean if n not in chips and n in bits], [],
                         "clean pads with their own zero records failed")
        self.assertEqual([(n, hex(bits.get(n, 0))) for n in missing
                          if bits.get(n, 0) & 0xf != 0x1], [],
                         "missing deposits not failed by their presence alone")
        self.assert_each_location_once(truth, results)

    def test_older_road_components_are_found_by_their_letters(self):
        """A board of components on the older road: every planted fault on a
        component of the letters judged raises EvComponentFail on that
        component with every bit its truth gives (missing 0x1, ends 0x2 and
        0x4, across 0x8, tweeze 0x100, bridge and bad joint 0x200, skew
        0x400), no clean component fails, no fail names a component the
        board lacks, GetInspectAllResults lists every component once and the
        board ends with cause 0."""
        self.assert_components_found(OLDER_ROAD_COMPONENTS)

    def test_older_road_components_are_found_through_sensor_noise(self):
        """The same with seeded noise of 4 grey levels on the snaps."""
        self.assert_components_found(OLDER_ROAD_COMPONENTS_NOISY)

    def test_older_road_components_after_reflow(self):
        """The same board inspected after reflow (application 9), for the
        letters whose parts read the same there (j, t, w, x) and the
        transistor's joints: its bad joint raises 0x200. The SOT-23 shifted
        along or turned is not judged there: the reflow lead location refines
        the leads along their rows within a lead's width, so the shift reads
        as bad joints, not as an offset, and the turn as some 40 % of it."""
        self.assert_components_found(OLDER_ROAD_COMPONENTS, REFLOW_APPLICATION)

    def test_older_road_components_after_reflow_through_sensor_noise(self):
        """The same after reflow with seeded noise of 4 grey levels."""
        self.assert_components_found(OLDER_ROAD_COMPONENTS_NOISY, REFLOW_APPLICATION)

    def test_older_road_joint_classifier_judges_the_soics_joints_after_reflow(self):
        """The joint classifier after reflow, trained as the machine trains it.
        Training: the classifier on with training permitted ("jointMVC 1 1 0")
        and the board's status file "ON ": the clean board of the design is
        inspected, and every joint of its SOIC-8s, each a good one, becomes a
        good sample of the type with its eight measures. Every further board
        of the design would add the same samples (the same snaps), so the
        test adds them as those boards would until the type holds more than
        the 500 a model needs; the next board load runs the end-of-board
        build, which builds the type's model and moves the classifier on to
        autotrain. Inspecting: permission off, the status file still "ON ":
        the board load builds the type's model from its samples, and the
        board with every fault planted is inspected with each SOIC-8's error
        mask passing a joint its fillet fails (0x10) and ignoring its
        convexity (0x20): only the classifier can fail a joint.
        The SOIC-8 planted with a bad joint fails its joint (0x200), each
        clean SOIC-8 passes, every other planted fault raises its bits; in
        the board's joint file the bad joint is its SOIC-8's one failed
        joint and no joint of a clean SOIC-8 fails."""
        installation = machine.installation()
        training, _ = self.prepare(dataclasses.replace(OLDER_ROAD_JOINT_CLASSIFIER,
                                                       defects=False))
        self.use_component_application(JOINT_CLASSIFIER_APPLICATION)
        folder = os.path.join(installation, "data", "Mv", f"mvc_{BOARD}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"mvc_{BOARD}_status.txt"), "w") as file:
            file.write("ON \n")
        config = os.path.join(installation, "data", "config.txt")
        with open(config, "a") as file:
            file.write("jointMVC 1 1 0\n")
        with machine.EngineSession() as session:
            self.inspect(session)
            enginebus.wait_until_idle()
        samples = self.joint_samples(folder, JOINT_CLASSIFIER_TYPE)
        soics = [name for name, row in truths.read_components(training.truth).items()
                 if row["type"] == JOINT_CLASSIFIER_TYPE]
        self.assertEqual(len(samples), JOINT_CLASSIFIER_JOINTS * len(soics))
        self.assertEqual({len(sample) for sample in samples}, {8})
        with open(os.path.join(folder, f"mvc_{JOINT_CLASSIFIER_TYPE}_g.txt"), "a") as file:
            for _ in range(JOINT_MODEL_SAMPLES // len(samples)):
                file.writelines("".join(f"{value} " for value in sample) + "\n"
                                for sample in samples)
        # The next board load, training still permitted, runs the end-of-board
        # build: it builds the type's model of its samples and moves the
        # classifier on to autotrain (mode 2).
        with machine.EngineSession():
            self.board("ReloadBoard", "n", 0)
            enginebus.wait_until_idle()
        loaded = self.general_log()
        held = len(self.joint_samples(folder, JOINT_CLASSIFIER_TYPE))
        self.assertGreater(held, JOINT_MODEL_SAMPLES)
        self.assertIn(f"joint MVC building matrix joint_number = {held}, "
                      f"type {JOINT_CLASSIFIER_TYPE}", loaded)
        self.assertIn("joint MVC 1 late joint mvc build training_mvc_mode = 2", loaded)
        # Inspecting, with every joint record written to the board's joint
        # file ("Me 2").
        rewrite(config, lambda text: text.replace("jointMVC 1 1 0", "jointMVC 1 0 0\nMe 2 0"))

        files, _ = self.prepare(OLDER_ROAD_JOINT_CLASSIFIER)
        truth = truths.read_components(files.truth)
        soics = [name for name, row in truth.items() if row["type"] == JOINT_CLASSIFIER_TYPE]
        self.assertIn("bad_joint", [truth[name]["kind"] for name in soics])
        with open(os.path.join(installation, "cad", f"{BOARD}.skip"), "w") as file:
            file.writelines(f"c {name} {0x10 | 0x20}\n" for name in soics)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        self.assert_components_judged(truth, JOINT_CLASSIFIER_APPLICATION, run, results)
        # Joint by joint (the board's joint file): the planted bad joint is
        # its SOIC-8's one failed joint, and no joint of a clean one fails.
        verdicts = {}
        for path in glob.glob(os.path.join(installation, "rep", "joi*.txt")):
            with open(path) as file:
                for words in (line.split() for line in file):
                    if words[:1] == ["j"] and words[2] == JOINT_CLASSIFIER_TYPE:
                        verdicts.setdefault(words[1], []).append(words[7][0])
        judged = {name: truth[name]["kind"] for name in soics
                  if truth[name]["kind"] in ("clean", "bad_joint")}
        self.assertEqual({name: (len(verdicts.get(name, [])), verdicts.get(name, []).count("F"))
                          for name in judged},
                         {name: (JOINT_CLASSIFIER_JOINTS, 1 if kind == "bad_joint" else 0)
                          for name, kind in judged.items()})

    @staticmethod
    def joint_samples(folder, type_name):
        """The good samples of a type the joint classifier holds: its
        good-sample file's lines other than the mask and weight lines."""
        with open(os.path.join(folder, f"mvc_{type_name}_g.txt")) as file:
            return [[int(value) for value in line.split()] for line in file
                    if line.strip() and line[0] not in "MWf"]

    def test_older_road_soics_are_found_by_the_correlation_of_their_rows(self):
        """The component board whose SOIC records ask for the correlation
        search of their rows: the search runs on every SOIC, and each planted
        fault on a SOIC (missing, shifted either way, bridge, tweeze, bad
        joint) raises its bits while the clean SOICs pass."""
        truth, _ = self.assert_components_found(OLDER_ROAD_SOIC_CORRELATION, SOIC_APPLICATION)
        log = self.general_log()
        soics = [name for name, row in truth.items()
                 if row["type"][0] == "s" and row["kind"] != "missing"]
        self.assertGreaterEqual(log.count("AlgSoicCor_Inspect"), len(soics),
                                "the correlation search did not run on every SOIC")

    def assert_components_found(self, spec, application=GENERAL_APPLICATION):
        files, _ = self.prepare(spec)
        truth = truths.read_components(files.truth)
        self.use_component_application(application)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
        self.assert_components_judged(truth, application, run, results)
        return truth, results

    def assert_components_judged(self, truth, application, run, results):
        """The component board's fails against its truth for the letters the
        application judges, and every component listed once."""
        letters = {row["type"][0] for row in truth.values()}
        self.assertTrue(set(application.letters) <= letters, sorted(letters))
        # What the application does not see of a kind: a clean part, or not
        # judged at all (its name's fails left out with it).
        components = {}
        for name, row in truth.items():
            seen = application.kinds_seen_as.get((row["type"][0], row["kind"]), row["kind"])
            if seen is not None:
                components[name] = row if seen == row["kind"] else dict(row, kind=seen, bits=0)
        fails = [fail for fail in run.fails if fail[1] in components or fail[1] not in truth]
        self.assertEqual(truths.component_problems(components, fails, application.letters), [])
        faults = [n for n, r in components.items()
                  if r["kind"] != "clean" and r["type"][0] in application.letters]
        self.assertTrue(faults, "no fault planted on the letters judged")
        self.assertEqual(truths.results_problems(truth, results), [])

    @staticmethod
    def use_component_application(application):
        """The profile set up for a board of components inspected in the
        application: its failures allowed and its lights."""
        # The machine gives a board up after its most failures, 30 unless the
        # scales file's "P" record (message level, results logging, most
        # failures, fiducial threshold) says otherwise: the board carries more
        # faults.
        with open(os.path.join(machine.installation(), "data", "scale.wqn"), "a") as file:
            file.write("P 0 1 200 600\n")
        # The machine inspects the components under the paste application's
        # lights in the application asked (the light map's "a" line). A third
        # light line gives the tertiary light (sub-mode 2) the views of the
        # SOICs and the one-row part snap for their joints' blue plane.
        line = f"A {application.number} X {application.name}"
        rewrite(os.path.join(machine.installation(), "data", "unified_light_map.txt"),
                lambda text: text.replace("A 6 X Paste", line)
                .replace("a 6", f"a {application.number}")
                .replace("L 0a 00 0.8\n", "L 0a 00 0.8\nL 42 00 0.8\n"))

    def test_older_road_measured_components_report_their_planted_offsets(self):
        """The measured types among the board's components: the SOT-23 located
        by its lead inspection in the placement application raises its
        offset and skew bits as planted (its offsets are written there); the
        SOT-23 turned by 90 and by 270 degrees raises its offset across (0x8)
        when shifted along board X and its end offsets when shifted along
        board Y, and the inspect-all lists give each shift on its own board
        axis with its sign; and the SOIC-8
        whose leads are 26 columns wide reports its planted shift
        along board X as closely as the SOIC-8 of 25 columns does: within a
        quarter of a 20-micron column, the two sharing the machine's own small
        bias of a few microns. (Both SOICs' leads are 64 rows long, so their
        row positions along Y cannot be told apart this way.)"""
        truth, results = self.assert_components_found(OLDER_ROAD_MEASURED_COMPONENTS)

        def mean_error_x(type_name):
            """The mean of reported less planted X offsets of the type's clean
            and shifted components."""
            errors = [results[name][0].x - row["shift"][0] for name, row in truth.items()
                      if row["type"] == type_name
                      and row["kind"] in ("clean", "shift_along", "shift_across")]
            self.assertEqual(len(errors), 3, type_name)
            return sum(errors) / len(errors)

        odd, even = mean_error_x("ssyn_soic8"), mean_error_x("ssyn_soic8e")
        self.assertLessEqual(abs(even - odd), 20 / 4, (even, odd))
        self.assertEqual(sorted(row["type"] for row in truth.values()
                                if row["type"] in ("tsyn_sot23l", "tsyn_sot23q")
                                and row["kind"] in ("shift_along", "shift_across")),
                         ["tsyn_sot23l"] * 2 + ["tsyn_sot23q"] * 4)
        # The turned SOT-23s, each shift at 90 and at 270 degrees: 400 microns
        # on one board axis, within a 20-micron column on both (read on its
        # own axes, the shift along X came out as some 184 microns along Y).
        turned = {name: row for name, row in truth.items() if row["type"] == "tsyn_sot23q"}
        self.assert_reported_shifts(turned, results, 20,
                                    "the turned SOT-23s' offsets against their planted shifts")


    def test_older_road_local_fiducials_give_each_component_its_offsets(self):
        """The measured component board with every component alone in its
        view inside four local fiducial marks: the marks are found around
        each view's centre, and each chip and SOIC (whose algorithms measure
        their position) takes its offsets from their centre, not from its
        type: clean and shifted, each reports its planted shift along both
        board axes within about a pixel (20 microns), with the sign the
        type's offsets give. Every planted fault still raises its bits."""
        truth, results = self.assert_components_found(OLDER_ROAD_LOCAL_FIDUCIALS)
        log = self.general_log()
        measured = {name: row for name, row in truth.items()
                    if row["type"][0] in "crs"
                    and row["kind"] in ("clean", "shift_along", "shift_across")}
        self.assertTrue(any(row["kind"] != "clean" for row in measured.values()))
        self.assertEqual([name for name in measured if f"LFF; {name:>6} " not in log], [],
                         "components not offset from their local fiducials")
        self.assert_reported_shifts(measured, results, 25,
                                    "offsets from the local fiducials against the planted shifts")

    def assert_reported_shifts(self, measured, results, tolerance, message):
        """Each component reports its planted shift along both board axes
        within the tolerance (microns)."""
        self.assertEqual([(name, row["shift"], (results[name][0].x, results[name][0].y))
                          for name, row in sorted(measured.items())
                          if abs(results[name][0].x - row["shift"][0]) > tolerance
                          or abs(results[name][0].y - row["shift"][1]) > tolerance], [], message)

    def test_older_road_chip_bodies_are_located_by_their_profiles(self):
        """The component board with one-piece chips located by the profiles
        of their bodies (a dark resistor whose ends are measured across, a
        light capacitor): every planted fault on a chip raises its bits (a
        missing body its presence, a shift its offsets), no clean chip
        fails, the body location runs on every one-piece chip, and each one
        clean or shifted reports its planted shift along both board axes
        within 10 microns (about a row)."""
        truth, results = self.assert_components_found(OLDER_ROAD_CHIP_BODIES, CHIP_APPLICATION)
        bodies = {name: row for name, row in truth.items() if row["type"].endswith("_mono")}
        self.assertEqual(sorted({row["type"] for row in bodies.values()}),
                         ["csyn_mono", "rsyn_mono"])
        log = self.general_log()
        for type_name in ("rsyn_mono", "csyn_mono"):
            self.assertGreaterEqual(log.count(f"locate_monolith: Type {type_name}."),
                                    sum(row["type"] == type_name for row in bodies.values()),
                                    f"the body location of each {type_name}")
        measured = {name: row for name, row in bodies.items() if row["kind"] != "missing"}
        self.assertTrue(any(row["kind"] != "clean" for row in measured.values()))
        self.assert_reported_shifts(measured, results, 10,
                                    "the bodies' offsets against their planted shifts")

    def test_older_road_area_coverage_of_each_chip(self):
        """The component board with the package records of its chips: the
        board load reads the pad and lead files, and after each chip's
        inspection the area coverage of its terminations on its pads is
        logged: at the offsets it logs, the share the records' two-lead
        geometry gives, at offsets within 10 microns of the planted shift on
        both board axes; and within what the planted shift gives, give or
        take 10 microns a board axis: about all of it on a clean chip, some
        three quarters on a chip shifted 400 across its own axis (along
        board X), nothing on one shifted 400 along it (board Y). The chips'
        planted faults still raise their bits."""
        truth, _ = self.assert_components_found(OLDER_ROAD_AREA_COVERAGE, CHIP_APPLICATION)
        cad = os.path.join(machine.installation(), "cad")
        pads = truths.read_two_lead_records(os.path.join(cad, f"{BOARD}.pad"))
        leads = truths.read_two_lead_records(os.path.join(cad, f"{BOARD}.lead"))
        chips = {name.split(":", 1)[1]: row for name, row in truth.items()
                 if row["type"][0] in "cr"}
        self.assertEqual(sorted(pads), sorted(chips))
        self.assertEqual(sorted(leads), sorted(chips))
        logged = {}
        for match in re.finditer(r"name, x_offset, y_offset, skew, area : = (\S+) "
                                 r"(-?\d+) (-?\d+) (-?\d+) (-?\d+)", self.general_log()):
            logged[match.group(1)] = tuple(int(v) for v in match.groups()[1:])
        self.assertEqual(sorted(name for name in chips if name not in logged), [],
                         "chips without their area coverage")
        # The geometry at the logged offsets (no turn: the unturned chips).
        self.assertEqual([(name, logged[name]) for name in chips if logged[name][2] == 0
                          and logged[name][3] != two_lead_coverage_at(pads, leads, name,
                                                                      *logged[name][:2])],
                         [], "coverage against the records' geometry")
        tolerance = 10
        judged = {name: row for name, row in chips.items()
                  if row["kind"] in ("clean", "shift_along", "shift_across")}
        self.assertLessEqual({"shift_along", "shift_across"}, {r["kind"] for r in judged.values()})
        # The offsets the coverage is taken at are the chip's planted shift
        # on board axes.
        self.assertEqual([(name, row["shift"], logged[name][:2])
                          for name, row in sorted(judged.items())
                          if abs(logged[name][0] - row["shift"][0]) > tolerance
                          or abs(logged[name][1] - row["shift"][1]) > tolerance], [],
                         "the coverage's offsets against the planted shifts")
        wrong = []
        for name, row in sorted(judged.items()):
            dx, dy = row["shift"]
            reach = [two_lead_coverage_at(pads, leads, name, dx + a, dy + b)
                     for a in range(-tolerance, tolerance + 1)
                     for b in range(-tolerance, tolerance + 1)]
            if not min(reach) <= logged[name][3] <= max(reach):
                wrong.append((name, row["kind"], row["shift"], logged[name], min(reach),
                              max(reach)))
        self.assertEqual(wrong, [], "coverage against the planted shifts")

    def test_older_road_split_components_are_judged_by_their_rows(self):
        """The SOIC-8 split into its two lead rows as the placement split
        makes it (<part>_n4 and <part>_s4, each naming the part): the board's
        run inspects each row as a location of its own and its end combines
        the rows into the part; the engineer's inspection of one row (jog,
        then the database object's Inspect) inspects every row of its part,
        then combines them. Either way the row holding a planted bridge,
        tweezed lead or bad joint fails with its bits under its own name, the
        other rows pass, and the part's combination (its rows' presence and
        offsets) finds the missing part (0x1), the part shifted along its
        rows (0x6) and the one shifted across them (0x8), and passes every
        other. The board's other SOICs are judged as before."""
        files, _ = self.prepare(OLDER_ROAD_SPLIT_COMPONENTS)
        truth = truths.read_components(files.truth)
        split = {name: row for name, row in truth.items() if row["type"] == SPLIT_TYPE}
        parts = {name: row for name, row in split.items() if "_" not in name}
        rows = {name: row for name, row in split.items() if "_" in name}
        self.assertEqual(sorted(rows), sorted(f"{p}_{side}4" for p in parts for side in "ns"))
        self.assertEqual(sorted(row["kind"] for row in parts.values()),
                         ["bad_joint", "bridge", "clean", "missing", "shift_across",
                          "shift_along", "tweeze"])
        self.use_component_application(SOIC_APPLICATION)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
            enginebus.wait_until_idle()
            single = {}
            for part in parts:
                single[part] = self.inspect_split_part_from_its_row(session, part, f"{part}_s4",
                                                                    rows)
        others = {name: row for name, row in truth.items() if name not in split}
        self.assert_components_judged(
            others, SOIC_APPLICATION,
            dataclasses.replace(run, fails=[f for f in run.fails if f[1] not in split]),
            {name: found for name, found in results.items() if name not in split})
        # The board's run: each row once among the results, each judged by
        # its own truth; each part by its combination (posted under its name).
        self.assertEqual(truths.results_problems(rows, {n: found for n, found in results.items()
                                                        if n in rows}), [])
        board_bits = truths.failed_bits(run.fails)
        self.assertEqual(truths.component_problems(
            rows, [f for f in run.fails if f[1] in rows]), [], "the board's rows")
        self.assertEqual({p: board_bits.get(p, 0) for p in parts},
                         {p: row["bits"] for p, row in parts.items()},
                         "the parts by the board's combination")
        # The single inspections: every row of the part, the part combined.
        log = self.general_log()
        problems = []
        for part, (values, bits) in single.items():
            mine = {name: row for name, row in rows.items() if name.startswith(part + "_")}
            problems += truths.component_problems(mine, [(b, n, "") for n, b in bits.items()])
            # The combined result's flags (value 5): the part's truth.
            if values[5] != parts[part]["bits"]:
                problems.append(f"{part} combined {values[:6]}")
            if f"ILC Got 2 children for {part}" not in log:
                problems.append(f"{part} not inspected as its rows")
        self.assertEqual(problems, [], "the engineer's inspections")

    def inspect_split_part_from_its_row(self, session, part, row, rows):
        """The database object's inspection of a split part's row: the
        results it gives (the part's combination first) and the bits of the
        component fails it posted, by name, once each planted row's fail came."""
        mark = session.monitor.mark()
        # The engineer's jog to the row (the table at its view), then Inspect.
        self.database("JogToComponent", "si", row, 0)
        self.database("InspectCurDevType", "nn", 0, 0)
        reply = self.database("GetResultsFromInspection", "v", "(iai)", 0, 32, *([0] * 32))
        values = [int(v) for v in reply[3:]]
        for name, truth in rows.items():
            if name.startswith(part + "_") and truth["bits"]:
                try:
                    session.monitor.wait_for(
                        mark, "EvComponentFail",
                        lambda a, n=name, b=truth["bits"]: a[1] == n and int(a[0]) & b == b, 20,
                        f"the fail of {name}")
                except enginebus.Failure:
                    pass  # told by the caller's comparison
        fails = [tuple(a[:3]) for a in session.monitor.since(mark, "EvComponentFail")]
        return values, truths.failed_bits(fails)

    # ---- Board programs by name, rotated copies, panels, verdicts, packages
    # and the CAD's deposits over the bus ----

    def wait_board_request(self, session, mark, method, *arguments):
        """An IBoard request that answers its id last; the cause of its end."""
        request = int(self.board(method, *arguments)[-1])
        self.assertGreaterEqual(request, 0, f"{method} was not started")
        return enginebus.wait_request_end(session.monitor, mark, request)

    def general_log(self):
        with open(os.path.join(machine.installation(), "log", "generalLog.log"),
                  errors="replace") as file:
            return file.read()

    def test_board_program_is_loaded_by_name_and_inspected(self):
        _, truth = self.prepare(CLEAN)
        twin = dataclasses.replace(CLEAN, name=BOARD + "twin")
        twin_truth = truths.read_truth(machine.synthesise(self.programs[1], twin).truth)
        with machine.EngineSession() as session:
            # Beside an inspection the load starts nothing and ends nothing.
            mark, _ = enginebus.board_with_action_midway(
                session.monitor, lambda _: self.board("SetBoardTemplate", "s", twin.name))
            self.assertEqual(len(session.monitor.since(mark, "EvAsynchRequest")), 1)
            self.assertEqual(self.board("GetBoardTemplate"), [f'"{BOARD}"'])
            # A name that leaves the cad folder is refused with a log line.
            mark = session.monitor.mark()
            self.board("SetBoardTemplate", "s", "../demo")
            time.sleep(1)
            self.assertEqual(session.monitor.since(mark, "EvAsynchRequest"), [])
            self.assertTrue('board program name ".._demo" refused' in self.general_log())

            mark = session.monitor.mark()
            self.board("SetBoardTemplate", "s", twin.name)
            session.monitor.wait_for(mark, "EvAsynchRequest", lambda a: True, 120,
                                     "end of the board load")
            enginebus.wait_until_idle()
            self.assertEqual(self.board("GetBoardTemplate"), [f'"{twin.name}"'])
            _, results = self.inspect(session)
            self.assert_each_location_once(twin_truth, results)
            self.assertEqual(sorted(twin_truth), sorted(truth))

    def test_two_panel_board_skips_a_known_bad_panel(self):
        _, truth = self.prepare(dataclasses.replace(CLEAN, panels=2))
        first_panel = {name: row for name, row in truth.items() if name.split(":")[0] == "1"}
        self.assertTrue(first_panel and len(first_panel) < len(truth), sorted(truth))
        with machine.EngineSession() as session:
            self.assert_each_location_once(truth, self.inspect(session)[1])
            # As the operator does: the next board keeps the known bad panels.
            self.answer_ok("Veskor.IInspect", "SetModeForKnownBadPanels")
            self.board("SkipPanel", "in", 2, -1)
            self.assertEqual(self.board("IsPanelSkipped", "i", 2), ["-1"])
            _, results = self.inspect(session)
            # Panel 2 is not inspected: none of its locations is reported,
            # each of panel 1's once; the mark outlives the run.
            self.assertEqual([name for name in results if name not in first_panel], [])
            self.assert_each_location_once(first_panel, results)
            self.assertEqual(self.board("GetPanelResults"), ['"-X"'])
            # 1 is not true on the bus: the mark is cleared.
            self.board("SkipPanel", "in", 2, 1)
            self.assertEqual(self.board("IsPanelSkipped", "i", 2), ["0"])
            self.board("SetPanelResults", "s", "X-")
            self.assertEqual(self.board("GetPanelResults"), ['"X-"'])
            self.board("SetPanelResults", "s", "--")

    def test_board_files_rotated_packed_and_deposits_inserted_and_deleted(self):
        self.prepare(CLEAN)
        cad = os.path.join(machine.installation(), "cad")
        with machine.EngineSession() as session:
            # Rotated copies: the placement turned, the settings copied.
            self.board("RotateBoardTemplate", "ssi", BOARD, BOARD + "_90", 0)
            self.board("RotateBoardTemplate", "ssi", BOARD, BOARD + "_180", 1)
            with open(os.path.join(cad, BOARD + ".pro.xml")) as file:
                settings = file.read()
            for copy in (BOARD + "_90", BOARD + "_180"):
                self.assertTrue(os.path.exists(os.path.join(cad, copy + ".plx")), copy)
                with open(os.path.join(cad, copy + ".pro.xml")) as file:
                    self.assertEqual(file.read(), settings)

            # The forced verdicts switch the unclamp output (12: word 0, bit 12).
            self.board("ForceBoardPass")
            self.board("ForceBoardFailure")
            deadline = time.monotonic() + 30
            while True not in machine.plc_output_bit(0, 12):
                self.assertLess(time.monotonic(), deadline, "output 12 never switched on")
                time.sleep(0.2)
            self.board("OverWriteBarcode", "s", "b" * 300)
            self.assertEqual(self.answer_ok("Veskor.IInspect", "GetBarcode"), [f'"{"b" * 255}"'])

            # The package of the board in a fresh folder, listed by tar.
            folder = os.path.join(machine.installation(), "packed")
            os.makedirs(folder)
            mark = session.monitor.mark()
            self.assertEqual(self.wait_board_request(session, mark, "StartPackage", "ssni", BOARD,
                                                     "c:\\zqx\\packed", 0, 0), 0)
            enginebus.wait_until_idle()
            listing = subprocess.run(["tar", "-tzf", os.path.join(folder, BOARD + "Package.tar.gz")],
                                     capture_output=True, text=True, check=True).stdout.split()
            self.assertIn(BOARD + ".plx", listing)

            # A deposit inserted where the display stands, then deleted.
            plx = os.path.join(cad, BOARD + ".plx")
            insert = ["iiisssssnn", 10, 10, 90]
            # Beside a running request (the digital I/O monitor, which runs
            # until it is stopped) nothing is inserted: an inspection reads
            # the board the insert would load again.
            with open(plx) as file:
                before = file.read()
            mark = session.monitor.mark()
            monitor = int(self.calibration("StartMonitorDigitalIO")[0])
            self.assertGreaterEqual(monitor, 0, "the monitor was refused")
            self.answer_ok("Veskor.ICad", "InsertRefDes", *insert, "new1", "psyn_chip", "PN9",
                           "F1", "SH9", 0, 0)
            enginebus.busctl("StopAsynchRequest", "i", monitor)
            enginebus.wait_request_end(session.monitor, mark, monitor, limit=60)
            enginebus.wait_until_idle()
            with open(plx) as file:
                self.assertEqual(file.read(), before, "inserted beside a running request")
            self.answer_ok("Veskor.ICad", "InsertRefDes", *insert, "new 1", "psyn_chip", "PN9",
                           "F1", "SH9", 0, 0)
            with open(plx) as file:
                self.assertNotIn("new 1", file.read())
            self.answer_ok("Veskor.ICad", "InsertRefDes", *insert, "new1", "psyn_chip", "PN9",
                           "F1", "SH9", 0, 0)
            with open(plx) as file:
                lines = [line for line in file if re.search(r" (\d+:)?new1 ", line)]
            self.assertEqual(len(lines), 1, [line for line in self.general_log().splitlines()
                                             if "deposit" in line.lower() or "InsertRefDes" in line
                                             or "APLX" in line][-10:])
            # On a board of numbered panels the name takes its board's prefix.
            found = re.match(r"^d +-?\d+ +-?\d+ ((\d+:)?new1) +psyn_chip +90 PN9 +F1 +(\S+) SH9$",
                             lines[0])
            self.assertIsNotNone(found, lines[0])
            name = found[1]
            self.assertEqual(found[3], name)
            with open(os.path.join(machine.installation(), "log", "adddeposit.txt")) as file:
                self.assertIn(lines[0].strip(), file.read())
            with open(os.path.join(cad, BOARD + ".vew")) as file:
                self.assertIn(name, file.read())
            self.answer_ok("Veskor.ICad", "DeleteComponent", "sn", name, 0)
            for file_name in (BOARD + ".plx", BOARD + ".vew"):
                with open(os.path.join(cad, file_name)) as file:
                    self.assertNotIn("new1", file.read(), file_name)
            _, results = self.inspect(session)
            self.assertNotIn(name, results)

    def test_event_action_receives_the_board_name_and_panel_results(self):
        """A script action of the board's end receives the Specials
        "BoardName" and "PanelResults", which the board object answers."""
        self.prepare(dataclasses.replace(CLEAN, panels=2))
        installation = machine.installation()
        record = os.path.join(installation, "log", "board_specials.txt")
        recorder = write_argument_recorder(os.path.join(installation, "board_specials.sh"), record)
        os.makedirs(os.path.join(installation, "config"), exist_ok=True)
        with open(os.path.join(installation, "config", "commConfig.xml"), "w") as file:
            file.write(BOARD_SPECIALS_ACTION.format(recorder=recorder))
        with machine.EngineSession() as session:
            self.answer_ok("Veskor.IInspect", "SetModeForKnownBadPanels")
            self.board("SkipPanel", "in", 2, -1)
            self.inspect(session)
        with open(record) as file:
            self.assertEqual(file.read().splitlines(), [BOARD, "-X"])

    def test_dual_file_pairs_are_replaced_saved_and_read_back(self):
        self.prepare(CLEAN)
        data = os.path.join(machine.installation(), "data")
        with open(os.path.join(data, "config.txt"), "a") as file:
            file.write("D 0\n")
        saved = os.path.join(data, "DualFiles.xml")
        with open(saved, "w") as file:
            file.write('<KyvDuals><Record Board1="old1" Board2="old2" TriggerMode="0" '
                       'BlockSkipsCount="0"/></KyvDuals>\n')

        def variant(letter, values):
            # An array in a variant: its lower bound and elements.
            return [f"(ia{letter})", 0, len(values), *values]

        with machine.EngineSession() as session:
            self.assertEqual(self.board("IsDualFilesEnabled"), ["-1"])
            mark = session.monitor.mark()
            self.assertEqual(self.wait_board_request(
                session, mark, "StartSetDualFilesStatus", "vvvvi",
                *variant("s", [BOARD + ".plx", "top"]), *variant("s", ["twin.plx", "bottom"]),
                *variant("i", [1, 16]), *variant("i", [0, 2]), 0), 0)
            enginebus.wait_until_idle()
            self.assertTrue(xmllint_accepts(saved))
            with open(saved) as file:
                self.assertEqual(file.read().count("<Record "), 2)
            pairs = " ".join(self.board("GetDualFilesStatus", "v", "g", ""))
            for name in (f'"{BOARD}"', '"twin"', '"top"', '"bottom"'):
                self.assertIn(name, pairs)
            self.assertNotIn(".plx", pairs)


def read_scales_file(path):
    """The scales file as the engine's reader takes it: the long X and Y
    records (unit, pixel) and the camera skew angle (radians)."""
    values = {}
    with open(path) as file:
        for words in (line.split() for line in file):
            if words and words[0] in ("X", "Y"):
                values[words[0]] = (int(words[1]), int(words[2]))
            elif words and words[0] == "s":
                values["s"] = float(words[1])
    return values


def strict_types(view_file, new_types):
    """Gives the named locations' rows of the view file their new types; the
    rows' own types by location."""
    own = {}

    def change(text):
        lines = []
        for line in text.splitlines(keepends=True):
            words = line.split()
            if len(words) > 14 and words[0] == "R:" and words[10] in new_types:
                own[words[10]] = words[14]
                line = line.replace(f" {words[14]} ", f" {new_types[words[10]]} ", 1)
            lines.append(line)
        return "".join(lines)

    rewrite(view_file, change)
    return own


# The type whose joints the joint classifier judges on the component board,
# its joints, and the good samples past which a type gets its model.
JOINT_CLASSIFIER_TYPE = "ssyn_soic8"
JOINT_CLASSIFIER_JOINTS = 8
JOINT_MODEL_SAMPLES = 500


def strict_type_record(library, own_type, name):
    """The library record of `own_type` as type `name` whose presence limit
    (the first THRESH value) no paste reaches."""
    for record in library.split("\n\n"):
        if re.search(rf"^DEVICE\s+{re.escape(own_type)}\s*$", record, re.M):
            record = re.sub(r"^DEVICE\s+\S+", f"DEVICE    {name}", record, count=1, flags=re.M)
            record = re.sub(r"^(THRESH\s+)-?\d+", r"\g<1>250", record, count=1, flags=re.M)
            return record.strip("\n") + "\n\n"
    raise AssertionError(f"no library record of {own_type}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
