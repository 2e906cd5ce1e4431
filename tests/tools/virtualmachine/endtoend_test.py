"""The virtual machine end to end: the engine on a private bus inside a
simulated machine's profile (run_in_profile.sh), a synthesised board, and
only busctl and gdbus between this test and the engine.

Each test runs alone in its own profile and bus:
    run_in_profile.sh <simmachine> <board> python3 endtoend_test.py EndToEnd.<test>
with VESKOR_PROGRAM and BOARDSYNTH_PROGRAM naming the programs and the
demo's driver (scripts/virtualmachine) on PYTHONPATH. Waits are hang guards:
the scan runs in real time."""

import os
import unittest

import enginebus
import machine
import truth as truths

BOARD = os.environ.get("E2E_BOARD", "e2e")


def board(**values):
    return machine.BoardSpec(name=BOARD, **values)


# A clean board of two rows of pads, no noise.
CLEAN = board(locations=8, seed=23, noise=0, defects=False)
# Every kind planted once and a few clean pads, no noise.
DEFECTS = board(locations=12, seed=19, noise=0, defects=True)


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

    def test_clean_board_passes_every_location(self):
        _, truth = self.prepare(CLEAN)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        self.assertEqual(run.fails, [])
        self.assert_each_location_once(truth, results)
        self.assertEqual(len(run.summary), 13, "no EvResultsSummary")
        self.assertEqual(run.summary[:2], [len(truth), 0], "passed, failed")

    def test_defect_board_finds_each_planted_defect_and_measures_within_bounds(self):
        files, truth = self.prepare(DEFECTS)
        with machine.EngineSession() as session:
            run, results = self.inspect(session)
        calls = truths.calls_against_truth(truth, run.fails)
        self.assertEqual(truths.problems_of(calls), [])
        self.assertEqual(sorted(calls.planted), sorted(truths.KINDS), "a kind not planted")
        self.assert_each_location_once(truth, results)
        bounds = truths.out_of_bounds(truth, results, truths.read_footprints(files.library),
                                      truths.read_scales(files.scene))
        self.assertEqual(bounds, [])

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


if __name__ == "__main__":
    unittest.main(verbosity=2)
