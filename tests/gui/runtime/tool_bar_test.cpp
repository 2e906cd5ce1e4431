// The toolbar control: one state per tool id in every band and menu, ids
// without regard to case, a text per place, clicks raised by code and held
// off by a guard, menus built and emptied at run time, and pop-ups through
// the pop-up service.

#include "GuiTest.h"

#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/errors/RuntimeError.h"

#include <QAction>

using namespace gui;
using guitest::GuiTest;

namespace
{

// "Board" holds two menus that both show "ID_EditFid"; "Tree" a third.
class ToolBar : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        bar.AddBand("Board", false);
        bar.AddBand("Tree", false);
        bar.AddTool("ID_OnComponent", "Component", ToolKind::Menu);
        bar.AddTool("ID_FiducialOnTree", "Fiducial", ToolKind::Menu);
        bar.AddTool("ID_EditFid", "Edit Fiducial");
        bar.AddTool("ID_MenuBreak", "").SetStyle(Tool::kSeparatorStyle);
        bar.AddTool("ID_CameraView", "Camera View", ToolKind::Option, "Window");
        bar.AddTool("ID_ResultsView", "Results", ToolKind::Option, "Window");
        for (const char* menu : {"ID_OnComponent", "ID_FiducialOnTree"})
        {
            EXPECT_TRUE(bar.AddToMenu(menu, "ID_EditFid"));
            EXPECT_TRUE(bar.AddToMenu(menu, "ID_MenuBreak"));
        }
        EXPECT_TRUE(bar.AddToBand("Board", "ID_OnComponent"));
        EXPECT_TRUE(bar.AddToBand("Tree", "ID_FiducialOnTree"));
        EXPECT_TRUE(bar.AddToBand("Board", "ID_CameraView"));
        bar.OnToolClick([this](const Tool& tool) { clicks << tool.Id(); });
    }

    ToolBarControl bar{"SSActiveToolBars1"};
    QStringList clicks;
};

// A copy: the entries are often a temporary that ends with the call's line.
MenuEntry EntryOf(const std::vector<MenuEntry>& entries, const QString& id)
{
    for (const MenuEntry& entry : entries)
        if (entry.id == id)
            return entry;
    return {};
}

TEST_F(ToolBar, OneStatePerIdSeenInEveryMenuAndFoundInAnyCase)
{
    bar.Tools("id_editfid").SetEnabled(false);
    bar.Tools("ID_EDITFID").SetVisible(false);
    for (const char* menu : {"ID_OnComponent", "ID_FiducialOnTree"})
    {
        const MenuEntry entry = EntryOf(bar.MenuEntries(menu), "ID_EditFid");
        EXPECT_FALSE(entry.enabled) << menu;
        EXPECT_FALSE(entry.visible) << menu;
    }
    EXPECT_EQ(bar.Tools("Id_EditFid").Id(), "ID_EditFid");
    EXPECT_THROW(bar.AddTool("id_EDITFID", "again"), RuntimeError);
}

TEST_F(ToolBar, EachPlaceHasItsTextUntilTheToolIsCaptioned)
{
    EXPECT_TRUE(bar.SetText({"Board", "ID_OnComponent", "ID_EditFid"}, "Edit the fiducial"));
    EXPECT_EQ(bar.Text({"Board", "ID_OnComponent", "ID_EditFid"}), "Edit the fiducial");
    EXPECT_EQ(bar.Text({"Tree", "ID_FiducialOnTree", "ID_EditFid"}), "Edit Fiducial");
    EXPECT_FALSE(bar.SetText({"Tree", "ID_OnComponent", "ID_EditFid"}, "x")); // not in that band
    EXPECT_FALSE(bar.SetText({"Board", "ID_Missing"}, "x"));
    bar.Tools("ID_EditFid").SetCaption("Fiducial...");
    EXPECT_EQ(bar.Text({"Board", "ID_OnComponent", "ID_EditFid"}), "Fiducial...");
}

