// The button strip: keyed items found in any case, sub-items in a drop-down,
// flags and captions shown on the buttons, and a click on a disabled item
// (or below one) that runs nothing of the item.

#include "GuiTest.h"

#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/errors/RuntimeError.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Every test starts from the same strip: the plain items cmdOpen and cmdClear, cmdMore with two
// sub-items, and a separator. Both callbacks write to one list, the key with "+" for an ordinary
// click and with "-" for a click on a disabled item. Comparing that list once therefore checks
// which callback ran, for which item and in what order. Clicks come in by mouse, by menu action
// and by direct call, and must be reported alike.
class Strip : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        strip.AddItem("cmdOpen", "Open");
        strip.AddItem("cmdMore", "More");
        strip.AddSubItem("cmdMore", "cmdOnce", "Once");
        strip.AddSubItem("cmdMore", "cmdAgain", "Again");
        strip.AddSeparator();
        strip.AddItem("cmdClear", "Clear");
        strip.OnItemClick([this](const StripItem& item) { clicks << item.key + "+"; });
        strip.OnDisabledItemClick([this](const StripItem& item) { clicks << item.key + "-"; });
    }

    ButtonStrip strip{"stripCommands"};
    QStringList clicks;
};

TEST_F(Strip, ItemsAreFoundByKeyInAnyCaseAndKeysAreUnique)
{
    EXPECT_EQ(strip.Item("CMDCLEAR").caption, "Clear");
    // Compared by address: both lookups must lead to the same stored item, not to copies.
    EXPECT_EQ(strip.Item("cmdagain").parent, &strip.Item("cmdMore"));
    EXPECT_EQ(strip.Model().Items().size(), 4u); // the separator counts as a place
    EXPECT_TRUE(strip.Model().Items()[2]->separator);
    EXPECT_THROW(strip.AddItem("CmdClear", "again"), RuntimeError);
    // Keys are unique over the whole strip, so a sub-item cannot take the key of a top-level item.
    EXPECT_THROW(strip.AddSubItem("cmdClear", "cmdOpen", "again"), RuntimeError);
    EXPECT_THROW(strip.SetEnabled("cmdMissing", false), RuntimeError);
    EXPECT_THROW(strip.AddItem("", "no key"), RuntimeError);
}

TEST_F(Strip, FlagsAndCaptionsReachTheButtons)
{
    strip.SetVisible("cmdClear", false);
    strip.SetCaption("cmdOpen", "Look");
    strip.SetToolTip("cmdOpen", "Look again");
    strip.SetEnabled("cmdOpen", false);
    QToolButton* inspect = strip.Button("cmdOpen");
    ASSERT_NE(inspect, nullptr);
    EXPECT_EQ(inspect->text(), "Look");
    EXPECT_EQ(inspect->toolTip(), "Look again");
    // Qt gives a disabled widget no mouse clicks, yet a disabled item must still report one, so
    // its state is read from a property of the button.
    EXPECT_FALSE(inspect->property("itemEnabled").toBool());
    EXPECT_FALSE(strip.Item("cmdClear").visible);
    // The strip is not shown here, so isVisible() would be false for every button; isHidden()
    // tells which one was hidden explicitly.
    EXPECT_TRUE(strip.Button("cmdClear")->isHidden());
    EXPECT_EQ(strip.Button("cmdOnce"), nullptr); // sub-items live in the drop-down
}

TEST_F(Strip, ADisabledItemRaisesOnlyTheDisabledClick)
{
    strip.show();
    strip.SetEnabled("cmdOpen", false);
    QTest::mouseClick(strip.Button("cmdOpen"), Qt::LeftButton);
    QTest::mouseClick(strip.Button("cmdClear"), Qt::LeftButton);
    strip.Click("cmdOpen");
    EXPECT_EQ(clicks, QStringList({"cmdOpen-", "cmdClear+", "cmdOpen-"}));
}

TEST_F(Strip, ChoosingASubItemInTheDropDownIsItsClick)
{
    QMenu* menu = strip.Button("cmdMore")->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), "Again");
    menu->actions()[1]->trigger();
    strip.SetEnabled("cmdAgain", false);
    // The menu is fetched anew after the change, so the test does not count on the old pointer.
    menu = strip.Button("cmdMore")->menu();
    menu->actions()[1]->trigger();
    strip.SetEnabled("cmdAgain", true);
    strip.SetEnabled("cmdMore", false); // its drop-down goes with it
    // cmdAgain itself is enabled again; the "-" comes from its disabled parent.
    strip.Click("cmdAgain");
    EXPECT_EQ(clicks, QStringList({"cmdAgain+", "cmdAgain-", "cmdAgain-"}));
}

} // namespace
