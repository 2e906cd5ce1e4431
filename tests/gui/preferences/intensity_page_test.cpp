// The intensity page in the test preference window over the fake engine,
// on the scripted clock: the application cycle on the Mode button, one
// SetLedRing per click of a head and none while the page sets the boxes,
// the light map's change asked about once per save, the grid's measures in
// the title, the developer's editor command, and leaving the page.

#include "GuiTest.h"
#include "PreferenceTestHost.h"

#include "gui/preferences/intensity/frmPrefIntensity.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/frmLightingController.h"

#include <QProcess>
#include <QTest>

using namespace gui;

namespace
{

// The order matters: the fake engine picks a name with application % 4, so counts 0 to 3 give Pre
// to Wave and a count of 4 gives Pre again.
const QStringList kApplications{"Pre", "Paste", "Post", "Wave"};

// The fake engine's lighting lives in two fields of this fixture, application and ledStatus. The
// handlers set in SetUp read them through this at the moment of each call, so a test that changes
// a field sees the change at the page's next status query, not before.
class IntensityPage : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        // dataFolder and the folder made on the next line must name the same place, because
        // TouchLightMap writes the map through OnDriveC while the page is given only dataFolder.
        dataFolder = QStringLiteral("c:\\zqx\\data\\");
        std::filesystem::create_directories(OnDriveC("zqx/data"));
        // The value the page has to give back when it is left; the leaving test expects exactly
        // this 2 in SetApplicationMode.
        applicationMode = 2;
        // The engine's lighting: the application steps on each toggle.
        engine.AnswersBy("ICalibration::ToggleApplicationMode",
                         [this](kyv::bus::recording::RecordedCall&) { ++application; });
        engine.AnswersBy("ICalibration::GetLightingStatus",
                         [this](kyv::bus::recording::RecordedCall& call)
                         {
                             // application only ever grows, so the remainder is taken here and not
                             // in the toggle handler.
                             call.SetOutput("application", kyv::com::Variant::I4(application % 4));
                             call.SetOutput("applicationName",
                                            kyv::com::Variant(kyv::com::Bstr(
                                                kApplications[application % 4].toStdString())));
                             call.SetOutput("submodeName", kyv::com::Variant("Second"));
                             call.SetOutput("ledStatus", kyv::com::Variant(
                                                             kyv::com::SafeArray::OfI4(ledStatus)));
                         });
        host.nodeText = QStringLiteral("Intensity");
    }

    // Each call builds a new page and overwrites the page pointer. A test that unloads a page must
    // take the reference from a new call and not keep using the old one.
    frmPrefIntensity& ShowPage()
    {
        page = new frmPrefIntensity(host);
        host.ShowPage(page);
        return *page;
    }

    // The head numbers in the order they were sent since the last ClearCalls, so one comparison
    // checks the number of calls and their inputs together. An empty result means that nothing was
    // sent.
    std::vector<int> SentRings() const
    {
        std::vector<int> rings;
        for (const auto& call : engine.CallsOf("ICalibration::SetLedRing"))
            rings.push_back(call.Input("nLedRing")->GetI4());
        return rings;
    }

    // Counts over all boxes shown so far, so the tests compare running totals. The match on the
    // prompt keeps the warning shown at load out of the count.
    int ReloadQuestions() const
    {
        int count = 0;
        for (const auto& shown : services.dialogs.ShownBoxes())
            count += shown.standardBox && shown.prompt == TextOrEmpty(1138) ? 1 : 0;
        return count;
    }

    // Sets the file's modification time, creating the file if needed. A stated time makes two
    // saves differ surely, where two quick writes could get the same time. A failed ASSERT leaves
    // only this helper, so the test goes on after it.
    void TouchLightMap(const char* when)
    {
        const QString path = QString::fromStdString(OnDriveC("zqx/data/light_map.txt").string());
        ASSERT_EQ(QProcess::execute(QStringLiteral("touch"),
                                    {QStringLiteral("-d"), QString::fromLatin1(when), path}),
                  0);
    }

    // The number of toggles so far, not wrapped at four.
    int application = 0;
    // One entry per head, 1 for a ticked box. The page needs all seven: a shorter list is how a
    // test makes the initialisation fail.
    std::vector<std::int32_t> ledStatus{1, 0, 1, 0, 0, 1, 0};
    guitest::PreferenceTestHost host;
    frmPrefIntensity* page = nullptr;
};

