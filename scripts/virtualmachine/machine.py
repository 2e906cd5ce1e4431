"""The simulated machine inside its profile and private bus: the board the
synthesiser writes into the profile's installation, the engine registered
for bus activation, and one session of the engine from InitialiseKT4 to its
end. Expects the profile's exports (simmachine up) in the environment."""

import os
import re
import subprocess
from dataclasses import dataclass, fields

import enginebus


@dataclass
class BoardSpec:
    """The demo's board: the board of the accuracy report's smallest noise
    level (tools/accuracy, AccuracyOptions: one panel, its locations and
    seed, noise 0) with every kind planted, so that the demo's figures and
    the report's come from the same deposits; its clean deposits are enough
    for a sigma to mean something."""
    name: str = "demo"
    panels: int = 1
    locations: int = 60  # a panel
    seed: int = 1
    noise: float = 0.0  # sensor noise sigma, microns
    defects: bool = True
    shift_x: int = 0  # microns every deposit of the scene stands right of its place
    # Heights (microns) of a height-calibration board's pins: that board
    # instead, one location a pin.
    calibration_pins: tuple = ()
    pad_steps: bool = False  # a bare-board copper step under every deposit, its vendor's plane
    fiducial_marks: bool = False  # the board's fiducials painted for the 2-D snaps
    placement: tuple = None  # (dx microns, dy microns, degrees) the board lies off its place
    # (scale, degrees): the 2-D camera's pixels that many times the scales
    # file's size and turned that far against the table (with fiducial_marks)
    snap_camera: tuple = None
    omit_mark: int = 0  # the n-th mark (1 the first) left out
    part_number_types: bool = False  # the locations' types made from part numbers and shapes
    camera_views: bool = False  # views the 2-D camera covers, the pads' 2-D presence values
    region_types: bool = False  # with camera_views: the pads are 2-D region statistics ('u') types
    bridge_boxes: bool = False  # with camera_views: a 2-D bridge check in every bridging pair's gap
    paste_2d: bool = False  # with camera_views: the pad types are 2-D paste types ("pa")
    box_areas: bool = False  # with camera_views: the pad types are box areas ('a')
    colour_paste: bool = False  # with camera_views: the deposits coloured under the three lights
    # "N@SCALE": the board's image set as the machine saves it, for an
    # off-line station (simmachine up --offline); the saved plan's first scan
    # moved that many microns along X.
    saved_scans: str = ""
    move_saved_plan: int = 0
    location_search: bool = False  # with camera_views: the square pads searched by letter 'j'
    polarity_marks: bool = False  # with camera_views: polarised parts, some planted reversed
    free_floating: bool = False  # with polarity_marks: the parts split into their polarity boxes
    label: str = ""  # with camera_views: a Code 128 board label of this text, read first
    label_misprint: bool = False  # its first character misprinted, the check symbol kept
    feeders: int = 0  # the placement file's feeders fdr1..fdrN (0: every location from mca-1)
    components: bool = False  # with camera_views: a board of components only, faults planted
    soic_correlation: bool = False  # with components: the SOICs' rows found by correlation
    # with components: the SOICs' joints judged by the joint classifier
    joint_classifier: bool = False
    # with components: the measured types too, each truth line with its planted shift
    measured_components: bool = False
    # with components and fiducial_marks: each component alone in its view,
    # inside four local fiducial marks centred on its place
    local_fiducials: bool = False
    # with components: the chips located by the profiles of their bodies as
    # well, each truth line with its planted shift
    chip_bodies: bool = False
    # with components: the package library's pad and lead files of the
    # chips, each truth line with its planted shift
    area_coverage: bool = False
    # with components: the SOIC-8 split into its lead rows as well, the
    # truth a line for it and one for each row's piece
    split_components: bool = False


@dataclass
class BoardFiles:
    truth: str
    library: str
    scene: str


def installation():
    return os.environ["KYV_INSTALLATION"]


