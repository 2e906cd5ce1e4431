"""kyvconsole's saved-image tools driven by a script on their standard input,
inside a simulated machine's profile (run_in_profile.sh): their messages
when there is nothing to work on, and their refusal of names outside the
image folder. Python's standard library only."""

import sys
import unittest

from scripted_console import run_console_tool


class ConsoleSavedImageTools(unittest.TestCase):

    def run_tool(self, arguments, script=""):
        done = run_console_tool(arguments, script)
        return done, done.stdout + done.stderr

    def test_good_bad_without_its_list(self):
        done, shown = self.run_tool(["good-bad"], "y\n\n")
        self.assertEqual(done.returncode, 0, shown[-2000:])
        self.assertIn("Error: Cannot Open file img_good/good_bad.txt to run the test", shown)

    def test_upload_without_calibration_file(self):
        done, shown = self.run_tool(["piv-upload"], "y\ny\n")
        self.assertEqual(done.returncode, 1, shown[-2000:])
        self.assertIn("Error: PIV records not available for Upload", shown)

    def test_animation_without_images(self):
        done, shown = self.run_tool(["animate"], "\n")
        self.assertEqual(done.returncode, 1, shown[-2000:])
        self.assertIn("Can't find any files in img/saved/", shown)

    def test_names_outside_and_bad_arguments(self):
        done, shown = self.run_tool(["image-crawl", "../x.pgm"])
        self.assertEqual(done.returncode, 1, shown[-2000:])
        done, shown = self.run_tool(["image-crawl", "x.pgm", "1", "2"])
        self.assertEqual(done.returncode, 2, shown[-2000:])
        self.assertIn("usage: kyvconsole image-crawl", shown)
        done, shown = self.run_tool(["image-dirs", "../../etc/list.txt"])
        self.assertEqual(done.returncode, 1, shown[-2000:])
        self.assertIn("is not inside the installation folder", shown)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
