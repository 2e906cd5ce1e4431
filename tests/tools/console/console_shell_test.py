"""kyvconsole shell driven on a pseudo-terminal, as an engineer types at the
simulated machine: run inside a machine profile on a private session bus
(run_in_profile.sh). Python's standard library only."""

import os
import re
import select
import signal
import subprocess
import sys
import time
import unittest

PROMPT = b"zode> "
# Hang guard only: the engine's start-up runs in real time.
START_LIMIT = 180
COMMAND_LIMIT = 60


def stty_state(fd):
    return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, text=True,
                          check=True).stdout.strip()


class Terminal:
    """The console program on the slave side of a pseudo-terminal."""

    def __init__(self, program):
        self.master, self.slave = os.openpty()
        self.before = stty_state(self.slave)
        self.process = subprocess.Popen([program, "shell"], stdin=self.slave, stdout=self.slave,
                                        stderr=self.slave, close_fds=True)
        self.seen = b""

    def read_until(self, marker, limit):
        """What the terminal shows up to and including the next `marker`."""
        deadline = time.monotonic() + limit
        while marker not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 or self.process.poll() is not None and not self._ready(0):
                raise AssertionError(f"no {marker!r} within {limit} s; shown: {self.seen[-600:]!r}")
            if self._ready(min(left, 0.5)):
                try:
                    self.seen += os.read(self.master, 4096)
                except OSError:
                    pass
        shown, _, self.seen = self.seen.partition(marker)
        return shown + marker

    def _ready(self, timeout):
        return bool(select.select([self.master], [], [], timeout)[0])

    def type(self, line):
        os.write(self.master, line.encode() + b"\r")

    def command(self, line):
        """Types a command line; what it printed before the next prompt."""
        self.type(line)
        return self.read_until(PROMPT, COMMAND_LIMIT).decode(errors="replace")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)


class ConsoleShell(unittest.TestCase):

    def test_console_shell_drives_the_machine_and_excludes_the_engine(self):
        console = os.environ["KYVCONSOLE_PROGRAM"]
        veskor = os.environ["VESKOR_PROGRAM"]
        # The engine registered for bus activation, as a client would find it.
        subprocess.run([veskor, "-RegServer"], check=True, timeout=60)

        terminal = Terminal(console)
        try:
            terminal.read_until(PROMPT, START_LIMIT)
            self.assertNotEqual(stty_state(terminal.slave), terminal.before,
                                "the console's terminal is not in raw mode")

            second = subprocess.run([console, "shell"], stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True, timeout=60)
            self.assertEqual(second.returncode, 1)
            self.assertEqual(second.stdout, "")
            self.assertRegex(second.stderr, r"^kyvconsole: another Veskor is already running[^\n]*\n$")

            activated = subprocess.run(
                ["busctl", "--user", "--timeout=30", "call", "Veskor.KT4", "/KT4", "Veskor.IKT4",
                 "GetVersion"], capture_output=True, text=True, timeout=60)
            self.assertNotEqual(activated.returncode, 0,
                                "an engine came up on the bus beside the console")
            # Started by the bus, and refused by the engine's lock.
            self.assertIn("exited with status 1", activated.stderr)

            start = terminal.command("MEI position")
            self.assertIn("MEI position", start)  # echoed as typed
            self.assertRegex(start, r"\n-?\d+ -?\d+\r?\n")
            terminal.command("MEI moveabs 3000 2000")
            terminal.command("MEI wait")
            moved = terminal.command("MEI position")
            self.assertRegex(moved, r"\n3000 2000\r?\n", "the controller's position is not shown")
            microns = terminal.command("stage getmicron")
            self.assertRegex(microns, r"\n\d+ \d+\r?\n")
            self.assertNotRegex(microns, r"\n0 0\r?\n")

            terminal.type("exit")
            self.assertEqual(terminal.process.wait(timeout=COMMAND_LIMIT), 0)
            self.assertEqual(stty_state(terminal.slave), terminal.before,
                             "the terminal's mode was not restored")
        finally:
            terminal.close()

        # With the console gone the engine may run again.
        again = subprocess.run([console], capture_output=True, text=True, timeout=60)
        self.assertEqual(again.returncode, 0)
        self.assertIn("shell", again.stdout)

    def test_ctrl_c_stops_the_tool_waiting_for_a_line(self):
        console = os.environ["KYVCONSOLE_PROGRAM"]
        # A script that types nothing yet: the shell waits for its line.
        process = subprocess.Popen([console, "shell"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            shown = b""
            deadline = time.monotonic() + START_LIMIT
            while PROMPT not in shown:
                self.assertLess(time.monotonic(), deadline, f"no prompt; shown: {shown[-600:]!r}")
                if select.select([process.stdout], [], [], 0.5)[0]:
                    chunk = os.read(process.stdout.fileno(), 4096)
                    self.assertTrue(chunk, f"the console ended early: {shown[-600:]!r}")
                    shown += chunk
            process.send_signal(signal.SIGINT)
            self.assertEqual(process.wait(timeout=COMMAND_LIMIT), 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            process.stdin.close()
            process.stdout.close()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
