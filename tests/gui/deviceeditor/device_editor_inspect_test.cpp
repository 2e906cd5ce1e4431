// The editor's inspection commands on the fake engine: the wait for the
// inspect-all event, the joined runs handed to the reports, and Inspect.

#include "EditorFixture.h"

#include "../engineer/EngineerFixture.h"

#include "gui/deviceeditor/window/InspectAllRuns.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/links/InspectAllReport.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace gui;
using guitest::kOrdinaryType;
using guitest::OutI4;
using guitest::RecordedCall;

namespace
{

// Drives the editor's inspection commands against a fake engine and records what would reach the
// reports. A click starts a request, the scripted engine raises its end event, and the editor then
// fetches the lists and passes them through a report link that the fixture has replaced with this
// recorder. Single and repeated runs are kept apart, so a test can see which report was called and
// with what. The fixture needs the hidden engine window, since that window passes the end event on
// to the editor.
class RecordingReports final : public InspectAllReportLink
{
public:
    void ReportSingleInspect(const InspectAllLists& lists) override { single.push_back(lists); }
    void ReportMultiInspect(const InspectAllLists& lists, int runs,
                            const ProcessWidths& widths) override
    {
        multi.push_back(lists);
        // The parameter hides the member of the same name, so this-> is needed to store the count.
        this->runs = runs;
        tolerances = widths;
    }
    std::vector<InspectAllLists> single;
    std::vector<InspectAllLists> multi;
    int runs = 0;
    ProcessWidths tolerances;
};

// Wraps the numbers as an array of 32-bit integers in a variant, the form in which the result
// lists carry their numbers.
kyv::com::Variant Longs(const std::vector<std::int32_t>& values)
{
    return kyv::com::Variant(kyv::com::SafeArray::OfI4(values));
}

// A run's lists of n locations "R1".."Rn" of the type, heights base+i.
std::vector<RecordedCall::Value> RunLists(int count, int base)
{
    QStringList refDes, types, errors;
    std::vector<std::int32_t> heights, numbers;
    for (int i = 1; i <= count; ++i)
    {
        refDes << QStringLiteral("R%1").arg(i);
        types << QString::fromLatin1(kOrdinaryType);
        errors << QStringLiteral("OK.");
        // The base marks the run: base 100 gives 101, 102, 103 and base 200 gives 201, 202, so the
        // joined heights show which run each entry came from. The other number lists simply count
        // from 1.
        heights.push_back(base + i);
        numbers.push_back(i);
    }
    // The position matters as well as the name: a later test replaces entry 2, the heights, to
    // make the lists unequal.
    return {{"RefDes", guitest::TextList(refDes)},
            {"deviceType", guitest::TextList(types)},
            {"Height", Longs(heights)},
            {"Area", Longs(numbers)},
            {"Volume", Longs(numbers)},
            {"Xoffset", Longs(numbers)},
            {"Yoffset", Longs(numbers)},
            {"Errors", guitest::TextList(errors)}};
}

class EditorInspect : public guitest::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The engine window hands the inspect-all event to the editor.
        StartHiddenWindow();
        // Puts the recorder in place of the real reports for the length of one test.
        seam_ = SeamOf<InspectAllReportLink>().Install(reports);
    }
    void TearDown() override
    {
        // The link is taken back before the base fixture is torn down, so nothing can reach the
        // recorder during that teardown.
        seam_.Uninstall();
        EditorTest::TearDown();
    }
    // Each start answers request id 7 and the engine's event with `status`
    // follows, queued as from the bus.
    void StartsAndEndsWith(int status)
    {
        // This answer stays in force for every start, so one call serves all three runs of a
        // repeatability click. The event is raised as the action that goes with the start, with
        // the status the test chose.
        engine.On("IKT4::StartInspectAllOfDeviceType",
                  {S_OK,
                   {OutI4("requestId", 7)},
                   [this, status](const RecordedCall&) { engine.Events().EvInspectAll(status); },
                   {}});
    }

    RecordingReports reports;
    SeamInstallation seam_;
};