// The state of each box, with the head's number as the index; the same number goes out in
// SetLedRing.
std::vector<bool> Checked(const frmPrefIntensity& page)
{
    std::vector<bool> checked;
    for (const CheckBox* box : page.chkLightHeads)
        checked.push_back(box->isChecked());
    return checked;
}

TEST_F(IntensityPage, LoadWarnsThenShowsTheEnginesLightingWithoutSendingIt)
{
    // Set against the expected result, so the false checked at the end can only come from loading
    // the page.
    emStopFullScreenAllowed = true;
    frmPrefIntensity& shown = ShowPage();
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    // The shared box shows the line break as one new line.
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
              TextOrEmpty(1336) + QStringLiteral("\n") + TextOrEmpty(1337));
    // The count is asserted first, since the next line takes element 0 of the list.
    ASSERT_EQ(engine.CountOf("IStage::EnableXYTable"), 1);
    EXPECT_EQ(engine.CallsOf("IStage::EnableXYTable")[0].Input("fEnableXYTable")->GetBool(),
              VARIANT_FALSE);
    EXPECT_EQ(shown.cmdMode->text(), QStringLiteral("Pre"));
    EXPECT_EQ(shown.cmdSubMode->text(), TextOrEmpty(1068));
    EXPECT_EQ(shown.chkLightHeads[2]->text(), TextOrEmpty(1076));
    // The default ledStatus 1, 0, 1, 0, 0, 1, 0 ticks heads 0, 2 and 5.
    EXPECT_EQ(Checked(shown), (std::vector<bool>{true, false, true, false, false, true, false}));
    EXPECT_TRUE(SentRings().empty());
    EXPECT_TRUE(intensityPageActive);
    EXPECT_FALSE(emStopFullScreenAllowed);
    EXPECT_FALSE(shown.IntensityTabInitialising());
}

TEST_F(IntensityPage, ModeFourTimesCyclesTheApplicationsBackToPre)
{
    frmPrefIntensity& shown = ShowPage();
    // The caption from the load is the first entry, so four clicks make five entries and the last
    // one shows the wrap to Pre.
    QStringList seen{shown.cmdMode->text()};
    for (int i = 0; i < 4; ++i)
    {
        // The engine's heads change with the application: the boxes follow
        // without sending anything.
        ledStatus = {i % 2, 1, 0, 1, 0, 0, 1};
        // Head 0 is ticked at load and then gets 0, 1, 0, 1 from i % 2. Its box has to change at
        // every click, so a page that kept its old boxes would fail in the first round.
        shown.cmdMode->click();
        seen << shown.cmdMode->text();
        EXPECT_EQ(shown.cmdSubMode->text(), TextOrEmpty(1068));
        EXPECT_EQ(Checked(shown)[0], i % 2 == 1);
    }
    EXPECT_EQ(seen, (QStringList{"Pre", "Paste", "Post", "Wave", "Pre"}));
    EXPECT_EQ(engine.CountOf("ICalibration::ToggleApplicationMode"), 4);
    EXPECT_TRUE(SentRings().empty());

    // The fake reports the same sub-mode name before and after, so the caption is expected to
    // stay; what shows the click is the one ToggleSubMode call.
    shown.cmdSubMode->click();
    EXPECT_EQ(engine.CountOf("ICalibration::ToggleSubMode"), 1);
    EXPECT_EQ(shown.cmdSubMode->text(), TextOrEmpty(1068));
}

TEST_F(IntensityPage, AClickOnAHeadSendsOneSetLedRingWithItsNumber)
{
    frmPrefIntensity& shown = ShowPage();
    // Heads 0 and 2 start ticked, 3 and 6 unticked, so both directions of a click are covered.
    for (int head : {0, 2, 3, 6})
    {
        SCOPED_TRACE(head);
        // Cleared in each round, so the list compared below holds this click's calls only.
        engine.ClearCalls();
        shown.chkLightHeads[static_cast<std::size_t>(head)]->click();
        EXPECT_EQ(SentRings(), std::vector<int>{head});
    }
}

