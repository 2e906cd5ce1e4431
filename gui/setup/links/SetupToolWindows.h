#pragma once
// The set-up windows the engineering window's tools open: the two crawl
// tests and the wind-chart animation's parameter dialog. Installed with the
// set-up feature, for the program's life.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallSetupToolWindows();

} // namespace gui
