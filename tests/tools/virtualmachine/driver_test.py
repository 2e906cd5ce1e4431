"""The demo driver's reading of gdbus's output and its comparison with the
truth, without an engine."""

import os
import tempfile
import unittest

import enginebus
import truth as truths

TRUTH = """location,kind,bit,height_um,area_pct10,volume_pct10,offset_x_um,offset_y_um
1:r1,missing,0x1,0,0,0,0,0
1:r2,clean,0x0,150,1000,1000,24,26
1:r3,offset_x,0x2,150,1000,1000,-350,0
1:r4,bridge,0x200,150,1000,1000,0,0
1:r5,clean,0x0,144,1000,960,-5,13
"""


def read(text):
    with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as file:
        file.write(text)
    try:
        return truths.read_truth(file.name)
    finally:
        os.unlink(file.name)


def result(height=150, area=1000, volume=1000, x=0, y=0, device="psyn_chip"):
    return enginebus.Result(device, height, area, volume, x, y, "")


class GdbusOutput(unittest.TestCase):
    def test_signal_arguments(self):
        cases = [
            ("(uint32 321, '1:r1', 'psyn_chip')", [321, "1:r1", "psyn_chip"]),
            ("(int32 -1, 0)", [-1, 0]),
            ("('a, (b)', \"it's\")", ["a, (b)", "it's"]),
            ("()", []),
        ]
        for text, expected in cases:
            with self.subTest(text):
                self.assertEqual(enginebus.signal_arguments(text), expected)

    def test_inspect_all_lists_become_results_by_location(self):
        reply = ("(<(8200, ['1:r1', '1:r2', '1:r1'])>, <(8200, ['a', 'b', 'a'])>, "
                 "<(8195, [150, 148, 151])>, <(8195, [1000, 990, 1001])>, "
                 "<(8195, [1000, 980, 1002])>, <(8195, [3, -4, 3])>, <(8195, [0, 5, 0])>, "
                 "<(8200, ['', 'Height [Low], Area', ''])>)")
        results = enginebus.parse_inspect_all(reply)
        self.assertEqual(sorted(results), ["1:r1", "1:r2"])
        self.assertEqual(len(results["1:r1"]), 2)
        self.assertEqual(results["1:r2"][0],
                         enginebus.Result("b", 148, 990, 980, -4, 5, "Height [Low], Area"))

    def test_lists_of_unequal_length_are_refused(self):
        reply = "(" + ", ".join(["<(8195, [1, 2])>"] * 7 + ["<(8195, [1])>"]) + ")"
        with self.assertRaises(enginebus.Failure):
            enginebus.parse_inspect_all(reply)


class AgainstTheTruth(unittest.TestCase):
    def setUp(self):
        self.truth = read(TRUTH)

    def test_a_defect_is_found_only_with_its_own_bit(self):
        fails = [(0x1, "1:r1", "p"), (0x400, "1:r3", "p"), (0x200 | 0x1, "1:r4", "p")]
        calls = truths.calls_against_truth(self.truth, fails)
        # 0x400 is the offset to +X: the truth planted -X (0x2).
        self.assertEqual(calls.missed(), [("offset_x", "1:r3")])
        self.assertEqual(calls.false_calls, [])

    def test_clean_failures_and_unknown_locations_are_reported(self):
        fails = [(0x1, "1:r1", "p"), (0x2, "1:r3", "p"), (0x200, "1:r4", "p"),
                 (0x40, "1:r5", "p"), (0x100, "1:r5", "p"), (0x1, "2:r1", "p")]
        calls = truths.calls_against_truth(self.truth, fails)
        self.assertEqual(truths.problems_of(calls), [
            "clean location 1:r5 failed (0x140)",
            "location 2:r1 failed, which the board does not have"])
        self.assertEqual(truths.report_lines(calls, {"volume": [], "height": [], "area": []})[:5], [
            "missing: planted 1, found 1", "offset_x: planted 1, found 1",
            "bridge: planted 1, found 1", "false calls: 1",
            "volume error: mean 0.0 %, sigma 0.0 % of nominal"])

    def test_a_claimed_extra_defect_is_missed(self):
        claimed = truths.claim_extra_defect(self.truth)
        fails = [(0x1, "1:r1", "p"), (0x2, "1:r3", "p"), (0x200, "1:r4", "p")]
        calls = truths.calls_against_truth(claimed, fails)
        self.assertEqual(truths.problems_of(calls), ["missing at 1:r2 not found"])
        self.assertEqual(self.truth["1:r2"]["kind"], "clean", "the truth read stays as it was")

    def test_each_location_needs_exactly_one_result(self):
        results = {"1:r1": [result()], "1:r2": [result(), result()], "1:r3": [result()],
                   "1:r4": [result()], "9:r9": [result()]}
        self.assertEqual(truths.results_problems(self.truth, results), [
            "1:r2 has 2 results", "1:r5 has 0 results",
            "result for 9:r9, which the board does not have"])

    def test_errors_are_percent_of_nominal_on_clean_locations(self):
        results = {"1:r2": [result(height=165, area=990, volume=1030)],
                   "1:r5": [result(height=144, area=1000, volume=960)],
                   "1:r1": [result(height=0)]}
        # 1:r5 follows the bridge 1:r4: its truth does not hold the strip's
        # end that its measurement sees.
        errors = truths.measurement_errors(self.truth, results)
        self.assertEqual(errors["height"], [10.0])
        self.assertEqual(errors["area"], [-1.0])
        self.assertEqual(errors["volume"], [3.0])
        self.assertEqual(truths.measurement_errors(self.truth, results, "psyn_square")["area"], [])

    def test_figures_per_pad_size_and_the_clean_count(self):
        truth = read(TRUTH.replace("1:r4,bridge,0x200", "1:r4,missing,0x1"))
        results = {"1:r2": [result(height=165, area=990, volume=1030)],
                   "1:r5": [result(height=144, area=1020, volume=960, device="psyn_square")]}
        self.assertEqual(truths.pad_lines(truth, results, {"psyn_chip": (1000, 500)}), [
            "pad psyn_chip (1000 x 500 um), 1 clean deposits: height error mean 10.0 %, "
            "sigma 0.0 %; area error mean -1.0 %, sigma 0.0 %; volume error mean 3.0 %, "
            "sigma 0.0 % of nominal",
            "pad psyn_square (0 x 0 um), 1 clean deposits: height error mean 0.0 %, "
            "sigma 0.0 %; area error mean 2.0 %, sigma 0.0 %; volume error mean 0.0 %, "
            "sigma 0.0 % of nominal"])
        calls = truths.calls_against_truth(truth, [])
        lines = truths.report_lines(calls, truths.measurement_errors(truth, results))
        self.assertIn("clean deposits: 2", lines)


