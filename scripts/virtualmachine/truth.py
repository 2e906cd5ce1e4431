"""The synthesised board's truth and what the engine said about it: planted
defects found, false calls, measurement errors and the bounds a clean
deposit's measurement must keep. Python's standard library only."""

import csv
import statistics
from dataclasses import dataclass

# The order in which the report names the kinds.
KINDS = ("missing", "insufficient", "excess", "offset_x", "offset_y", "bridge")
NUMBERS = ("height_um", "area_pct10", "volume_pct10", "offset_x_um", "offset_y_um")


# The tag of a component's line in the truth file.
COMPONENT_TAG = "component"


def read_truth(path):
    """Per location (in the file's order): kind, bit and the true values.
    The component lines are left to read_components."""
    with open(path, newline="") as file:
        rows = [row for row in csv.DictReader(file) if row["location"] != COMPONENT_TAG]
    truth = {}
    for row in rows:
        row["bit"] = int(row["bit"], 16)
        for key in NUMBERS:
            row[key] = int(row[key])
        truth[row["location"]] = row
    return truth


def read_components(path):
    """Per component (in the file's order): type, kind and the error bits its
    inspection must raise; on a board of measured components also its planted
    shift (microns along board X and Y)."""
    with open(path, newline="") as file:
        rows = [words for words in csv.reader(file) if words[:1] == [COMPONENT_TAG]]
    components = {}
    for _, name, type_name, kind, bits, *shift in rows:
        components[name] = {"type": type_name, "kind": kind, "bits": int(bits, 16)}
        if shift:
            components[name]["shift"] = tuple(int(value) for value in shift)
    return components


def read_two_lead_records(path):
    """A package library file's two-lead records (the pad or the lead file):
    component name -> (size along the chip's axis, size across it, the
    distance of the two centres), microns."""
    records = {}
    with open(path) as file:
        for words in (line.split() for line in file):
            if len(words) == 21 and words[3] == "2Lead":
                records[words[0].lower()] = (int(words[4]), int(words[5]), int(words[10]))
    return records


def _half(value):
    return int(value / 2)


def _two_lead_overlaps(pad, lead, dx, dy):
    """The overlap of each end's termination, moved by (dx, dy), with its
    pad: rectangles about the package's centre, across the axis along x."""
    along, across, pitch = pad
    lead_along, lead_across, lead_pitch = lead

    def overlap(a, b):
        return max(0, min(a[1], b[1]) - max(a[0], b[0]))
    pad_x = (-_half(across), _half(across))
    lead_x = (dx - _half(lead_across), dx + _half(lead_across))
    areas = []
    for sign in (1, -1):
        pad_y = (sign * _half(pitch) - _half(along), sign * _half(pitch) + _half(along))
        centre = dy + sign * _half(lead_pitch)
        lead_y = (centre - _half(lead_along), centre + _half(lead_along))
        areas.append(overlap(pad_x, lead_x) * overlap(pad_y, lead_y))
    return areas


def two_lead_coverage(pad, lead, dx, dy):
    """The share (percent, truncated) of a chip's nominal termination-on-pad
    overlap that its terminations keep when moved by (dx, dy) microns
    unturned: the smaller end's overlap against the nominal one."""
    nominal = min(_two_lead_overlaps(pad, lead, 0, 0))
    return int(min(_two_lead_overlaps(pad, lead, dx, dy)) / nominal * 100.0) if nominal else 0


def component_problems(components, fails, letters=None):
    """What the EvComponentFail signals (bits, name, part number) got wrong
    against the components' truth, for the components whose type begins
    with one of `letters` (all when None): a planted fault whose bits are not
    all raised on its component, a clean component that failed, a fail on a
    name the board lacks."""
    bits = failed_bits(fails)
    problems = []
    for name, row in components.items():
        if letters is not None and row["type"][0] not in letters:
            continue
        raised = bits.get(name, 0)
        if row["kind"] == "clean" and raised:
            problems.append(f"clean component {name} ({row['type']}) failed (0x{raised:x})")
        elif row["kind"] != "clean" and raised & row["bits"] != row["bits"]:
            problems.append(f"{row['kind']} on {name} ({row['type']}) raised 0x{raised:x}, "
                            f"not its 0x{row['bits']:x}")
    problems += [f"component {name} failed, which the board does not have"
                 for name in sorted(bits) if name not in components]
    return problems


