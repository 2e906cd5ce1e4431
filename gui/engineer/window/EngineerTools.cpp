#include "gui/engineer/window/EngineerTools.h"

#include "gui/runtime/controls/toolbar/ToolBarControl.h"

#include <array>

namespace gui
{

namespace
{

struct ViewTool
{
    int mode;
    const char* id;
    const char* caption;
};

// Captions as laid out; the caption loader sets the localised ones.
constexpr std::array<ViewTool, 14> kViewTools = {{
    {kViewCamera, "ID_CameraView", "Camera View"},
    {kViewBoardGraphic, "ID_BoardGraphic", "View Board Graphic"},
    {kViewErrorImages, "ID_ErrorImages1", nullptr},
    {kViewResults, "ID_ResultsView", "Results"},
    {kViewWindChart, "ID_WindChart", "Wind Chart (static)"},
    {kViewTextEditor, "ID_TextEditor", "Text Editor"},
    {kViewEntireFrame, "ID_EntireFrame", "Entire Frame"},
    {kViewDeveloperTools, "ID_DeveloperTools", "Developer Tools"},
    {kViewWindChartAnimated, "ID_WindChartAnim", "Wind Chart (animated)"},
    {kViewCharts, "ID_Charts", "Charts"},
    {kView2D, "ID_InspectLocation2D", "View 2D"},
    {kViewInspect3D, "ID_InspectLocation", "Inspect 3D mode"},
    {kView2DCadVerification, "ID_2DCadVerification", "2D CAD Verification"},
    {kViewPickAreaToVerify, "ID_PickAreaToVerify", "Pick Area to Verify"},
}};

const QString kViewGroup = QStringLiteral("View");

} // namespace

QString ViewModeTool(int mode)
{
    for (const ViewTool& tool : kViewTools)
        if (tool.mode == mode)
            return QString::fromLatin1(tool.id);
    return {};
}

std::optional<int> ViewModeOfTool(const QString& toolId)
{
    for (const ViewTool& tool : kViewTools)
        if (tool.caption && toolId.compare(QLatin1String(tool.id), Qt::CaseInsensitive) == 0)
            return tool.mode;
    return std::nullopt;
}

void AddEngineerTools(ToolBarControl& bar)
{
    const QString views = QStringLiteral("Views");
    const QString board = QStringLiteral("Board");
    bar.AddBand(views, true);
    bar.AddBand(board, false);
    for (const ViewTool& tool : kViewTools)
    {
        if (!tool.caption)
            continue; // the window holds no tool for the error images
        bar.AddTool(QString::fromLatin1(tool.id), QString::fromLatin1(tool.caption),
                    ToolKind::Option, kViewGroup);
        bar.AddToBand(views, QString::fromLatin1(tool.id));
    }
    bar.Tools(QStringLiteral("ID_DeveloperTools")).SetVisible(false);

    const QString onComponent = QStringLiteral("ID_OnComponent");
    const QString onTree = QStringLiteral("ID_TrainedRefDesOnTree");
    bar.AddTool(onComponent, QStringLiteral("Component"), ToolKind::Menu);
    bar.AddTool(onTree, QStringLiteral("Reference Designator"), ToolKind::Menu);
    bar.AddToBand(board, onComponent);
    bar.AddToBand(board, onTree);
    bar.AddTool(QStringLiteral("ID_ProgramByTypeRef"), QStringLiteral("Program By Type"));
    bar.AddTool(QStringLiteral("ID_ProgramByType"), QStringLiteral("Program by Type"));
    bar.AddTool(QStringLiteral("ID_ProgramByPackage"), QStringLiteral("Program By Package"));
    bar.AddTool(QStringLiteral("ID_ProgramByHeight"), QStringLiteral("Program by Height"));
    bar.AddTool(QStringLiteral("ID_DepositHistory"), QStringLiteral("Deposit History"));
    bar.AddTool(QStringLiteral("ID_PartHistory"), QStringLiteral("Part History"));
    for (const char* id :
         {"ID_InspectLocation", "ID_InspectLocation2D", "ID_ProgramByTypeRef",
          "ID_ProgramByPackage", "ID_ProgramByHeight", "ID_DepositHistory", "ID_PartHistory"})
        bar.AddToMenu(onComponent, QString::fromLatin1(id));
    for (const char* id : {"ID_ProgramByType", "ID_ProgramByPackage", "ID_ProgramByHeight",
                           "ID_DepositHistory", "ID_PartHistory"})
        bar.AddToMenu(onTree, QString::fromLatin1(id));
}

} // namespace gui