TEST_F(IntensityPage, AFailedInitialisationKeepsTheHeadsQuietAndTheGridStopped)
{
    // A status without an entry for every head.
    ledStatus = {1, 0, 1};
    frmPrefIntensity& shown = ShowPage();
    // The flag stays set after the short status, and while it is set neither a click on a head nor
    // the timer reaches the engine.
    EXPECT_TRUE(shown.IntensityTabInitialising());
    shown.chkLightHeads[1]->click();
    EXPECT_TRUE(SentRings().empty());
    // The grid is measured once per 300 in the grid test, so 900 would have brought three
    // measurements.
    services.timers.Advance(900);
    EXPECT_EQ(engine.CountOf("ICalibration::GetLightIntensityValues"), 0);

    // With seven entries again, the Mode click reads the status anew and completes the
    // initialisation without the page being reloaded.
    ledStatus = {0, 0, 0, 0, 0, 0, 0};
    shown.cmdMode->click();
    EXPECT_FALSE(shown.IntensityTabInitialising());
    shown.chkLightHeads[1]->click();
    // Only the second click is in the list: the one made while the flag was set is dropped, not
    // sent later.
    EXPECT_EQ(SentRings(), std::vector<int>{1});
}

TEST_F(IntensityPage, ASavedLightMapIsAskedAboutOnceAtTheNextTick)
{
    // The map has to exist before the page loads, so that its first time is the known one and the
    // tick below finds no change.
    TouchLightMap("2026-01-01 10:00:00");
    ShowPage();
    services.timers.Advance(300);
    EXPECT_EQ(ReloadQuestions(), 0);

    TouchLightMap("2026-01-01 10:05:00");
    // The answer is set before the clock moves, because the question comes up inside Advance.
    services.dialogs.Answer(box::kNo);
    services.timers.Advance(300);
    ASSERT_EQ(ReloadQuestions(), 1);
    EXPECT_EQ(services.dialogs.ShownBoxes().back().title, TextOrEmpty(1139));
    EXPECT_EQ(services.dialogs.ShownBoxes().back().buttons, box::kYesNo | box::kQuestion);
    EXPECT_EQ(engine.CountOf("ICalibration::ReloadDigitalConfig"), 0);
    // No keeps the new time: the same save is not asked about again.
    services.timers.Advance(900);
    EXPECT_EQ(ReloadQuestions(), 1);

    TouchLightMap("2026-01-01 10:10:00");
    services.dialogs.Answer(box::kYes);
    services.timers.Advance(300);
    // The total includes the question answered with No; the single reload below belongs to the Yes
    // alone.
    EXPECT_EQ(ReloadQuestions(), 2);
    EXPECT_EQ(engine.CountOf("ICalibration::ReloadDigitalConfig"), 1);

    // A missing map is never a change.
    std::filesystem::remove(OnDriveC("zqx/data/light_map.txt"));
    services.timers.Advance(900);
    EXPECT_EQ(ReloadQuestions(), 2);
}

