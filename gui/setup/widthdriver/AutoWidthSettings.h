#pragma once
// The serial width driver's settings under the registry key "AutoWidth"
// (directly under the engine's root). A value that is no whole number or
// lies outside its range is refused with a message and its default used;
// a missing or zero "Home Timeout" means 45 s, which is written back as a
// DWORD.

#include "gui/setup/widthdriver/WidthDriverProtocol.h"

#include <QString>

namespace gui::AutoWidthSettings
{

inline constexpr int kDefaultHomeTimeout = 45;

QString Key();
bool KeyExists();

struct Settings
{
    int serialPort = 1;
    int stages = 1;
    widthdriver::HomeRequest home;
};
// Reads every value (the home widths only with three stages; zeros else).
Settings Read();

} // namespace gui::AutoWidthSettings
