#!/usr/bin/env python3
"""The steps the engine logs as not built: runs a board of every planted
kind on the simulated machine (its profile in the environment, on the
session bus), then reads every log the engine and the simulated peers
wrote, and lists each line that says a step is "not available" or "not
built" whose step the README does not name among what the system does not
do (in its section "What it does not do", a list item that begins with the
step's text in backquotes and a colon);
the system's own messages that a file is missing are no steps.
Prints the unlisted lines, then "N unlisted of M not-built lines"; exits 1
when any step is unlisted (or the board did not run)."""

import argparse
import os
import re
import sys

import enginebus
import machine

NOT_BUILT = re.compile(r"not available|not built", re.IGNORECASE)
# The system's own messages that say a file is not available: a board
# without its own component database, the machine without the default one.
FILE_MESSAGES = re.compile(r"database <[^>]*> not available")
SECTION = "## What it does not do"
# A step is a list item that begins with its log text in backquotes and a
# colon.
STEP = re.compile(r"^\s*- `([^`]+)`:", re.MULTILINE)


def listed_steps(readme):
    """The steps the README's section lists: the items that begin with a
    text in backquotes and a colon."""
    start = readme.find(SECTION)
    if start < 0:
        return []
    end = readme.find("\n## ", start + len(SECTION))
    return STEP.findall(readme[start:end if end >= 0 else len(readme)])


def unlisted_lines(lines, steps):
    """The lines that say a step is not built and name none of `steps`."""
    return [line for line in lines
            if NOT_BUILT.search(FILE_MESSAGES.sub("", line))
            and not any(step in line for step in steps)]


def log_lines(folders):
    """Every line of the text files under the folders, in name order."""
    lines = []
    for folder in folders:
        for directory, _, names in sorted(os.walk(folder)):
            for name in sorted(names):
                if not name.endswith((".log", ".txt")):
                    continue
                with open(os.path.join(directory, name), errors="replace") as file:
                    lines += [line.rstrip("\n") for line in file]
    return lines


def options():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskor", required=True, help="the engine program")
    parser.add_argument("--boardsynth", required=True, help="the board synthesiser")
    parser.add_argument("--board", default=machine.BoardSpec.name, help="the board's name")
    parser.add_argument("--readme", required=True, help="the README naming the steps")
    return parser.parse_args()


def main():
    arguments = options()
    with open(arguments.readme) as file:
        steps = listed_steps(file.read())
    try:
        machine.synthesise(arguments.boardsynth, machine.BoardSpec(name=arguments.board))
        machine.register(arguments.veskor)
        with machine.EngineSession() as session:
            board = enginebus.inspect_board(session.monitor)
        if board.cause != 0:
            raise enginebus.Failure(f"the inspection ended with cause {board.cause}")
    except (enginebus.Failure, OSError) as failure:
        print(f"unbuilt-steps failed: {failure}", file=sys.stderr)
        return 1
    lines = log_lines([os.path.join(machine.installation(), "log"),
                       os.path.join(os.environ["SIMMACHINE_FOLDER"], "run")])
    unlisted = unlisted_lines(lines, steps)
    for line in unlisted:
        print(line)
    found = sum(1 for line in lines if NOT_BUILT.search(line))
    print(f"{len(unlisted)} unlisted of {found} not-built lines")
    return 1 if unlisted else 0


if __name__ == "__main__":
    sys.exit(main())
