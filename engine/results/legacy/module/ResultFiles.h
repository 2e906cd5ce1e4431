#pragma once
// Where the older results code's files go and how they are written. Paths
// are the older code's texts ("rep/zqx001.rep", "/tmp/error_ticket.txt"):
// relative ones lie below the installation root, rooted ones on drive c:
// (so "/tmp" is drive c:'s tmp folder, never the machine's shared one).
// Files written whole are written temp-then-rename (a link planted in their
// place is replaced, not followed); logs are appended to. Missing folders
// are made.

#include "engine/board/legacy/LegacyText.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kyv::results
{

// The native path of an older path text.
std::filesystem::path ResultPath(const std::string& olderPath);

// The whole file; false (logged) when it cannot be written.
bool WriteWholeFile(const std::string& olderPath, const std::string& content);
// Appends; false when the file cannot be opened.
bool AppendToFile(const std::string& olderPath, const std::string& text);

// A text file's content, at most `maxBytes` of it; none when it cannot be
// read.
std::optional<std::string> ReadText(const std::string& olderPath, std::uintmax_t maxBytes);
// The lines of a text file, each cut to `lineRoom` characters (the rest of a
// longer line is dropped), at most `maxLines`; none when it cannot be read.
// A file larger than `maxBytes` is read up to that size.
std::optional<std::vector<std::string>> ReadLines(const std::string& olderPath,
                                                  std::size_t lineRoom, std::size_t maxLines,
                                                  std::uintmax_t maxBytes = 16u << 20);
// The same lines of a text already in memory.
std::vector<std::string> SplitLines(const std::string& text, std::size_t lineRoom,
                                    std::size_t maxLines);

// The value of the leading decimal digits (after blanks and a sign) of a
// text as atoi reads it; 0 when there are none or the value does not fit.
int LeadingInt(const std::string& text);
// The words of a line (blanks and tabs between them).
using legacy_text::Words;

} // namespace kyv::results
