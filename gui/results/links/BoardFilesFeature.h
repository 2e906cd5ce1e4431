#pragma once
// The board-file windows' part in the program: the package, reload and
// time-stamp windows that the maintenance page's buttons show, and the
// automatic backup timer that the start-up switches on. Installed once,
// from the program's start; the handles put the seams back.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallBoardFilesFeature();

} // namespace gui
