// SOIC mode from the display's location pop-up: entering on a location,
// setting the search area from the corner pressed on the camera image, and
// the entries hidden meanwhile coming back however the mode ends.

#include "EngineerFixture.h"

#include "gui/runtime/globals/Globals.h"

#include "Veskor/VeskorTypes.h"

#include <QTest>

#include <array>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::Out;

namespace
{

// Takes the window into SOIC mode and out again, and checks the engine calls, the toolbar and the
// recorded menus. The mode is entered by the pop-up command or by a direct call, and a right press
// on the camera image then opens the menu whose scripted choice ends it. That choice and any
// message box answer are queued before the press, because the press runs the whole exchange. The
// ids in this array are the tools whose visibility tells whether the mode has been undone.
constexpr std::array<const char*, 10> kHiddenInSoicMode = {"ID_MenuBreak",
                                                           "ID_InspectLocation",
                                                           "ID_InspectAllRowsForLargeSOIC",
                                                           "ID_TrainMenu",
                                                           "ID_EditMenu",
                                                           "ID_InsertMenu",
                                                           "ID_PartMover",
                                                           "ID_ListSimilarComponents",
                                                           "ID_SaveImage",
                                                           "ID_Delete"};

class SoicModeTest : public EngineerWindowTest
{
protected:
    // Scripts the same location and type, u7 and soic8, into each database answer, so the search
    // area call can be checked against known names.
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        OnTheCameraView();
        engine.Returns("IDatabase::GetLocationAtPoint", {Out("location", "u7")});
        engine.Returns("IDatabase::GetTypeAssociatedWithLocation", {Out("type", "soic8")});
        engine.Returns("IDatabase::GetCurrentData", {Out("name", "u7"), Out("type", "soic8")});
    }
    ToolBarControl& Bar() const { return *window->SSActiveToolBars1; }
    // Enters SOIC mode on u7, then right-presses the corner and chooses the
    // entry there.
    void EnterThenChooseAtCorner(const char* entry)
    {
        // The command works on the selected location, so this comes before it.
        window->selectedLocation = QStringLiteral("u7");
        window->DisplayPopupCommand(QStringLiteral("ID_EnterSoicMode"));
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // would still run on.
        ASSERT_TRUE(soicModeActive);
        // Queued once the mode is on, so that the menu opened by the press below is the one that
        // receives it.
        services.popups.Choose(QString::fromLatin1(entry));
        QTest::mousePress(window->picMainDisplay_, Qt::RightButton, {}, QPoint(40, 50));
    }
    int HiddenEntries() const
    {
        // Zero means that each listed tool is visible again. The count is taken from the toolbar
        // as it stands now, not from a menu shown earlier.
        int hidden = 0;
        for (const char* id : kHiddenInSoicMode)
            hidden += Bar().Tools(QString::fromLatin1(id)).Visible() ? 0 : 1;
        return hidden;
    }
    QString EnterEntryText() const
    {
        // The text is looked up by its path through the menus. A path that is not found gives an
        // empty string, which fails the comparison instead of stopping the test.
        return Bar()
            .Text({QStringLiteral("Board"), QStringLiteral("ID_OnComponent"),
                   QStringLiteral("ID_EnterSoicMode")})
            .value_or(QString());
    }
};

