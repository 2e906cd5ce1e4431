#pragma once
// The set-up feature's part in the program: the PLC maintenance and error
// windows that the start-up's event handlers open and close, and the
// no-reference-plane dialog the main windows show and the bare-board
// training wizard its Train Board button opens. Installed once,
// from the program's start; the handle puts the seams back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallSetupFeature();

} // namespace gui
