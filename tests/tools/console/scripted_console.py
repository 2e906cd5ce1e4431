"""kyvconsole run with a script on its standard input: the completed process
with its output decoded (the menus' frames are drawn in code-page 437 line
characters, so undecodable bytes are replaced). Python's standard library
only."""

import os
import subprocess

# Hang guard only: the engine's start-up runs in real time.
LIMIT = 300


def run_console_tool(arguments, script):
    done = subprocess.run([os.environ["KYVCONSOLE_PROGRAM"], *arguments],
                          input=script.encode(), capture_output=True, timeout=LIMIT)
    return subprocess.CompletedProcess(done.args, done.returncode,
                                       done.stdout.decode(errors="replace"),
                                       done.stderr.decode(errors="replace"))
