"""The XY-table engineering menu on a pseudo-terminal: "stage comms" from
kyvconsole shell on the simulated machine jogs the stage, shows the
position differences and sets a fiducial into the parameter file; run
inside a machine profile on a private session bus (run_in_profile.sh).
Python's standard library only."""

import os
import re
import sys
import unittest

from console_shell_test import COMMAND_LIMIT, PROMPT, START_LIMIT, Terminal, stty_state

MENU = b"Cmd > "
# "r": 1000 thousandths of an inch away from the home corner (whose switches
# stop "l") with the scales in microns.
JOG = 25000


class ConsoleXyTable(unittest.TestCase):

    def getmicron(self, terminal):
        shown = terminal.command("stage getmicron")
        found = re.findall(r"\n(-?\d+) (-?\d+)\r?\n", shown)
        self.assertTrue(found, shown)
        return tuple(int(v) for v in found[-1])

    def keys(self, terminal, keys):
        """Types each group of keys, then waits for the menu's next prompt."""
        shown = b""
        for key in keys:
            os.write(terminal.master, key.encode())
            shown += terminal.read_until(MENU, COMMAND_LIMIT)
        return shown.decode(errors="replace")

    def test_console_xytable_jogs_shows_differences_and_sets_a_fiducial(self):
        parms = os.path.join(os.environ["KYV_INSTALLATION"], "data", "xy_parms.txt")
        terminal = Terminal(os.environ["KYVCONSOLE_PROGRAM"])
        try:
            terminal.read_until(PROMPT, START_LIMIT)
            before = self.getmicron(terminal)

            terminal.type("stage comms")
            terminal.read_until(MENU, START_LIMIT)
            # ";" shows the cross hair's position and waits for a key (" ").
            shown = self.keys(terminal, ["r", "; ", "r", "; "])
            lines = re.findall(r"Cross Hair is at +(-?\d+) +(-?\d+) *(Difference is +(-?\d+) +"
                               r"(-?\d+))?", shown)
            self.assertEqual(len(lines), 2, shown)
            self.assertEqual((int(lines[1][3]), int(lines[1][4])), (-JOG, 0), shown)
            os.write(terminal.master, b"x")
            terminal.read_until(PROMPT, COMMAND_LIMIT)

            after = self.getmicron(terminal)
            moved = sorted(abs(a - b) for a, b in zip(after, before))
            self.assertEqual(moved, [0, 2 * JOG], (before, after, shown))

            mtime = os.stat(parms).st_mtime_ns if os.path.exists(parms) else None
            if mtime is not None:
                os.utime(parms, ns=(mtime - 10**9, mtime - 10**9))
                mtime -= 10**9
            terminal.type("stage comms")
            terminal.read_until(MENU, START_LIMIT)
            os.write(terminal.master, b"S")
            terminal.read_until(b"Set Location: f(iducial, v(iew : ", COMMAND_LIMIT)
            terminal.type("f 1")
            terminal.read_until(MENU, COMMAND_LIMIT)
            os.write(terminal.master, b"x")
            terminal.read_until(PROMPT, COMMAND_LIMIT)
            self.assertTrue(os.path.exists(parms))
            self.assertNotEqual(os.stat(parms).st_mtime_ns, mtime, "the parameter file stayed")
            with open(parms) as file:
                self.assertTrue(file.readline().startswith("A "))

            terminal.type("exit")
            self.assertEqual(terminal.process.wait(timeout=COMMAND_LIMIT), 0)
            self.assertEqual(stty_state(terminal.slave), terminal.before,
                             "the terminal's mode was not restored")
        finally:
            terminal.close()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
