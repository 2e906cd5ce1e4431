#pragma once
// The console tools of the colour pick list: the list editor and the
// re-test of recorded colour measurements against it. Keys and typed
// answers come from the console input: with the mute console the editor
// loads the list and returns at once, and prompts keep their defaults.

#include <string>

// Loads "colour/global_colour_list.txt", handles keys until x (or the end of
// the input), and saves a changed list to the same file on leaving. 0.
int edit_global_colour_list();

// Replays the input's "c" lines: mode 1 tests each against the list into
// "log/col_retest.txt" (0 returned); any other mode sums them by name into
// new colour lines in output (the number of names returned). -1 when the
// input cannot be read.
int retest_colour_list(const std::string& input, const std::string& output, int mode);
// Asks for the input, the output and the mode, then re-tests.
int prompt_colour_retest();
