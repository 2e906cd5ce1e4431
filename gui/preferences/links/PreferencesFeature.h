#pragma once
// The preference feature's part in the program: the engineering window's
// Preferences command opens the window, and the start-up hides or closes it
// while it is loaded. Installed once, from the program's start; the handle
// puts the seams back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallPreferencesFeature();

} // namespace gui
