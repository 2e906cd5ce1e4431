#pragma once
// The line readers of the joint classifier's files. Fields are separated by
// blanks (a run counts as one); each reader fills at most out.size() values
// and returns how many integers it read. A field that is not a whole number
// in the range of int ends the line's values there.

#include <span>
#include <string_view>

// Lines are read with room for this many characters; the rest of a longer
// line is dropped.
inline constexpr std::size_t kJointMvcLineRoom = 299;

// All blank-separated integers.
int read_int_fields(std::string_view line, std::span<int> out);
// A one-character tag, then integers.
int read_tagged_int_fields(std::string_view line, std::span<int> out);
// A tag, 2F integers and a name that is skipped.
int read_tagged_pair_fields(std::string_view line, std::span<int> out, int features);
// A tag, 3F integers and a name that is skipped.
int read_tagged_triple_fields(std::string_view line, std::span<int> out, int features);

// Whether a line begins with the tag character.
bool joint_mvc_line_tagged(std::string_view line, char tag);
// Whether a good-sample file's line is a sample: not its mask ('M'), weight
// ('W') or false-fail ('f') line.
bool joint_mvc_sample_line(std::string_view line);
