// The title rows' selectors: each pop-up opens at its selector's
// bottom-left corner, the window and configuration selectors reset the
// zoom first, and a choice runs its command.

#include "EngineerFixture.h"

#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::OutBool;

namespace
{

// Clicks the window's selectors, or calls their click handlers directly, and checks the menus
// recorded by a scripted pop-up service and the calls recorded by a scripted engine. The helpers
// read the newest recorded menu, so a test looks at entries only after the click that built them.
// Globals, engine answers and the scripted choice are set before the click, because the click
// builds the menu and runs the chosen command before it returns.
class Selectors : public EngineerWindowTest
{
protected:
    const ScriptedPopupMenus::Shown& LastMenu() const
    {
        // Needs at least one shown menu, since back() on an empty list is undefined.
        return services.popups.ShownMenus().back();
    }
    const MenuEntry* Entry(const char* id) const
    {
        for (const MenuEntry& entry : LastMenu().entries)
            if (entry.id == QLatin1String(id))
                return &entry;
        // The result points into the recorded menu, and an id the menu does not hold gives
        // nullptr.
        return nullptr;
    }
    static QPoint BottomLeftTwips(const QWidget& selector)
    {
        // A widget's height is one past its last pixel row, so the menu starts right under the
        // selector. The recorded position is in twips, hence the conversion from pixels.
        const QPoint corner = selector.mapToGlobal(QPoint(0, selector.height()));
        return {PixelsToTwips(corner.x()), PixelsToTwips(corner.y())};
    }
};

TEST_F(Selectors, EachOpensItsMenuJustBelowItself)
{
    const struct
    {
        PictureButton* selector;
        const char* menu;
    } cases[] = {{window->cmdView, "ID_View"},
                 {window->cmdViewby, "ID_Viewby.."},
                 {window->cmdWindow, "ID_Window"},
                 {window->cmdWindowConfig, "ID_ViewConfig"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.menu);
        c.selector->click();
        ASSERT_FALSE(services.popups.ShownMenus().empty());
        EXPECT_EQ(LastMenu().menuId, QString::fromLatin1(c.menu));
        ASSERT_TRUE(LastMenu().screenTwips.has_value());
        EXPECT_EQ(*LastMenu().screenTwips, BottomLeftTwips(*c.selector));
    }
}

TEST_F(Selectors, TheWindowSelectorResetsTheZoomAndOfflineDisablesTheCameraViews)
{
    window->cmdWindow_Click(); // dismissed without a choice
    ASSERT_EQ(engine.CountOf("IDisplay::Zoom"), 1);
    EXPECT_EQ(engine.CallsOf("IDisplay::Zoom")[0].Input("factor")->GetI4(), 1);
    EXPECT_TRUE(Entry("ID_CameraView")->enabled);
    EXPECT_TRUE(Entry("ID_EntireFrame")->enabled);

    // Only this flag changes between the two menus, so it alone accounts for the camera entries
    // going grey.
    engineOffline = true;
    window->cmdWindow_Click();
    EXPECT_FALSE(Entry("ID_CameraView")->enabled);
    EXPECT_FALSE(Entry("ID_EntireFrame")->enabled);
    EXPECT_TRUE(Entry("ID_BoardGraphic")->enabled);
}

TEST_F(Selectors, TheConfigurationSelectorKeepsTheZoomWhileTheLaserPageIsOpen)
{
    window->cmdWindowConfig_Click();
    EXPECT_EQ(engine.CountOf("IDisplay::Zoom"), 1);
    Form laserPage("frmPrefLaser");
    laserPage.Load();
    window->cmdWindowConfig_Click();
    // Still 1: the first click, without the laser page, made the one zoom call and this click
    // added none.
    EXPECT_EQ(engine.CountOf("IDisplay::Zoom"), 1);
    laserPage.Unload(UnloadMode::Code);
}

TEST_F(Selectors, NoBoardTreeWhileAHeightCalibrationRuns)
{
    engine.Returns("ICalibration::IsHeightCalibrationActive", {OutBool("Active", true)});
    window->cmdView_Click();
    EXPECT_FALSE(Entry("ID_BoardTree")->enabled);
    // Replaces the earlier scripted answer, which shows that the state is asked for again at each
    // click.
    engine.Returns("ICalibration::IsHeightCalibrationActive", {OutBool("Active", false)});
    window->cmdView_Click();
    EXPECT_TRUE(Entry("ID_BoardTree")->enabled);
}

TEST_F(Selectors, AChoiceRunsItsCommandAndMarksItsOption)
{
    services.popups.Choose(QStringLiteral("ID_BoardGraphic"));
    window->cmdWindow_Click();
    EXPECT_EQ(engine.CountOf("IDisplay::DrawBoardLayout"), 1);
    EXPECT_EQ(displayViewMode, 1);
    EXPECT_TRUE(Entry("ID_CameraView")->enabled);
    // The earlier menu was built before its command ran, so a second one is needed to see the mark
    // follow displayViewMode.
    window->cmdWindow_Click();
    EXPECT_TRUE(Entry("ID_BoardGraphic")->checked);
    EXPECT_FALSE(Entry("ID_CameraView")->checked);
}

} // namespace