TEST_F(EditorInspect, OneRunReportsItsListsThreeRunsJoinedWithoutStaleEntries)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    StartsAndEndsWith(0);
    // Used up by one fetch, unlike an answer set with On, so each run can be given lists of its
    // own.
    engine.Once("IKT4::GetInspectAllResults", {S_OK, RunLists(3, 100), {}, {}});
    window.suiButtonsPanel->Click("cmdSingleInspectAll");
    ASSERT_EQ(reports.single.size(), 1u);
    EXPECT_EQ(reports.single[0].RefDes, (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(reports.single[0].Height, (QList<std::int32_t>{101, 102, 103}));
    // The click returns only when the run is over, so the running flag is already down and the
    // window, checked below, is enabled again.
    EXPECT_FALSE(window.fInspectAllRunning);
    EXPECT_EQ(engineerPanelContent, 4);
    EXPECT_TRUE(window.isEnabled());
    const auto mode = engine.CallsOf("IKT4::SetInspectionMode");
    // The inspection mode is set once for the run.
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(
        guitest::InputText(engine.CallsOf("IKT4::StartInspectAllOfDeviceType")[0], "deviceType"),
        QString::fromLatin1(kOrdinaryType));

    // Three runs, the second with fewer records: the joined lists hold
    // 3 + 2 + 3 entries in run order and nothing else.
    engine.Once("IKT4::GetInspectAllResults", {S_OK, RunLists(3, 100), {}, {}});
    // The second run is shorter on purpose. If its lists were laid over those of the first run, a
    // third entry from before would show up between 202 and 301.
    engine.Once("IKT4::GetInspectAllResults", {S_OK, RunLists(2, 200), {}, {}});
    engine.Once("IKT4::GetInspectAllResults", {S_OK, RunLists(3, 300), {}, {}});
    window.suiButtonsPanel->Click("cmdRepeatability");
    ASSERT_EQ(reports.multi.size(), 1u);
    EXPECT_EQ(reports.runs, 3);
    // Three heights, then two, then three, in the order of the runs; the error texts must come to
    // the same eight entries.
    EXPECT_EQ(reports.multi[0].Height,
              (QList<std::int32_t>{101, 102, 103, 201, 202, 301, 302, 303}));
    EXPECT_EQ(reports.multi[0].Errors.size(), 8);
    // The widths of the type's limits, found by name.
    EXPECT_EQ(reports.tolerances.height, 100);
    EXPECT_EQ(reports.tolerances.area, 100);
    EXPECT_EQ(reports.tolerances.xOffset, 180);
    // Every list was asked empty, so the engine could not keep old entries.
    for (const RecordedCall& call : engine.CallsOf("IKT4::GetInspectAllResults"))
        EXPECT_EQ(call.Input("RefDes")->Type(), kyv::com::VT_EMPTY);
}

TEST_F(EditorInspect, RunsThatEndBadlyReportNothing)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    struct Case
    {
        const char* what;
        int status;
        int records;
        bool message;
    };
    // The first case has a bad status with three usable records, so the status alone must stop it.
    // The second ends well but has no records to report.
    const Case cases[] = {
        {"a failed run", 5, 3, false},
        {"a run without locations", 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartsAndEndsWith(c.status);
        engine.On("IKT4::GetInspectAllResults", {S_OK, RunLists(c.records, 0), {}, {}});
        services.dialogs.Clear();
        // Repeatability would make three runs, but the first bad one ends the series, hence the
        // single start checked below.
        window.suiButtonsPanel->Click("cmdRepeatability");
        EXPECT_TRUE(reports.multi.empty());
        EXPECT_EQ(engine.CountOf("IKT4::StartInspectAllOfDeviceType"), 1);
        EXPECT_TRUE(window.isEnabled());
        // Each case counts its own starts, so the record is emptied before the next one.
        engine.ClearCalls();
    }

    // Lists of unequal length: a message and no report.
    StartsAndEndsWith(0);
    std::vector<RecordedCall::Value> unequal = RunLists(3, 0);
    // Entry 2 is the height list. It now has two values where every other list has three, so the
    // records can no longer be matched up by index.
    unequal[2].value = Longs({1, 2});
    engine.On("IKT4::GetInspectAllResults", {S_OK, unequal, {}, {}});
    services.dialogs.Clear();
    window.suiButtonsPanel->Click("cmdSingleInspectAll");
    EXPECT_TRUE(reports.single.empty());
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains("do not fit"));

    // A refused start (id -1) ends the wait at once, with a message.
    engine.ClearCalls();
    // The answer carries no event, so an editor that waited for one here would wait in vain. It
    // has to recognise the id -1 itself, and does so without asking whether a request still runs.
    engine.On("IKT4::StartInspectAllOfDeviceType", {S_OK, {OutI4("requestId", -1)}, {}, {}});
    services.dialogs.Clear();
    window.suiButtonsPanel->Click("cmdSingleInspectAll");
    EXPECT_TRUE(reports.single.empty());
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains("did not start"));
    EXPECT_EQ(engine.CountOf("IKT4::IsAsychRequestRunning"), 0);

    // A request that ends without its event: the wait asks whether a
    // request still runs and ends when none does.
    engine.On("IKT4::StartInspectAllOfDeviceType", {S_OK, {OutI4("requestId", 9)}, {}, {}});
    // The start above is accepted with id 9 but raises no event. Only this answer tells the editor
    // that nothing is running any more.
    engine.Returns("IKT4::IsAsychRequestRunning", {guitest::OutBool("running", false)});
    services.dialogs.Clear();
    window.suiButtonsPanel->Click("cmdSingleInspectAll");
    EXPECT_TRUE(reports.single.empty());
    // How often the wait asks depends on timing, so only the lower bound is checked.
    EXPECT_GE(engine.CountOf("IKT4::IsAsychRequestRunning"), 1);
    // Without the end event there are no results to trust, so none are fetched. The user gets one
    // message and the running flag is cleared.
    EXPECT_EQ(engine.CountOf("IKT4::GetInspectAllResults"), 0);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_FALSE(window.fInspectAllRunning);
}

