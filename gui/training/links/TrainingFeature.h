#pragma once
// The training tools' part in the program: the component search window,
// the colour tools and the reference-designator insertion opened over the
// engineering window. Installed once, from the program's start; the handles
// put the seams back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallTrainingFeature();

} // namespace gui