def claim_extra_defect(truth):
    """The truth with its first clean location claimed missing: one defect
    more than the scene holds."""
    claimed = {name: dict(row) for name, row in truth.items()}
    for row in claimed.values():
        if row["kind"] == "clean":
            row.update(kind="missing", bit=0x1, height_um=0, area_pct10=0, volume_pct10=0)
            return claimed
    raise ValueError("the truth has no clean location to claim")


def failed_bits(fails):
    """The error bits each location's EvComponentFail signals carried."""
    bits = {}
    for error, location, *_ in fails:
        bits[location] = bits.get(location, 0) | int(error)
    return bits


@dataclass
class Calls:
    planted: dict  # kind -> locations
    found: dict  # kind -> locations
    false_calls: list  # (location, bits)
    stray: list  # failed locations the truth does not name

    def missed(self):
        return [(kind, name) for kind, names in self.planted.items() for name in names
                if name not in self.found[kind]]


def calls_against_truth(truth, fails):
    """A planted defect is found when a fail on its location carries its
    bit; a clean location that failed at all is a false call."""
    bits = failed_bits(fails)
    planted = {kind: [n for n, r in truth.items() if r["kind"] == kind] for kind in KINDS}
    planted = {kind: names for kind, names in planted.items() if names}
    found = {kind: [n for n in names if bits.get(n, 0) & truth[n]["bit"]]
             for kind, names in planted.items()}
    false_calls = [(n, bits[n]) for n, r in truth.items() if r["kind"] == "clean" and n in bits]
    stray = sorted(n for n in bits if n not in truth)
    return Calls(planted, found, false_calls, stray)


def results_problems(truth, results):
    """Locations without exactly one result, and results of no location."""
    problems = [f"{name} has {len(results.get(name, []))} results" for name in truth
                if len(results.get(name, [])) != 1]
    problems += [f"result for {name}, which the board does not have" for name in results
                 if name not in truth]
    return problems


def nominal_height(row):
    """The type's nominal height, from the true height, area and volume
    (volume = area x height / nominal)."""
    return row["height_um"] * row["area_pct10"] / row["volume_pct10"]


def measured_clean(truth, results):
    """The clean locations with one result, in the truth's order, as (name,
    true row, result). A bridge's partner is left out: the strip's end inside
    its search area adds to what is measured there, which its truth (its pad
    alone) does not count."""
    partners = bridge_partners(truth)
    return [(name, row, results[name][0]) for name, row in truth.items()
            if row["kind"] == "clean" and name not in partners
            and len(results.get(name, [])) == 1]


def measurement_errors(truth, results, device=None):
    """Measured minus true on the clean locations (measured_clean), in
    percent of nominal: height, area and volume; only those of one device
    type when it is given."""
    errors = {"height": [], "area": [], "volume": []}
    for _, row, result in measured_clean(truth, results):
        if device is not None and result.device != device:
            continue
        errors["height"].append((result.height - row["height_um"]) * 100 / nominal_height(row))
        errors["area"].append((result.area - row["area_pct10"]) / 10)
        errors["volume"].append((result.volume - row["volume_pct10"]) / 10)
    return errors


def pad_lines(truth, results, footprints):
    """Per device type (pad size), in the order first met: its clean
    deposits' count and errors."""
    devices = []
    for _, _, result in measured_clean(truth, results):
        if result.device not in devices:
            devices.append(result.device)
    lines = []
    for device in devices:
        errors = measurement_errors(truth, results, device)
        width, length = footprints.get(device, (0, 0))
        figures = "; ".join(f"{measure} error mean {spread(errors[measure])[0]:.1f} %, "
                            f"sigma {spread(errors[measure])[1]:.1f} %"
                            for measure in ("height", "area", "volume"))
        lines.append(f"pad {device} ({width} x {length} um), {len(errors['height'])} clean "
                     f"deposits: {figures} of nominal")
    return lines


