/*
 * Fills a toolbar with the entries of the display's pop-up menus from one constant table, walked
 * once from top to bottom. Each row names a tool and the menu that holds it, so a menu defined
 * here has its row above those of its entries. ID_OnComponent has no row of its own and appears
 * only as a parent. A tool the bar already holds is skipped, so a second call finds its tools
 * there and adds nothing.
 */
#include "gui/engineer/display/DisplayPopupTools.h"

#include "gui/runtime/controls/toolbar/ToolBarControl.h"

#include <array>

namespace gui
{

namespace
{

struct PopupTool
{
    // Null puts the tool directly on the Board band; only ID_OnBareBoard does that.
    const char* menu; // the menu tool it sits in
    const char* id;
    const char* caption;
    ToolKind kind;
};

// Design captions; the caption loader sets the localised ones.
constexpr std::array<PopupTool, 23> kPopupTools = {{
    {nullptr, "ID_OnBareBoard", "OnBareBoard", ToolKind::Menu},
    {"ID_OnBareBoard", "ID_Testthispointas..", "Set this point as..", ToolKind::Menu},
    {"ID_Testthispointas..", "ID_SetFiducial1", "-    Fiducial 1", ToolKind::Button},
    {"ID_Testthispointas..", "ID_SetFiducial2", "-    Fiducial 2", ToolKind::Button},
    {"ID_Testthispointas..", "ID_SetFiducial3", "-    Fiducial 3", ToolKind::Button},
    {"ID_OnBareBoard", "ID_GotoFiducial3", "Go to Fiducial 3", ToolKind::Button},
    {"ID_OnBareBoard", "ID_InspectBlockSkipMarks", "Inspect Block Skip Marks", ToolKind::Button},
    {"ID_OnBareBoard", "ID_EditDeposit", "Edit Deposit", ToolKind::Menu},
    {"ID_EditDeposit", "ID_InsertRefdes", "Insert Deposit", ToolKind::Button},
    {"ID_EditDeposit", "ID_PartMover", "Move Component", ToolKind::Button},
    {"ID_EditDeposit", "ID_Delete", "Delete", ToolKind::Button},
    {"ID_OnComponent", "ID_EnterSoicMode", "Enter SOIC Mode", ToolKind::Button},
    {"ID_OnComponent", "ID_SetTopLeftCorner", "Set Top Left Corner", ToolKind::Button},
    {"ID_OnComponent", "ID_CancelSOICMode", "Cancel Mode", ToolKind::Button},
    {"ID_OnComponent", "ID_InspectAllRowsForLargeSOIC", "Inspect Large SOIC", ToolKind::Button},
    {"ID_OnComponent", "ID_MenuBreak", "", ToolKind::Button},
    {"ID_OnComponent", "ID_TrainMenu", "Train", ToolKind::Menu},
    {"ID_OnComponent", "ID_EditMenu", "Edit", ToolKind::Menu},
    {"ID_OnComponent", "ID_InsertMenu", "Insert", ToolKind::Menu},
    {"ID_OnComponent", "ID_ListSimilarComponents", "List Similar Components", ToolKind::Button},
    {"ID_OnComponent", "ID_SaveImage", "Save Image", ToolKind::Button},
    {"ID_OnComponent", "ID_FalseFail", "Accept", ToolKind::Button},
    {"ID_OnComponent", "ID_FalseAccept", "Reject", ToolKind::Button},
}};

} // namespace

void AddDisplayPopupTools(ToolBarControl& bar)
{
    const QString board = QStringLiteral("Board");
    for (const PopupTool& tool : kPopupTools)
    {
        const QString id = QString::fromLatin1(tool.id);
        // Skipping leaves out the menu placement too: an ID_Delete already on the bar keeps its
        // caption and is not put into ID_EditDeposit here.
        if (bar.Contains(id))
            continue;
        bar.AddTool(id, QString::fromLatin1(tool.caption), tool.kind);
        if (tool.menu)
            bar.AddToMenu(QString::fromLatin1(tool.menu), id);
        else
            bar.AddToBand(board, id);
        // The break entry has an empty caption and is added as a button; the style then makes it a
        // separator.
        if (id == QLatin1String("ID_MenuBreak"))
            bar.Tools(id).SetStyle(Tool::kSeparatorStyle);
    }
}

} // namespace gui
