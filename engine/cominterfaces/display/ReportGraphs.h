#pragma once
// The history graphs of the last reports drawn onto a display: a
// component's deposit beside its part number's average, a part number's
// average alone, and the stencil's offset and skew. Each shows a progress
// bar while it reads the files, and a message instead of graphs when fewer
// than two reports could be used.

#include <string>

class CBaseDisplay;

// "rep\pyr<nnn>.txt" under the installation root: the pyramid report
// `index` reports before the last written one.
std::string GetPyrFileName(int index);

void DrawComponentHistory(CBaseDisplay& display, const std::string& refDes);
// Leaves the display as it is for an empty part number.
void DrawPartNumberHistory(CBaseDisplay& display, const std::string& partNumber);
void DrawStencilSkewHistory(CBaseDisplay& display);
