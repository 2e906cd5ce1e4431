#pragma once
// The device editor's part in the program: opening the one editor window
// over the engineering window (DeviceEditorOpenLink). Installed once, from
// the program's start; the window installs DeviceEditorLink while loaded.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallDeviceEditorFeature();

} // namespace gui
