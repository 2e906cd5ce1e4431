#pragma once
// The texts the customer host link reads and writes: its settings file, the
// request and board-complete frames and the host's answers. Pure text work,
// so that every outside input can be checked on its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::hosts
{

// The three values of the host link's settings file.
struct HostSettings
{
    std::string host;
    std::string service;
    int timeoutMs = 0;
};

// The longest settings text the link accepts.
inline constexpr std::size_t kHostSettingsMaxChars = 499;

// The settings from the file's text: the first three non-empty lines, each
// a key word and a value (the key words are not examined). Nothing for a
// text longer than 499 characters, fewer than three lines, a line without a
// value or a time-out that is not a decimal number from 0 to 2^31-1.
std::optional<HostSettings> ParseHostSettings(std::string_view text);

// The fields of a frame split at "|", empty fields dropped (the STX byte is
// field 0).
std::vector<std::string> SplitHostFields(std::string_view answer);

// The fields of a host answer that carry values: SplitHostFields without
// the closing ETX LF field.
std::vector<std::string> HostAnswerFields(std::string_view answer);

// A frame: 'B' the barcode request, 'C' the board complete with the number,
// 'I' the board complete without it (both carrying the panel code); empty
// for any other kind. A "|", STX, ETX or line end in the barcode is sent
// as "_".
std::string HostFrame(const std::string& barcode, char kind, int number,
                      const std::string& panelCode);

// True when the text ends a host answer (ETX LF).
bool EndsHostAnswer(std::string_view text);

// The most an answer may hold before the link stops reading.
inline constexpr std::size_t kHostAnswerMaxBytes = 4096;

} // namespace kyv::hosts
