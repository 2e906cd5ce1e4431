#pragma once
// The database window's part in the program: opened by the engineering
// window's board command. Installed once, from the program's start; the
// handles put the seams back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallDatabaseWindowFeature();

} // namespace gui
