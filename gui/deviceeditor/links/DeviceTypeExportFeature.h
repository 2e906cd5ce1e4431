#pragma once
// The device-type export's part in the program: the export window opened by
// the engineering window's tool. Installed once, from the program's start;
// the handles put the seams back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallDeviceTypeExport();

} // namespace gui
