#pragma once
// The engineering feature's part in the program: opening and closing the
// engineering window for the login's level switch, and its captions in a
// new interface language. Installed once, from the program's start; the
// handle puts the seam back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallEngineerFeature();

} // namespace gui
