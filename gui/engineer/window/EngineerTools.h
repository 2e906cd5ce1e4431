#pragma once
// The tools of the engineering window's toolbar control that its display
// modes, data panel and pop-up menus use, and the view mode each view
// command selects.

#include <QString>

#include <optional>

namespace gui
{

class ToolBarControl;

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
// The mode a view command selects; nothing for another tool. The error
// images' tool is no command of this window.
std::optional<int> ViewModeOfTool(const QString& toolId);

// Builds the bands, menus and tools.
void AddEngineerTools(ToolBarControl& bar);

} // namespace gui
