// The device editor's recently visited types: six at most, newest first, a
// revisit moves a type to the top with its new location, "n0000" never
// listed, and the list and locations kept between runs.

#include "GuiTest.h"

#include "gui/deviceeditor/recent/RecentTypes.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/forms/Form.h"

#include <memory>

using namespace gui;
using guitest::GuiTest;

namespace
{

class RecentDeviceTypes : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        std::filesystem::create_directories(OnDriveC("Temp"));
        Open();
    }
    // One run of the window's list: a fresh toolbar attached.
    void Open()
    {
        window = std::make_unique<Form>("frmDeviceEditor");
        bar = new ToolBarControl("tlbMRU", window.get());
        bar->AddTool(QStringLiteral("ID_MRU"), QStringLiteral("Recent"), ToolKind::Menu);
        recent = std::make_unique<RecentTypes>();
        recent->Attach(*bar);
    }
    QStringList Menu() const
    {
        QStringList ids;
        for (const MenuEntry& entry : bar->MenuEntries(QStringLiteral("ID_MRU")))
            ids.append(entry.id);
        return ids;
    }

    std::unique_ptr<Form> window;
    ToolBarControl* bar = nullptr;
    std::unique_ptr<RecentTypes> recent;
};

TEST_F(RecentDeviceTypes, SixNewestFirstWithoutTheNoType)
{
    for (int i = 1; i <= 7; ++i)
        recent->Visit(QStringLiteral("pa_0%1").arg(i) + "00x0200f100",
                      QStringLiteral("R%1").arg(i));
    recent->Visit(QStringLiteral("n0000"), QStringLiteral("R9"));
    recent->Visit(QStringLiteral("pa_0300x0200f100"), QStringLiteral("C3"));
    EXPECT_EQ(Menu(), QStringList({"pa_0300x0200f100", "pa_0700x0200f100", "pa_0600x0200f100",
                                   "pa_0500x0200f100", "pa_0400x0200f100", "pa_0200x0200f100"}));
    EXPECT_EQ(recent->LocationOf(QStringLiteral("pa_0300x0200f100")), "C3");
    EXPECT_TRUE(recent->LocationOf(QStringLiteral("n0000")).isEmpty());
}

TEST_F(RecentDeviceTypes, KeptBetweenRuns)
{
    recent->Visit(QStringLiteral("pa_0400x0200f100"), QStringLiteral("R12"));
    recent->Visit(QStringLiteral("pa_9999x9999f999"), QString());
    recent->Persist();
    Open();
    EXPECT_EQ(Menu(), QStringList({"pa_9999x9999f999", "pa_0400x0200f100"}));
    EXPECT_EQ(recent->LocationOf(QStringLiteral("pa_0400x0200f100")), "R12");
}

} // namespace
