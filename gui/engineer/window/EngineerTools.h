#pragma once
// The view modes of the engineering window's main display and the tool
// that shows each one checked.

#include <QString>

namespace gui
{

// The view modes of the main display.
enum ViewMode
{
    kViewCamera = 0,
    kViewBoardGraphic = 1,
    kViewErrorImages = 2,
    kViewResults = 3,
    kViewWindChart = 5,
    kViewTextEditor = 6,
    kViewEntireFrame = 7,
    kViewDeveloperTools = 8,
    kViewWindChartAnimated = 11,
    kViewCharts = 12,
    kView2D = 14,
    kViewInspect3D = 15,
    kView2DCadVerification = 18,
    kViewPickAreaToVerify = 19,
};

// The command tool of a view mode; empty for a mode without one.
QString ViewModeTool(int mode);

} // namespace gui