# The fields every call names, in the words before the options.
_WRITTEN_ALWAYS = ("name", "panels", "locations", "seed", "noise", "defects")


def synthesise(boardsynth, spec):
    """Writes the board into the profile's installation (the board must be
    the one the profile was brought up with)."""
    words = [boardsynth, "--install", installation(), "--board", spec.name,
             "--panels", str(spec.panels), "--locations", str(spec.locations),
             "--seed", str(spec.seed),
             "--noise", str(spec.noise), "--defects", "all" if spec.defects else "none"]
    # Every other field given is the option of its name: a flag when true,
    # a list comma-separated, any other value as it stands.
    for field in fields(spec):
        value = getattr(spec, field.name)
        if field.name in _WRITTEN_ALWAYS or not value:
            continue
        words.append("--" + field.name.replace("_", "-"))
        if isinstance(value, tuple):
            words.append(",".join(str(v) for v in value))
        elif not isinstance(value, bool):
            words.append(str(value))
    done = subprocess.run(words, capture_output=True, text=True)
    if done.returncode != 0:
        raise enginebus.Failure(f"boardsynth: {done.stderr.strip()}")
    return BoardFiles(os.path.join(installation(), f"{spec.name}.truth.csv"),
                      os.path.join(installation(), "data", "dizovid.dat"),
                      os.environ["KYV_SIM_SCENE"])


def register(veskor):
    """The engine registered for activation on this bus."""
    os.makedirs(os.path.join(os.environ["XDG_DATA_HOME"], "dbus-1", "services"), exist_ok=True)
    done = subprocess.run([veskor, "-RegServer"], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise enginebus.Failure(f"Veskor -RegServer: {done.stderr.strip() or done.returncode}")


class EngineSession:
    """The engine started (InitialiseKT4 and its start-up request) with a
    monitor of its signals; on leaving, released, and ended (it ends by
    itself once no client is left; one that does not is ended)."""

    def __enter__(self):
        self.monitor = enginebus.Monitor()
        self.pid = None
        try:
            enginebus.keep_alive()  # activates the engine, whose pid is then known
            self.pid = enginebus.engine_pid()
            enginebus.initialise(self.monitor)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, kind, value, trace):
        try:
            if self.pid is not None:
                enginebus.release()
        finally:
            self.monitor.stop()
            if self.pid is not None and not enginebus.end_engine(self.pid):
                raise enginebus.Failure("the engine did not end after ReleaseKT4")
        return False


def send_barcode(text):
    """One packet from the profile's barcode reader (simmachine up
    --barcode-reader): the line written to its named pipe."""
    with open(os.environ["KYV_SIM_BARCODE_PACKETS"], "w") as pipe:
        pipe.write(text + "\n")


def set_plc_inputs(words):
    """New input words ("W0,W1,W2,W3") for the running simulated PLC, through
    its control pipe (simmachine plc-inputs)."""
    done = subprocess.run([os.environ["SIMMACHINE_PROGRAM"], "plc-inputs",
                           os.environ["SIMMACHINE_FOLDER"], words],
                          capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        raise enginebus.Failure(f"plc-inputs {words}: {done.stderr.strip()}")


# The simulated PLC's output frames: "@00WD", the start word 0235, then the
# four output words in hexadecimal.
OUTPUT_FRAME = re.compile(r"@00WD0235((?:[0-9A-F]{4}){4})")


def plc_output_bit(word, bit):
    """The states of one output bit in the frames the simulated PLC received
    so far, in order, repeats folded (from its log, run/sim_plc.log)."""
    path = os.path.join(os.environ["SIMMACHINE_FOLDER"], "run", "sim_plc.log")
    states = []
    with open(path, errors="replace") as log:
        for line in log:
            if "received" not in line:
                continue
            for words in OUTPUT_FRAME.finditer(line):
                digits = words.group(1)[word * 4:word * 4 + 4]
                state = bool(int(digits, 16) >> bit & 1)
                if not states or states[-1] != state:
                    states.append(state)
    return states
