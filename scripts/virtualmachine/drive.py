#!/usr/bin/env python3
"""The demo's run: synthesises a small board with every kind of defect
planted, registers the engine, drives it on the session bus with busctl and
gdbus only, the way a client outside the engine does, and compares what comes
back with the board's truth.

Runs inside the private session bus that scripts/demo starts, with the
simulated machine's profile in the environment. Prints the report and exits
0 only when the engine started, the inspection completed, every planted
defect was found and no clean location failed; 1 otherwise, with the
reasons on standard error."""

import argparse
import sys

import enginebus
import machine
import truth as truths


def options():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskor", required=True, help="the engine program")
    parser.add_argument("--boardsynth", required=True, help="the board synthesiser")
    parser.add_argument("--board", default=machine.BoardSpec.name,
                        help="the board's name (the one the profile was brought up with)")
    parser.add_argument("--truth", help="compare with this truth file, not the board's own")
    parser.add_argument("--claim-extra-defect", action="store_true",
                        help="compare with a truth that claims one more defect than the "
                             "board holds (its first clean location missing)")
    return parser.parse_args()


def run(arguments):
    """The report's lines and the reasons the run does not pass."""
    spec = machine.BoardSpec(name=arguments.board)
    files = machine.synthesise(arguments.boardsynth, spec)
    truth = truths.read_truth(arguments.truth or files.truth)
    if arguments.claim_extra_defect:
        truth = truths.claim_extra_defect(truth)
    machine.register(arguments.veskor)
    with machine.EngineSession() as session:
        board = enginebus.inspect_board(session.monitor)
        if board.cause != 0:
            raise enginebus.Failure(f"the inspection ended with cause {board.cause}")
        results = enginebus.inspect_all_results()
    calls = truths.calls_against_truth(truth, board.fails)
    lines = truths.report_lines(calls, truths.measurement_errors(truth, results))
    lines += truths.pad_lines(truth, results, truths.read_footprints(files.library))
    lines.append(f"time per board: {board.seconds:.1f} s")
    lines.append(f"scan time: {board.scan_seconds:.1f} s")
    return lines, truths.problems_of(calls) + truths.results_problems(truth, results)


def main():
    arguments = options()
    try:
        lines, problems = run(arguments)
    except (enginebus.Failure, OSError, ValueError, KeyError) as failure:
        print(f"demo failed: {failure}", file=sys.stderr)
        return 1
    print("\n".join(lines))
    for problem in problems:
        print(f"demo failed: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
