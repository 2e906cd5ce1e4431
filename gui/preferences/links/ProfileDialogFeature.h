#pragma once
// The profile parameters dialog's part in the program: opened over the
// engineering window by its board command. Installed once, from the
// program's start; the handles put the seams back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallProfileDialogFeature();

} // namespace gui