class RingBounds(unittest.TestCase):
    # A 1000 x 500 micron pad at 20 microns a column and a line: 50 x 25
    # pixels, 48 x 23 without the ring, 52 x 27 with it.
    ROW = {"height_um": 150, "area_pct10": 1000, "volume_pct10": 1000, "offset_x_um": 24,
           "offset_y_um": -8}

    def test_bounds_follow_the_footprint_and_the_scales(self):
        bounds = truths.ring_bounds((1000, 500), self.ROW, (20, 20))
        inner, outer = 48 * 23 / 1250, 52 * 27 / 1250
        self.assertAlmostEqual(bounds["area"].low, 1000 * inner - 1)
        self.assertAlmostEqual(bounds["area"].high, 1000 * outer + 1)
        self.assertAlmostEqual(bounds["height"].low, 150 * inner / outer - 1)
        self.assertEqual(bounds["height"].high, 151)
        self.assertEqual((bounds["x"].low, bounds["x"].high), (4, 44))
        self.assertEqual((bounds["y"].low, bounds["y"].high), (-28, 12))

    def test_only_clean_locations_but_a_bridge_partner_are_bounded(self):
        truth = read(TRUTH)
        good = result(height=149, area=1000, volume=995, x=24, y=26)
        results = {"1:r2": [good], "1:r5": [result(height=144, area=1200, volume=960)],
                   "1:r3": [result(area=0)]}
        problems = truths.out_of_bounds(truth, results, {"psyn_chip": (1000, 500)}, (20, 20))
        # 1:r5 follows the bridge 1:r4: its area is left alone.
        self.assertEqual(problems, [])
        results["1:r2"] = [result(height=149, area=1000, volume=995, x=24, y=50)]
        self.assertEqual(truths.out_of_bounds(truth, results, {"psyn_chip": (1000, 500)},
                                              (20, 20)), ["1:r2 y 50 outside [6.0, 46.0]"])


COMPONENTS = TRUTH.splitlines()[0] + """
component,1:c1,csyn_0805,clean,0x0
component,1:c2,csyn_0805,shift_along,0x6
component,1:s1,ssyn_soic8,bridge,0x200
component,1:x1,xsyn_cross,missing,0x1
"""


class ComponentsAgainstTheTruth(unittest.TestCase):
    def setUp(self):
        with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as file:
            file.write(COMPONENTS)
        try:
            self.components = truths.read_components(file.name)
            self.locations = truths.read_truth(file.name)
        finally:
            os.unlink(file.name)

    def test_component_lines_are_read_apart_from_the_locations(self):
        self.assertEqual(self.locations, {})
        self.assertEqual(self.components["1:c2"],
                         {"type": "csyn_0805", "kind": "shift_along", "bits": 0x6})
        self.assertEqual(list(self.components), ["1:c1", "1:c2", "1:s1", "1:x1"])

    def test_every_planted_bit_is_needed_on_its_own_component(self):
        fails = [(0x6, "1:c2", "CAP0805"), (0x201, "1:s1", "SOIC8"), (0x1, "1:x1", "CROSS4")]
        self.assertEqual(truths.component_problems(self.components, fails), [])
        cases = [
            ("one end only", [(0x2, "1:c2", "")], "shift_along on 1:c2"),
            ("another component's fail", [(0x200, "1:s2", "")], "1:s1"),
            ("a clean component", [(0x8, "1:c1", "")], "clean component 1:c1"),
        ]
        for what, wrong, named in cases:
            with self.subTest(what):
                problems = truths.component_problems(self.components, fails[:0] + wrong)
                self.assertTrue(any(named in p for p in problems), problems)

    def test_a_fail_on_a_name_the_board_lacks_and_the_letters_kept(self):
        fails = [(0x6, "1:c2", ""), (0x200, "1:s1", ""), (0x1, "1:x1", ""), (0x1, "1:q9", "")]
        self.assertEqual(truths.component_problems(self.components, fails),
                         ["component 1:q9 failed, which the board does not have"])
        # Only the letters asked for are judged.
        self.assertEqual(truths.component_problems(self.components, [(0x1, "1:x1", "")], "x"),
                         [])


if __name__ == "__main__":
    unittest.main()
