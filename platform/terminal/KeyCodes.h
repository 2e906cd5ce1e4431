#pragma once
// The key codes of the older console: printable characters as themselves,
// control keys as their codes (backspace 8 or 127, line ends 10 and 13,
// Escape 27), F1-F12 as 1001-1012 and the arrows up, down, right and left
// as 1013-1016.

namespace kyv::terminal::keys
{
constexpr int kBackspace = 8;
constexpr int kLineFeed = 10;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kDelete = 127;
constexpr int kF1 = 1001;
constexpr int kF12 = 1012;
constexpr int kUp = 1013;
constexpr int kDown = 1014;
constexpr int kRight = 1015;
constexpr int kLeft = 1016;
} // namespace kyv::terminal::keys
