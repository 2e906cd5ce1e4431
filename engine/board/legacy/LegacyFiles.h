#pragma once
// File access of the older board code. Paths are the older code's texts
// ("data/dizovid.dat", "cad\\board.vew"), relative to the working folder or
// Windows-style; they are mapped to Linux paths here and nowhere else.
// Files that hold user data are written whole to a temporary file, flushed
// and renamed into place, so a failed write never leaves half a file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace legacy_files
{

std::filesystem::path Native(std::string_view olderPath);

// True for a relative path that names something below the working folder:
// not empty, no drive, not rooted, no ".." component.
bool IsPlainRelative(std::string_view path);

bool Exists(std::string_view olderPath);

// The lines of a text file without their line ends, each cut to
// maxLineLength - 1 characters as the older fixed line buffers held them
// (the rest of an over-long line is dropped, never read as a new line);
// cutLines, when given, receives the number of lines cut. nullopt when the
// file cannot be opened.
std::optional<std::vector<std::string>>
ReadLines(std::string_view olderPath, std::size_t maxLineLength, std::size_t* cutLines = nullptr);

// Writes contents to a temporary file beside the target, flushes it to disk
// and renames it over the target. False when any step fails (the target is
// then unchanged).
bool WriteAtomic(std::string_view olderPath, std::string_view contents);

// Appends text to a log-like file (created when absent).
bool Append(std::string_view olderPath, std::string_view text);

bool Remove(std::string_view olderPath);

// Renames from onto to (replacing to). False on failure.
bool Rename(std::string_view from, std::string_view to);

// Copies from onto to (replacing to) through a temporary file. False on failure.
bool Copy(std::string_view from, std::string_view to);

} // namespace legacy_files
