#pragma once
// The operator feature's part in the program: the task chooser's operator
// button, opening and closing the operator screen for the login's level
// switch, and the dialogs the start-up's event handlers open (emergency
// stop, saved-image halt, copy progress, the engineer's fiducial failure).
// Installed once, from the program's start; the handle puts the seams back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallOperatorFeature();

} // namespace gui
