/*
 * Maps a view mode of the main display to the id of its command tool, by a linear search of a
 * fixed table.
 */
#include "gui/engineer/window/EngineerTools.h"

#include <array>

namespace gui
{

namespace
{

struct ViewTool
{
    int mode;
    const char* id;
};

// One row for each ViewMode value. The values have gaps, so a mode such as 4 or 9 matches no row
// and ViewModeTool returns an empty string.
constexpr std::array<ViewTool, 14> kViewTools = {{
    {kViewCamera, "ID_CameraView"},
    {kViewBoardGraphic, "ID_BoardGraphic"},
    {kViewErrorImages, "ID_ErrorImages1"},
    {kViewResults, "ID_ResultsView"},
    {kViewWindChart, "ID_WindChart"},
    {kViewTextEditor, "ID_TextEditor"},
    {kViewEntireFrame, "ID_EntireFrame"},
    {kViewDeveloperTools, "ID_DeveloperTools"},
    {kViewWindChartAnimated, "ID_WindChartAnim"},
    {kViewCharts, "ID_Charts"},
    {kView2D, "ID_InspectLocation2D"},
    {kViewInspect3D, "ID_InspectLocation"},
    {kView2DCadVerification, "ID_2DCadVerification"},
    {kViewPickAreaToVerify, "ID_PickAreaToVerify"},
}};

} // namespace

QString ViewModeTool(int mode)
{
    for (const ViewTool& tool : kViewTools)
        if (tool.mode == mode)
            return QString::fromLatin1(tool.id);
    return {};
}

} // namespace gui
