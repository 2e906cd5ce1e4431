#pragma once
// The message-box buttons, icons and answers every box of the program takes
// and gives (the standard box and the GUI's own one share these values).

namespace gui::box
{

// Buttons.
inline constexpr int kOkOnly = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kYesNoCancel = 3;
inline constexpr int kYesNo = 4;
// Icons.
inline constexpr int kCritical = 0x10;
inline constexpr int kQuestion = 0x20;
inline constexpr int kExclamation = 0x30;
inline constexpr int kInformation = 0x40;
// The GUI's own box only.
inline constexpr int kModeless = 0x800000;
inline constexpr int kNoButtons = 0x1000000;
inline constexpr int kPicture = 0x2000000;
// Answers.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;

} // namespace gui::box
