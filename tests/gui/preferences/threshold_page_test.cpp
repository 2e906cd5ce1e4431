// The threshold page on the fake engine: the device types with two or more
// locations are listed, the visit buttons start the engine's visit of the
// selected type and put the display into the threshold view, and the
// engineering window's press writes the threshold into the page's label
// while the page is loaded.

#include "../engineer/EngineerFixture.h" // engine lists and call inputs
#include "PreferencesFixture.h"

#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/preferences/threshold/frmPrefThreshold.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

using namespace gui;
using guitest::InputNumber;
using guitest::InputText;
using guitest::RecordedCall;

namespace
{

// Fixture for the threshold page. The fake engine offers three device types with one, two and
// three locations, enough to show where the list's limit lies. Tests open the page through the
// window's tree, as a user would, and read the list, the view mode and the recorded calls.
class ThresholdPage : public guitest::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        engineOffline = false;
        // "single" has one location, "pair" two, "many" three.
        engine.Returns("IDatabase::Find",
                       {guitest::OutTexts("results", {"single", "pair", "many"})});
        // The answer is worked out for each call from the type asked about: "pair" gives pair_1
        // and pair_2, while "single" gives only single_1 and so stays out of the list.
        engine.AnswersBy("IDatabase::GetAssociatedLocations",
                         [](RecordedCall& call)
                         {
                             const QString type = InputText(call, "descriptor");
                             const int count = type == "single" ? 1 : type == "pair" ? 2 : 3;
                             QStringList locations;
                             for (int i = 1; i <= count; ++i)
                                 locations << QStringLiteral("%1_%2").arg(type).arg(i);
                             call.SetOutput("locations", guitest::TextList(locations));
                         });
    }

    // Also used while the window is already open, to come back to the page from another one.
    frmPrefThreshold& OpenPage()
    {
        Open();
        ClickNode(QStringLiteral("Threshold"));
        return ShownPage<frmPrefThreshold>();
    }

    QStringList Listed(const frmPrefThreshold& page) const
    {
        QStringList names;
        for (int i = 0; i < page.suiThresholdAlgorithms->topLevelItemCount(); ++i)
            names << page.suiThresholdAlgorithms->topLevelItem(i)->text(0);
        return names;
    }

    // Each switch of the XY table in call order, 1 for on and 0 for off. The last entry tells how
    // the page left the table.
    std::vector<int> XYTableSwitches() const
    {
        std::vector<int> values;
        for (const RecordedCall& call : engine.CallsOf("IStage::EnableXYTable"))
            values.push_back(call.Input("fEnableXYTable")->GetBool() != VARIANT_FALSE);
        return values;
    }
};

TEST_F(ThresholdPage, ListsTheTypesWithTwoOrMoreLocationsAndBuildsTheListAtEachLoad)
{
    frmPrefThreshold& page = OpenPage();
    // Two locations are enough to be listed. The order is that of the engine's answer.
    EXPECT_EQ(Listed(page), (QStringList{"pair", "many"}));
    EXPECT_TRUE(thresholdListFilled);
    EXPECT_TRUE(page.lblThresholdValue->text().isEmpty());
    const auto find = engine.CallsOf("IDatabase::Find");
    ASSERT_EQ(find.size(), 1U);
    EXPECT_TRUE(InputText(find[0], "target").isEmpty());
    EXPECT_EQ(InputNumber(find[0], "Designator"), kyvDeviceType);
    EXPECT_EQ(InputNumber(find[0], "flags"), kyvNormal);
    for (const RecordedCall& call : engine.CallsOf("IDatabase::GetAssociatedLocations"))
    {
        EXPECT_EQ(InputNumber(call, "relatedTo"), kyvDeviceType);
        EXPECT_EQ(InputNumber(call, "TrainedStatus"), kyvAll);
    }
    // Whatever happened while the list was built, the last switch must leave the table on.
    EXPECT_EQ(XYTableSwitches().back(), 1);

    // Another page unloads it; coming back builds the list again.
    ClickNode(QStringLiteral("Interface"));
    EXPECT_FALSE(thresholdListFilled);
    // Clears the record but not the prepared answers, so the count of 1 below belongs to the
    // second load alone.
    engine.ClearCalls();
    frmPrefThreshold& again = OpenPage();
    EXPECT_EQ(Listed(again), (QStringList{"pair", "many"}));
    EXPECT_EQ(engine.CountOf("IDatabase::Find"), 1);
}

TEST_F(ThresholdPage, TheNodeIsOfferedOnlyOnline)
{
    Open();
    EXPECT_TRUE(TreeKeys().contains(QStringLiteral("Threshold")));
    // The window has to be unloaded and opened again, because the check is on the tree as built
    // under the new engineOffline value.
    window->Unload(UnloadMode::Code);
    engineOffline = true;
    Open();
    EXPECT_FALSE(TreeKeys().contains(QStringLiteral("Threshold")));
}

