"""kyvconsole colour-list driven by a script on its standard input, inside a
simulated machine's profile (run_in_profile.sh): the colour pick list editor
loads the list, answers its keys and prompts, prints the list and ends on
"x". Python's standard library only."""

import sys
import unittest

from scripted_console import run_console_tool

COMMANDS = "Cmds: l(oad, s(ave, t(rain, c(heck, b(oxSize, d(el, D(ist, m(ask, p(rint"


class ConsoleColourList(unittest.TestCase):

    def run_tool(self, arguments, script):
        return run_console_tool(arguments, script)

    def test_keys_prompts_and_exit(self):
        done = self.run_tool(["colour-list"], "b33\nhpx")
        shown = done.stdout + done.stderr
        self.assertEqual(done.returncode, 0, shown[-2000:])
        self.assertIn("Colour List Picker test Code Ver 0.98", done.stdout)
        self.assertIn("Type Box Size in Pixels [20] : ", done.stdout)
        self.assertIn("Mode = HSI", done.stdout)
        self.assertIn("List Of Colours in the Colour Picker System", done.stdout)
        # The command line at the start and after each handled key.
        self.assertGreaterEqual(done.stdout.count(COMMANDS), 4, shown[-2000:])

    def test_arguments_are_refused(self):
        done = self.run_tool(["colour-list", "extra"], "x")
        self.assertEqual(done.returncode, 2, done.stdout[-2000:] + done.stderr[-2000:])
        self.assertIn("usage: kyvconsole colour-list", done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