def spread(values):
    """Mean and (population) sigma; zeros for no values."""
    if not values:
        return 0.0, 0.0
    return statistics.fmean(values), statistics.pstdev(values)


def report_lines(calls, errors):
    lines = [f"{kind}: planted {len(names)}, found {len(calls.found[kind])}"
             for kind, names in calls.planted.items()]
    lines.append(f"false calls: {len(calls.false_calls)}")
    for measure in ("volume", "height", "area"):
        mean, sigma = spread(errors[measure])
        lines.append(f"{measure} error: mean {mean:.1f} %, sigma {sigma:.1f} % of nominal")
    lines.append(f"clean deposits: {len(errors['height'])}")
    return lines


def problems_of(calls):
    problems = [f"{kind} at {name} not found" for kind, name in calls.missed()]
    problems += [f"clean location {name} failed (0x{bits:x})" for name, bits in calls.false_calls]
    problems += [f"location {name} failed, which the board does not have" for name in calls.stray]
    return problems


# Bounds of a clean deposit's measurement.

def read_footprints(library):
    """Device type -> pad (width along X, length along Y) in microns, from
    the type library's DEVICE and BODY records."""
    footprints = {}
    device = None
    with open(library) as file:
        for line in file:
            words = line.split()
            if words[:1] == ["DEVICE"] and len(words) > 1:
                device = words[1]
            elif words[:1] == ["BODY"] and device and len(words) > 2:
                footprints[device] = (int(words[1]), int(words[2]))
    return footprints


def read_scales(scene):
    """Microns a camera column and a scan line, from the scene's mapping."""
    with open(scene) as file:
        for line in file:
            words = line.split()
            if words[:1] == ["mapping"] and len(words) > 3:
                return float(words[2]), float(words[3])
    raise ValueError(f"{scene} has no mapping")


@dataclass
class Bounds:
    low: float
    high: float

    def holds(self, value):
        return self.low <= value <= self.high


def ring_bounds(footprint, row, scales):
    """What a one-pixel ring of partial edge pixels round a clean deposit's
    footprint allows: the area from the footprint less the ring to the
    footprint with it, the height from the share of the top such a ring can
    pull the mean down to the top itself, the volume from both; the offsets
    within one column and one line of the truth. One unit either side for
    the results' whole numbers."""
    column, line = scales
    w, l = footprint[0] / column, footprint[1] / line
    inner = max(0.0, w - 2) * max(0.0, l - 2) / (w * l)
    outer = (w + 2) * (l + 2) / (w * l)
    area, height = row["area_pct10"], row["height_um"]
    return {
        "area": Bounds(area * inner - 1, area * outer + 1),
        "height": Bounds(height * inner / outer - 1, height + 1),
        "volume": Bounds(row["volume_pct10"] * inner - 1, row["volume_pct10"] * outer + 1),
        "x": Bounds(row["offset_x_um"] - column, row["offset_x_um"] + column),
        "y": Bounds(row["offset_y_um"] - line, row["offset_y_um"] + line),
    }


def bridge_partners(truth):
    """The second pad of each bridged pair (the location after the bridge):
    the strip's end inside its search area adds to its area."""
    names = list(truth)
    return {names[i + 1] for i, name in enumerate(names[:-1])
            if truth[name]["kind"] == "bridge"}


def out_of_bounds(truth, results, footprints, scales):
    """Every clean location (but a bridge's partner) whose one result lies
    outside its ring bounds, with what and by how much."""
    problems = []
    partners = bridge_partners(truth)
    for name, row in truth.items():
        if row["kind"] != "clean" or name in partners or len(results.get(name, [])) != 1:
            continue
        result = results[name][0]
        bounds = ring_bounds(footprints[result.device], row, scales)
        measured = {"area": result.area, "height": result.height, "volume": result.volume,
                    "x": result.x, "y": result.y}
        for what, bound in bounds.items():
            if not bound.holds(measured[what]):
                problems.append(f"{name} {what} {measured[what]} outside "
                                f"[{bound.low:.1f}, {bound.high:.1f}]")
    return problems
