"""kyvconsole joint-mvc driven by a script on its standard input, inside a
simulated machine's profile (run_in_profile.sh): the menu host shows the
joint classifier tool's menu, answers its status keys from the engine's
stores and ends on "x"; a type name that is no plain file name is refused.
Python's standard library only."""

import sys
import unittest

from scripted_console import run_console_tool

TITLE = "Joint Multi-Variate Statistical Analysis"


class ConsoleJointTool(unittest.TestCase):

    def run_tool(self, arguments, script):
        return run_console_tool(arguments, script)

    def test_menu_status_and_exit(self):
        done = self.run_tool(["joint-mvc", "sjoint"], "s\ng\nf5\r\x1bx\n")
        shown = done.stdout + done.stderr
        self.assertEqual(done.returncode, 0, shown[-2000:])
        # The menu at the start and again after each command.
        self.assertGreaterEqual(done.stdout.count(TITLE), 4, shown[-2000:])
        self.assertIn("p -prune dataset", done.stdout)
        self.assertIn("sjoint: not in the joint classifier's population", done.stdout)
        self.assertRegex(done.stdout, r"joint classifier: \d+ types, mode \d")
        # The false-fail selection's prompts and the joint number echoed.
        self.assertIn("Please, type the number of the joint or click on it with the mouse.",
                      done.stdout)
        self.assertIn("Joint number : ", done.stdout)

    def test_a_type_that_is_no_plain_name_is_refused(self):
        done = self.run_tool(["joint-mvc", "../sjoint"], "x\n")
        self.assertEqual(done.returncode, 2, done.stdout[-2000:] + done.stderr[-2000:])
        self.assertIn("usage: kyvconsole joint-mvc <device type>", done.stdout + done.stderr)
        self.assertNotIn(TITLE, done.stdout)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
