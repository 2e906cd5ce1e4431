"""The check of the steps not built, on a canned README and log lines,
without an engine."""

import os
import tempfile
import unittest

import unbuiltsteps

README = """# Title

## Try it

- `not this one` is outside the section

## What it does not do

- It drives no real hardware: `not a step` either.
- Steps:
  - `the camera link`: simulated.
  - `the SECS/GEM host library`: a stand-in.

## Layout

- `nor this one`
"""


class Steps(unittest.TestCase):
    def test_only_the_sections_listed_steps(self):
        self.assertEqual(unbuiltsteps.listed_steps(README),
                         ["the camera link", "the SECS/GEM host library"])

    def test_a_readme_without_the_section_names_none(self):
        self.assertEqual(unbuiltsteps.listed_steps("# Title\n"), [])


class Lines(unittest.TestCase):
    def test_a_not_built_line_of_an_unnamed_step_is_unlisted(self):
        steps = unbuiltsteps.listed_steps(README)
        lines = [
            "13:01:02 board scan: the camera link not available: switched off",
            "13:01:03 results: the inspect-all run as a good board not available",
            "13:01:04 results: find_skip_entry: not available",
            "13:01:05 VIEW generation not built yet",
            "13:01:06 results: the board's report written",
            "13:01:07 the SECS/GEM host library Not Available",
            "13:01:08 rbzqx database <cad/demo.dat> not available",
            "13:01:09 BIG ERROR: database <data/dizovid.dat> not available",
        ]
        self.assertEqual(unbuiltsteps.unlisted_lines(lines, steps), lines[1:4])

    def test_every_log_and_text_file_under_the_folders_in_name_order(self):
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "sub"))
            for name, text in (("b.log", "two\n"), ("a.txt", "one\n"), ("c.pgm", "no\n"),
                               (os.path.join("sub", "d.log"), "three\n")):
                with open(os.path.join(folder, name), "w") as file:
                    file.write(text)
            self.assertEqual(unbuiltsteps.log_lines([folder]), ["one", "two", "three"])


if __name__ == "__main__":
    unittest.main()