TEST_F(SoicModeTest, TheCornerWithYesSendsTheViewPortCentreAndThePressInDisplayPixels)
{
    // Answers the question asked after the corner is chosen, so it has to be waiting before the
    // press.
    AnswerBox("Yes");
    EnterThenChooseAtCorner("ID_SetTopLeftCorner");
    // The menu offered only the SOIC entries.
    ASSERT_FALSE(services.popups.ShownMenus().empty());
    EXPECT_EQ(services.popups.ShownMenus().back().menuId, QStringLiteral("ID_OnComponent"));
    const auto area = engine.CallsOf("IAlgorithm::GetSearchComponentArea");
    ASSERT_EQ(area.size(), 1U);
    EXPECT_EQ(area[0].Input("location")->GetBstr().str(), "u7");
    EXPECT_EQ(area[0].Input("type")->GetBstr().str(), "soic8");
    // 320 and 240 are the view port's centre. The corner below is the pressed point (40, 50) as it
    // was, and the zero count of GetRealPoint calls confirms that no conversion was asked for.
    EXPECT_EQ(area[0].Input("centerX")->GetI4(), 320);
    EXPECT_EQ(area[0].Input("centerY")->GetI4(), 240);
    EXPECT_EQ(area[0].Input("topLeftX")->GetI4(), 40);
    EXPECT_EQ(area[0].Input("topLeftY")->GetI4(), 50);
    EXPECT_EQ(engine.CountOf("IDatabase::GetRealPoint"), 0);
    EXPECT_FALSE(soicModeActive);
    EXPECT_EQ(HiddenEntries(), 0);
    EXPECT_TRUE(Bar().Tools(QStringLiteral("ID_EnterSoicMode")).Visible());
    EXPECT_EQ(EnterEntryText(), QStringLiteral("Draw Component Region"));
    // One box in all: the question itself, with no further message after Yes.
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, QStringLiteral("SOIC Mode"));
}

TEST_F(SoicModeTest, NoLeavesTheModeWithoutChangingTheType)
{
    AnswerBox("No");
    EnterThenChooseAtCorner("ID_SetTopLeftCorner");
    // No search area is requested, yet the mode ends and the tools return just as they do after
    // Yes.
    EXPECT_EQ(engine.CountOf("IAlgorithm::GetSearchComponentArea"), 0);
    EXPECT_FALSE(soicModeActive);
    EXPECT_EQ(HiddenEntries(), 0);
    EXPECT_EQ(EnterEntryText(), QStringLiteral("Draw Component Region"));
}

TEST_F(SoicModeTest, WhileOnTheTenEntriesAreHiddenAndCancelShowsThemAgain)
{
    EnterThenChooseAtCorner("ID_CancelSOICMode");
    EXPECT_FALSE(soicModeActive);
    EXPECT_EQ(HiddenEntries(), 0);
    EXPECT_TRUE(Bar().Tools(QStringLiteral("ID_EnterSoicMode")).Visible());
    // What the menu showed while the mode was on.
    ASSERT_FALSE(services.popups.ShownMenus().empty());
    // The toolbar has already recovered by now, so the hidden state is read from the recorded
    // menu. An entry counts when it is invisible and its id is in the list, whatever its letter
    // case.
    int hiddenShown = 0;
    for (const MenuEntry& entry : services.popups.ShownMenus().back().entries)
        for (const char* id : kHiddenInSoicMode)
            if (entry.id.compare(QLatin1String(id), Qt::CaseInsensitive) == 0 && !entry.visible)
                ++hiddenShown;
    // Not ten, because only listed ids that are entries of this one menu can be counted.
    EXPECT_GE(hiddenShown, 5);
    EXPECT_EQ(engine.CountOf("IAlgorithm::GetSearchComponentArea"), 0);
}

TEST_F(SoicModeTest, EnteringOnALocationJogsThereAndWithoutOneOnlyShowsTheCamera)
{
    window->selectedLocation = QStringLiteral("u7");
    window->EnterSOICMode(window->selectedLocation);
    const auto jog = engine.CallsOf("IDatabase::JogToComponent");
    ASSERT_EQ(jog.size(), 1U);
    EXPECT_EQ(jog[0].Input("scomponent")->GetBstr().str(), "u7");
    // Drops the first jog, so the zero count at the end speaks for the second entry alone.
    engine.ClearCalls();
    // Both globals are moved away from the values expected below, so the checks prove that the
    // call without a location set them.
    soicModeActive = false;
    displayViewMode = 1;
    window->EnterSOICMode(QString());
    EXPECT_TRUE(soicModeActive);
    EXPECT_EQ(displayViewMode, 0);
    EXPECT_EQ(engine.CountOf("IDatabase::JogToComponent"), 0);
}

} // namespace
