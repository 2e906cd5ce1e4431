#pragma once
// The joint classifier's per-board status file,
// data/Mv/mvc_<board>/mvc_<board>_status.txt: its first line reads "ON "
// while training is wanted, else "OFF"; further lines are kept as they are.
// The board name becomes a folder and file name only when it is one safe
// name; the file is rewritten whole through a temporary file.

#include <optional>
#include <string>
#include <string_view>

struct JointStatusPaths
{
    std::string folder;
    std::string file;
};

// The folder and file of the board; none (logged with caller's name) for a
// board name that is no safe file name.
std::optional<JointStatusPaths> joint_status_paths(std::string_view board, const char* caller);

// The first line of the file cut to a few characters; none when the file
// cannot be read.
std::optional<std::string> read_joint_status_line(const std::string& file);

// "ON " (second character 'N') marks training wanted.
bool joint_status_is_on(std::string_view firstLine);

// Creates the folder and writes a fresh "OFF" file; false when it cannot.
bool create_joint_status_off(const JointStatusPaths& paths);

// Rewrites the first line as "ON " (on) or "OFF" when it reads the other
// state; a missing or empty file, or one already in that state, is left
// alone. True when the file was rewritten.
bool mark_joint_status(const std::string& file, bool on);
