#pragma once
// The results review's part in the program: the inspect-all reports that
// the device editor hands its results to (InspectAllReportLink) and the
// operator's pick for the engine's list questions (ReportSelectionLink) and
// the board program's linked files (LinkedFilesLink). Installed once, from
// the program's start.

#include "gui/runtime/links/Seam.h"

#include <vector>

namespace gui
{

std::vector<SeamInstallation> InstallResultsFeature();

} // namespace gui