TEST_F(ThresholdPage, AFailingListEnablesTheTableShowsTheErrorAndKeepsTheFlagClear)
{
    engine.Fails("IDatabase::GetAssociatedLocations", E_FAIL);
    frmPrefThreshold& page = OpenPage();
    EXPECT_TRUE(Listed(page).isEmpty());
    EXPECT_FALSE(thresholdListFilled);
    // The failure comes in the middle of building the list, and the table must still end up
    // switched on, otherwise it would stay disabled after the error box.
    EXPECT_EQ(XYTableSwitches().back(), 1);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].standardBox);
    EXPECT_FALSE(services.dialogs.ShownBoxes()[0].prompt.isEmpty());
}

TEST_F(ThresholdPage, AVisitStartsTheSelectedTypeAndEveryVisitSetsTheThresholdView)
{
    struct Case
    {
        bool good;
        const char* selected; // nullptr: no entry selected
        const char* call;     // nullptr: no engine call
    };
    // Good and bad differ in the engine method called. Without a selection no engine call is made,
    // yet the view mode still changes and the label is still emptied.
    const Case cases[] = {
        {true, "pair", "IInspect::StartInspectAllBoard1AsGood"},
        {false, "many", "IInspect::StartInspectAllBoard2AsBad"},
        {true, nullptr, nullptr},
        {false, nullptr, nullptr},
    };
    frmPrefThreshold& page = OpenPage();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.good ? "good " : "bad ") + (c.selected ? c.selected : "none"));
        // The view mode and the label are given values the visit has to change, so that a pass
        // cannot rest on what an earlier row left behind.
        displayViewMode = 1;
        page.lblThresholdValue->setText(QStringLiteral("Threshold = 7"));
        // Clearing the selection leaves the tree's current item as it was. The rows without a
        // selection come after "many" was chosen, so they show that the page goes by the selection
        // and not by the current item.
        page.suiThresholdAlgorithms->clearSelection();
        if (c.selected)
            page.suiThresholdAlgorithms->setCurrentItem(page.suiThresholdAlgorithms->findItems(
                QString::fromLatin1(c.selected), Qt::MatchExactly)[0]);
        // Selecting an entry comes before this line, so only calls caused by the button are
        // counted.
        engine.ClearCalls();
        (c.good ? page.cmdViewGoodDevice : page.cmdViewBadDevice)->click();

        EXPECT_EQ(displayViewMode, frmPrefThreshold::kThresholdViewMode);
        EXPECT_TRUE(page.lblThresholdValue->text().isEmpty());
        if (c.call)
        {
            const auto calls = engine.CallsOf(c.call);
            ASSERT_EQ(calls.size(), 1U);
            EXPECT_EQ(InputText(calls[0], "deviceType"), QString::fromLatin1(c.selected));
        }
        else
            EXPECT_TRUE(engine.CallNames().empty());
    }
}

// The view mode may change only after the engine has accepted the visit. The error is swallowed:
// no box is shown and the mode stays 1.
TEST_F(ThresholdPage, AFailingVisitEndsQuietlyWithoutChangingTheView)
{
    engine.Fails("IInspect::StartInspectAllBoard2AsBad", E_FAIL);
    frmPrefThreshold& page = OpenPage();
    page.suiThresholdAlgorithms->setCurrentItem(page.suiThresholdAlgorithms->topLevelItem(0));
    displayViewMode = 1;
    page.cmdViewBadDevice->click();
    EXPECT_EQ(displayViewMode, 1);
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(ThresholdPage, TheDisplaysReadoutReachesTheLabelOnlyWhileThePageIsLoaded)
{
    frmPrefThreshold& page = OpenPage();
    ThresholdReadoutLink* readout = SeamOf<ThresholdReadoutLink>().Find();
    // The page itself is the installed link, so it has to be withdrawn when the page unloads, or
    // the engineering window would write into a page that is gone.
    ASSERT_EQ(readout, &page);
    // The caller supplies the whole text, prefix included, and the page shows it unchanged: text
    // 1182 is "Threshold = ", which with 42 gives "Threshold = 42".
    readout->ShowThresholdText(TextOrEmpty(1182) + QStringLiteral("42"));
    EXPECT_EQ(page.lblThresholdValue->text(), QStringLiteral("Threshold = 42"));
    ClickNode(QStringLiteral("Interface"));
    EXPECT_EQ(SeamOf<ThresholdReadoutLink>().Find(), nullptr);
}

} // namespace
