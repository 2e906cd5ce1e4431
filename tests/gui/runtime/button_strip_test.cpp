// The button strip: keyed items found in any case, sub-items in a drop-down,
// flags and captions shown on the buttons, and a click that arrives from a
// disabled item as from an enabled one.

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

class Strip : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        strip.AddItem("cmdInspect", "Inspect");
        strip.AddItem("cmdInspectAll", "Inspect All");
        strip.AddSubItem("cmdInspectAll", "cmdSingleInspectAll", "Single Inspect");
        strip.AddSubItem("cmdInspectAll", "cmdRepeatability", "Repeatability");
        strip.AddSeparator();
        strip.AddItem("cmdReset", "Reset");
        strip.OnItemClick([this](const StripItem& item)
                          { clicks << item.key + (item.enabled ? "+" : "-"); });
    }

    ButtonStrip strip{"suiButtonsPanel"};
    QStringList clicks;
};

} // namespace

TEST_F(Strip, ItemsAreFoundByKeyInAnyCaseAndKeysAreUnique)
{
    EXPECT_EQ(strip.Item("CMDRESET").caption, "Reset");
    EXPECT_EQ(strip.Item("cmdrepeatability").parent, &strip.Item("cmdInspectAll"));
    EXPECT_EQ(strip.Model().Items().size(), 4u); // the separator counts as a place
    EXPECT_TRUE(strip.Model().Items()[2]->separator);
    EXPECT_THROW(strip.AddItem("CmdReset", "again"), RuntimeError);
    EXPECT_THROW(strip.AddSubItem("cmdReset", "cmdInspect", "again"), RuntimeError);
    EXPECT_THROW(strip.SetEnabled("cmdMissing", false), RuntimeError);
    EXPECT_THROW(strip.AddItem("", "no key"), RuntimeError);
}

TEST_F(Strip, FlagsAndCaptionsReachTheButtons)
{
    strip.SetVisible("cmdReset", false);
    strip.SetCaption("cmdInspect", "Look");
    strip.SetToolTip("cmdInspect", "Look again");
    strip.SetEnabled("cmdInspect", false);
    QToolButton* inspect = strip.Button("cmdInspect");
    ASSERT_NE(inspect, nullptr);
    EXPECT_EQ(inspect->text(), "Look");
    EXPECT_EQ(inspect->toolTip(), "Look again");
    EXPECT_FALSE(inspect->property("itemEnabled").toBool());
    EXPECT_FALSE(strip.Item("cmdReset").visible);
    EXPECT_TRUE(strip.Button("cmdReset")->isHidden());
    EXPECT_EQ(strip.Button("cmdSingleInspectAll"), nullptr); // sub-items live in the drop-down
}

TEST_F(Strip, ADisabledItemStillDeliversItsClick)
{
    strip.show();
    strip.SetEnabled("cmdInspect", false);
    QTest::mouseClick(strip.Button("cmdInspect"), Qt::LeftButton);
    QTest::mouseClick(strip.Button("cmdReset"), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList({"cmdInspect-", "cmdReset+"}));
}

TEST_F(Strip, ChoosingASubItemInTheDropDownIsItsClick)
{
    QMenu* menu = strip.Button("cmdInspectAll")->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), "Repeatability");
    strip.SetEnabled("cmdRepeatability", false);
    menu = strip.Button("cmdInspectAll")->menu();
    menu->actions()[1]->trigger();
    EXPECT_EQ(clicks, QStringList({"cmdRepeatability-"}));
}
