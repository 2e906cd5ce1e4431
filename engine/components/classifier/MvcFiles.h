#pragma once
// The chip classifier's small file helpers: appending a text (the training,
// log and false-fail files grow), rewriting a file whole temp-then-rename
// (quick and statistics files), and the check that a name from a board or a
// view file may become part of a path.

#include <filesystem>
#include <string>
#include <string_view>

// Appends text to path (its folder made when missing); false when it cannot.
bool mvc_append_to_file(const std::filesystem::path& path, std::string_view text);
// Replaces path with text whole; false (logged) when it cannot.
bool mvc_rewrite_file(const std::filesystem::path& path, std::string_view text);
// True for a relative path whose every '/'-separated part is a safe name.
bool mvc_is_safe_relative_path(std::string_view path);
// The native path of a relative working-folder path ("data/Mv/good.txt").
std::filesystem::path mvc_native(std::string_view path);