TEST_F(EditorInspect, ThePasteGlobalIsSentAsAnEmptyType)
{
    frmDeviceEditor& window = Open(guitest::kPasteGlobal);
    StartsAndEndsWith(0);
    engine.On("IKT4::GetInspectAllResults", {S_OK, RunLists(1, 0), {}, {}});
    window.suiButtonsPanel->Click("cmdSingleInspectAll");
    // The global's own name must not reach the engine as a device type; the start carries an empty
    // text in its place.
    EXPECT_EQ(
        guitest::InputText(engine.CallsOf("IKT4::StartInspectAllOfDeviceType")[0], "deviceType"),
        QString());
}

TEST_F(EditorInspect, InspectMovesBackFirstAndUsesTheSavedImagesInViewEight)
{
    engine.Returns("IDatabase::GetCurrentData",
                   {guitest::Out("name", "r7"), guitest::Out("partNumber", "p"),
                    guitest::Out("shape", "s"), guitest::Out("type", kOrdinaryType),
                    guitest::Out("machineFeeder", "")});
    frmDeviceEditor& window = Open(kOrdinaryType);
    struct Case
    {
        bool joggedAway;
        int viewMode;
    };
    // The two cases cover both conditions at once: away from the component in view mode 8, then in
    // place in view mode 0.
    for (const Case c : {Case{true, 8}, Case{false, 0}})
    {
        SCOPED_TRACE(c.viewMode);
        // Both are globals that the editor reads when the command runs, so they are set after
        // opening and before the key press.
        stagePannedAway = c.joggedAway;
        displayViewMode = c.viewMode;
        engine.ClearCalls();
        QTest::keyClick(window.suiPropertyList, Qt::Key_I, Qt::ControlModifier);
        // Keeps only the three calls whose order matters. Inspection must come last, since the
        // move back and the developer mode have to be in effect before it starts.
        std::vector<std::string> order;
        for (const std::string& name : engine.CallNames())
            if (name == "IDatabase::JogToComponent" || name == "IInspect::SetDeveloperMode" ||
                name == "IDatabase::InspectCurDevType")
                order.push_back(name);
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.back(), "IDatabase::InspectCurDevType");
        const bool jogged = std::any_of(order.begin(), order.end(),
                                        [](const std::string& n)
                                        { return n.find("JogToComponent") != std::string::npos; });
        EXPECT_EQ(jogged, c.joggedAway);
        const auto developer = engine.CallsOf("IInspect::SetDeveloperMode");
        // Developer mode is set once in view mode 8 and left alone in the other.
        EXPECT_EQ(developer.size(), c.viewMode == 8 ? 1u : 0u);
        // Holds in both cases: after a move back the stage no longer counts as panned away.
        EXPECT_FALSE(stagePannedAway);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isEnabled());
    }
    displayViewMode = 0;
}

TEST(InspectAllWidths, FoundByNameAndTakenFromTheFillWhenUnchanged)
{
    // The area limits stand with the upper one first, the height limits with the lower one first,
    // so the widths can only come out right if the limits are found by name.
    std::vector<AlgorithmParameter> properties(4);
    properties[0].name = QStringLiteral("Lower Height (um)");
    properties[1].name = QStringLiteral("Upper Height (um)");
    properties[2].name = QStringLiteral("Upper Area (%)");
    properties[3].name = QStringLiteral("Lower Area (%)");
    // An empty entry means the parameter was not edited, and its value is then taken from the
    // initial fill.
    std::vector<std::optional<QVariant>> values{std::nullopt, QVariant(40000), std::nullopt,
                                                QVariant(-40000)};
    std::vector<std::optional<QVariant>> initial{QVariant(-30000), QVariant(200), QVariant(4000),
                                                 QVariant(50)};
    // Height is the edited upper limit less the filled lower one, 40000 - (-30000) = 70000. Area
    // is the filled upper limit less the edited lower one, 4000 - (-40000) = 44000. The initial
    // 200 and 50 are overridden and play no part.
    const ProcessWidths widths = ProcessWidthsOf(properties, values, initial);
    EXPECT_EQ(widths.height, 70000); // beyond 16 bits, still reported
    EXPECT_EQ(widths.area, 44000);
    EXPECT_EQ(widths.volume, 0); // its limits are not there
}

} // namespace