TEST_F(IntensityPage, TheGridsMeasuresGoToTheTitleOnlyFromAFullGrid)
{
    frmPrefIntensity& shown = ShowPage();
    // The grid is 13 by 13, so 169 values, each equal to its own index. A cell's grey level then
    // tells which value was drawn there.
    std::vector<std::int32_t> ramp(169);
    for (std::size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = static_cast<std::int32_t>(k);
    engine.Returns("ICalibration::GetLightIntensityValues",
                   {guitest::OutI4s("IntensityValues", ramp), guitest::OutI4("meanIntensity", 84),
                    guitest::OutI4("sigmaIntensity", 48), guitest::OutI4("rangeIntensity", 168)});
    services.timers.Advance(300);
    const QString measures = QStringLiteral("Mean: 84 Sigma: 48 Range: 168");
    EXPECT_EQ(shown.PicIntensity->toolTip(), measures);
    EXPECT_EQ(host.PanelTitle().Caption(), QStringLiteral("Intensity:    ") + measures);
    const QImage& image = shown.PicIntensity->Image();
    ASSERT_FALSE(image.isNull());
    // The point lies just inside column 6 and two pixels above the lower edge of row 6, counted
    // from 0. That middle cell has index 6 * 13 + 6 = 84, hence the grey of 84.
    EXPECT_EQ(image.pixelColor(6 * (image.width() / 13) + 1, 7 * (image.height() / 13) - 2),
              QColor(84, 84, 84));

    // image refers to the page's own picture and would follow any redraw, so the comparison needs
    // a separate copy.
    const QImage before = image.copy();
    // One value short of 169. The new mean of 9 must not reach the title either, although the
    // engine did deliver it.
    engine.Returns("ICalibration::GetLightIntensityValues",
                   {guitest::OutI4s("IntensityValues", std::vector<std::int32_t>(168, 9)),
                    guitest::OutI4("meanIntensity", 9)});
    services.timers.Advance(300);
    EXPECT_EQ(shown.PicIntensity->Image(), before);
    EXPECT_EQ(host.PanelTitle().Caption(), QStringLiteral("Intensity:    ") + measures);
    // Two calls show that the second grid was fetched and then dropped, not that the tick was
    // missed.
    EXPECT_EQ(engine.CountOf("ICalibration::GetLightIntensityValues"), 2);
}

TEST_F(IntensityPage, EditLightMapIsForDevelopersOnly)
{
    for (bool developer : {false, true})
    {
        SCOPED_TRACE(developer);
        // Set before the page is built, since the button's visibility is checked straight after
        // the load.
        developerMode = developer;
        frmPrefIntensity& shown = ShowPage();
        EXPECT_EQ(shown.cmdEditLightMap->isVisible(), developer);
        host.UnloadPage();
    }
    // The loop ends with developerMode true, so this page is a developer's.
    frmPrefIntensity& shown = ShowPage();
    shown.cmdEditLightMap->setVisible(true);
    shown.cmdEditLightMap->click();
    EXPECT_EQ(engine.CountOf("ICalibration::EditLightMap"), 1);
}

TEST_F(IntensityPage, ThePageSitsBelowTheTitlePanelAfterEveryResize)
{
    frmPrefIntensity& shown = ShowPage();
    const QRect title = host.PanelTitleTwips();
    // The sums are made in twips and converted once, as converting each part could round
    // differently. Top plus height is used because QRect::bottom() is one less than that.
    const QPoint expected(TwipsToPixels(title.left() + 75),
                          TwipsToPixels(title.top() + title.height() + 25));
    EXPECT_EQ(shown.pos(), expected);
    // Moved away first, so that only the resize can bring the page back. The width really has to
    // change, as Qt sends no resize event for an unchanged size.
    shown.move(0, 0);
    shown.resize(shown.width() + 15, shown.height());
    EXPECT_EQ(shown.pos(), expected);
}

TEST_F(IntensityPage, LeavingRestoresOnlyTheApplicationAndStopsTheGrid)
{
    frmPrefIntensity& shown = ShowPage();
    // Both buttons are used before leaving, so the engine's lighting differs from the state at
    // load.
    shown.cmdMode->click();
    shown.cmdSubMode->click();
    host.UnloadPage();
    ASSERT_EQ(engine.CountOf("IKT4::SetApplicationMode"), 1);
    EXPECT_EQ(engine.CallsOf("IKT4::SetApplicationMode")[0].Input("mode")->GetI4(), 2);
    // One of the three calls is from the load. The loop below checks that each of them switches
    // the table off, the last included.
    EXPECT_EQ(engine.CountOf("IStage::EnableXYTable"), 3);
    for (const auto& call : engine.CallsOf("IStage::EnableXYTable"))
        EXPECT_EQ(call.Input("fEnableXYTable")->GetBool(), VARIANT_FALSE);
    EXPECT_FALSE(intensityPageActive);
    EXPECT_TRUE(emStopFullScreenAllowed);
    // Counted after the page has gone; the 900 that follow would add three measurements if the
    // timer were still running.
    const int measured = engine.CountOf("ICalibration::GetLightIntensityValues");
    services.timers.Advance(900);
    EXPECT_EQ(engine.CountOf("ICalibration::GetLightIntensityValues"), measured);
}

} // namespace