TEST_F(ToolBar, StateFromCodeClicksOnceAndNotInsideTheGuard)
{
    bar.Tools("ID_CameraView").SetState(1);
    EXPECT_EQ(clicks, QStringList{"ID_CameraView"});
    {
        ToolClickGuard quiet(bar);
        bar.Tools("ID_ResultsView").SetState(1);
    }
    EXPECT_EQ(clicks.size(), 1);
    // One option of a group is marked.
    EXPECT_EQ(bar.Tools("ID_ResultsView").State(), 1);
    EXPECT_EQ(bar.Tools("ID_CameraView").State(), 0);
    EXPECT_FALSE(bar.BandAction("Board", "ID_CameraView")->isChecked());
}

TEST_F(ToolBar, AMissingIdIsAHarmlessNoOp)
{
    ToolRef missing = bar.Tools("ID_ErrorImages1");
    EXPECT_FALSE(missing.Exists());
    missing.SetState(1);
    missing.SetEnabled(false);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(bar.Contains("ID_ErrorImages1"));
    EXPECT_EQ(bar.PopupMenu("ID_NoSuchMenu"), std::nullopt);
    EXPECT_TRUE(services.popups.ShownMenus().empty());
}

TEST_F(ToolBar, PopupShowsTheEntriesAndTheChoiceClicks)
{
    bar.Tools("ID_EditFid").SetEnabled(false);
    bar.Tools("ID_MenuBreak").SetVisible(false);
    services.popups.Choose(QStringLiteral("id_editfid"));
    // A disabled entry cannot be picked: the menu goes without a click.
    EXPECT_EQ(bar.PopupMenu("ID_OnComponent", QPoint(1500, 3000)), std::nullopt);
    ASSERT_EQ(services.popups.ShownMenus().size(), 1u);
    const auto& shown = services.popups.ShownMenus().front();
    EXPECT_EQ(shown.menuId, "ID_OnComponent");
    EXPECT_EQ(shown.screenTwips, QPoint(1500, 3000));
    ASSERT_EQ(shown.entries.size(), 2u);
    EXPECT_EQ(shown.entries[0].text, "Edit Fiducial");
    EXPECT_FALSE(shown.entries[0].enabled);
    EXPECT_TRUE(shown.entries[0].visible);
    EXPECT_TRUE(shown.entries[1].separator);
    EXPECT_FALSE(shown.entries[1].visible);
    EXPECT_TRUE(clicks.isEmpty());

    bar.Tools("ID_EditFid").SetEnabled(true);
    services.popups.Choose(QStringLiteral("id_editfid"));
    EXPECT_EQ(bar.PopupMenu("ID_FiducialOnTree"), "ID_EditFid");
    EXPECT_TRUE(services.popups.ShownMenus().back().entries[0].enabled);
    EXPECT_EQ(clicks, QStringList{"ID_EditFid"});
    // Dismissed: nothing clicks.
    EXPECT_EQ(bar.PopupMenu("ID_OnComponent"), std::nullopt);
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(ToolBar, MenusAreFilledAndEmptiedAtRunTime)
{
    bar.AddTool("ID_Recent1", "board1");
    EXPECT_TRUE(bar.ClearMenu("ID_FiducialOnTree"));
    EXPECT_TRUE(bar.MenuEntries("ID_FiducialOnTree").empty());
    EXPECT_TRUE(bar.AddToMenu("ID_FiducialOnTree", "ID_Recent1"));
    EXPECT_EQ(bar.MenuEntries("ID_FiducialOnTree").front().text, "board1");
    // The other menu that held the same tools is untouched.
    EXPECT_EQ(bar.MenuEntries("ID_OnComponent").size(), 2u);
    EXPECT_FALSE(bar.AddToMenu("ID_EditFid", "ID_Recent1")); // not a menu tool
}

TEST_F(ToolBar, TheUsersClickOnABandToolRaisesItsClick)
{
    bar.BandAction("Board", "ID_CameraView")->trigger();
    EXPECT_EQ(clicks, QStringList{"ID_CameraView"});
    EXPECT_EQ(bar.Tools("ID_CameraView").State(), 1);
}

} // namespace
