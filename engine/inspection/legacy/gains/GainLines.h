#pragma once
// The text lines of the camera gain settings, as the gains file
// (data/gains.wqn) and a board's fiducial file carry them: a six-value line
// (a letter and a blank, then normal, special and third brightness and
// contrast) and a gain line ("g ", then normal, special and third gain).
// Both come from outside: a line longer than 100 characters, or one short of
// its numbers or with a number beyond an int, is refused.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr std::size_t kGainLineChars = 100;

std::optional<std::array<int, 6>> read_six_value_gain_line(std::string_view line);
std::optional<std::array<int, 3>> read_gain_line(std::string_view line);
