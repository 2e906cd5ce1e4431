// The hidden window's engine event handlers against the fake engine, checked
// on the recording main windows, the hidden window's own controls and the
// fake's call log.

#include "EngineEventsFixture.h"

#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmProgressBar.h"
#include "gui/startup/windows/frmSplash.h"
#include "gui/startup/windows/frmSystemError.h"

#include <QStringList>

using namespace gui;
using guitest::EngineEvents;
using guitest::OutI4;

namespace
{

// The emergency-stop dialog as the operator feature will install it.
class EmStopDialogFake final : public EmStopDialogLink
{
public:
    bool IsLoaded() const override { return loaded; }
    void SetFullScreen() override { calls.append(QStringLiteral("SetFullScreen")); }
    void ShowModeless() override
    {
        loaded = true;
        calls.append(QStringLiteral("Show"));
    }
    void SetCause(int cause) override { calls.append(QStringLiteral("SetCause(%1)").arg(cause)); }
    void Close() override
    {
        loaded = false;
        calls.append(QStringLiteral("Close"));
    }
    // ShowModeless sets this flag and Close clears it. The test also clears it directly, which
    // imitates a dialog that has gone away without a Close call from the handler.
    bool loaded = false;
    // Holds the calls in the order they arrive. IsLoaded is left out, so a handler may ask for the
    // state as often as it likes without changing the list the test compares.
    QStringList calls;
};

// A window of a later feature that the handlers only open and close.
template <class Link> class LaterWindowFake final : public Link
{
public:
    bool IsLoaded() const override { return shown; }
    void ShowModeless(Form*) override { shown = true; }
    void Close() override { shown = false; }
    // One flag serves both sides: the handlers read it through IsLoaded, and the tests read it
    // directly to see whether the window was opened or closed.
    bool shown = false;
};

// Returns the rows from top to bottom, so comparing the result with a list checks the order of the
// failures as well as their texts.
QStringList FailList(const frmTheKT4& window)
{
    QStringList lines;
    for (int i = 0; i < window.lstFail->count(); ++i)
        lines.append(window.lstFail->item(i)->text());
    return lines;
}

} // namespace

// Sends one state after another through the engine's event source and delivers each before
// looking, because the next state would overwrite the caption and the two globals.
TEST_F(EngineEvents, StateChangeShowsTheStateTextAndReachesTheMainWindow)
{
    struct Case
    {
        int state;
        int cause;
        const char* text;
    };
    // State 2 is the one tried with several causes: 32 turns its text into the fiducial one, while
    // 16 and 0 give the general error. States 128 and 4 have no text of their own and fall back to
    // "Unknown". The leading space in the first text is part of the comparison.
    const Case cases[] = {{1, 0, " Waiting For Board"}, {2, 16, "Error On Board"},
                          {2, 0, "Error On Board"},     {2, 32, "Fiducial Failure"},
                          {16, 0, "Machine In Use"},    {64, 0, "Pass Through"},
                          {128, 0, "Unknown"},          {4, 0, "Unknown"}};
    // Level 2 puts the engineer window in place and level 1 the operator window; the notices of
    // the handlers go to whichever is active.
    MainWindow(2);
    for (const Case& c : cases)
    {
        engine.Events().EvStateChange(static_cast<::SystemState>(c.state),
                                      static_cast<::Alarm>(c.cause));
        Deliver();
        EXPECT_EQ(kt4->lblKT4State->Caption(), QString::fromLatin1(c.text)) << c.state;
        // The raw numbers are stored even when the caption is "Unknown", so code that reads these
        // globals still sees state 128 or 4.
        EXPECT_EQ(systemState, c.state);
        EXPECT_EQ(systemCause, c.cause);
        // Only the newest call is compared, as the list keeps growing over the cases.
        EXPECT_EQ(engineerWindow.calls.back(),
                  QStringLiteral("ProcessStateChange(%1,%2)").arg(c.state).arg(c.cause));
    }
    EXPECT_TRUE(operatorWindow.calls.isEmpty());
}

// The same event is sent at both levels with one row already in the list. With operatorLevel false
// the row goes and the count is 0; with true it stays and the count is 1.
TEST_F(EngineEvents, WaitingForBoardEmptiesTheFailListOnlyAtEngineerLevel)
{
    for (bool operatorLevel : {false, true})
    {
        operatorLevelActive = operatorLevel;
        kt4->lstFail->clear();
        kt4->lstFail->addItem(QStringLiteral("R1\t<Height"));
        engine.Events().EvStateChange(kyvWaitingForBoard, kyvNoAlarm);
        Deliver();
        EXPECT_EQ(kt4->lstFail->count(), operatorLevel ? 1 : 0);
    }
}

// The stops work as a toggle: the first one shows the dialog and sets emStopDialogShown, the
// second clears the flag and closes the dialog if it is still loaded. The second pass covers a
// dialog that was dismissed in between.
TEST_F(EngineEvents, TwoEmergencyStopsShowTheDialogAndCloseIt)
{
    EmStopDialogFake dialog;
    // Declared after the dialog, so it is destroyed before it and the dialog outlives its
    // installation.
    const auto installed = SeamOf<EmStopDialogLink>().Install(dialog);
    for (bool okayPressedBetween : {false, true})
    {
        dialog.calls.clear();
        // Full screen is allowed in the first pass only, which is why SetFullScreen appears in
        // just one of the expected lists. It has to come before Show.
        emStopFullScreenAllowed = !okayPressedBetween;
        engine.EmergencyStop(4);
        Deliver();
        EXPECT_TRUE(emStopDialogShown);
        if (okayPressedBetween)
            dialog.loaded = false; // its Okay button unloaded it
        // Cause 5 appears in neither expected list: a stop that ends the display does not pass its
        // cause on.
        engine.EmergencyStop(5);
        Deliver();
        EXPECT_FALSE(emStopDialogShown);
        EXPECT_FALSE(dialog.loaded);
        // With the dialog already unloaded there must be no Close, yet the flag checked above
        // still has to drop, or the next stop would be taken for a closing one.
        const QStringList expected =
            okayPressedBetween
                ? QStringList{QStringLiteral("Show"), QStringLiteral("SetCause(4)")}
                : QStringList{QStringLiteral("SetFullScreen"), QStringLiteral("Show"),
                              QStringLiteral("SetCause(4)"), QStringLiteral("Close")};
        EXPECT_EQ(dialog.calls, expected);
    }
}

// The failures arrive while the state is 1, waiting for a board. The handler has to leave before
// any work: no row, no count, and not even a request for the error names.
TEST_F(EngineEvents, ComponentFailDoesNothingUnlessTheMachineIsInUse)
{
    MainWindow(2);
    ScriptErrorNames(guitest::EngineErrorNames());
    engine.Events().EvStateChange(kyvWaitingForBoard, kyvNoAlarm);
    engine.ComponentFailBurst(2);
    Deliver();
    EXPECT_EQ(kt4->lstFail->count(), 0);
    EXPECT_EQ(failedComponentCount, 0);
    EXPECT_EQ(engine.CountOf("IDisplay::GetErrorStrings"), 0);
}

// With grouping switched off, each failure gets a row in the fail list and a tree node keyed by
// its location, and the root node's text carries the total. All five failures share part number
// P1, which plays no part in the keys here.
TEST_F(EngineEvents, ComponentFailListsFailuresAndTreeNodesByLocation)
{
    MainWindow(2);
    ScriptErrorNames(guitest::EngineErrorNames());
    // 0 selects nodes by location; the tests with 1 get nodes grouped by part number.
    engine.Returns("ICalibration::GetDisplayByPartNumberStatus", {OutI4("DisplayByPartNumber", 0)});
    engine.Events().EvStateChange(kyvMachineInUse, kyvNoAlarm);
    struct Failure
    {
        int errors;
        const char* location;
        const char* line;
    };
    // The error value is a set of bits, and the names are joined from the higher bit down: 17 is
    // 16 + 1 and gives ">Area " followed by "<Area ". No bits gives "OK ". Bits 8 and 4096 have no
    // name, so the row reads "Unknown", without a trailing space.
    const Failure failures[] = {{64, "R1", "R1\t<Height "},
                                {17, "R2", "R2\t>Area <Area "},
                                {0, "R3", "R3\tOK "},
                                {8, "R4", "R4\tUnknown"},
                                {4096, "R5", "R5\tUnknown"}};
    QStringList expected;
    for (const Failure& f : failures)
    {
        engine.Events().EvComponentFail(static_cast<::Errors>(f.errors), kyv::com::Bstr(f.location),
                                        kyv::com::Bstr("P1"));
        expected.append(QString::fromLatin1(f.line));
    }
    Deliver();
    // All five events were queued before the one delivery, so this also shows that they are
    // handled in the order sent.
    EXPECT_EQ(FailList(*kt4), expected);
    TreeModel& tree = engineerWindow.tree;
    EXPECT_EQ(tree.Item(QStringLiteral("R1")).Text(), QStringLiteral("R1\t<Height "));
    EXPECT_EQ(tree.Item(QStringLiteral("R1")).Image(), 4);
    EXPECT_EQ(tree.Item(QStringLiteral("Failed Components")).Text(),
              QStringLiteral("Failed:\t(5)"));
    // R3 counts too, although its error value is 0 and its row says OK: the total is of events
    // with a new location, not of error bits.
    EXPECT_EQ(failedComponentCount, 5);

    // A second failure of one location: listed, but the handler ends at the
    // tree node, before the count.
    engine.Events().EvComponentFail(kyvLOW_VOLUME, kyv::com::Bstr("R1"), kyv::com::Bstr("P1"));
    Deliver();
    EXPECT_EQ(kt4->lstFail->count(), 6);
    EXPECT_EQ(tree.Item(QStringLiteral("Failed Components")).Text(),
              QStringLiteral("Failed:\t(5)"));
    EXPECT_EQ(failedComponentCount, 5);
}

// With grouping on, the part number becomes the key of a group node and the locations go below it.
// The group's text carries its own count, so three failures of P1 read "(3)  P1".
TEST_F(EngineEvents, ComponentFailGroupsByPartNumber)
{
    MainWindow(2);
    ScriptErrorNames(guitest::EngineErrorNames());
    engine.Returns("ICalibration::GetDisplayByPartNumberStatus", {OutI4("DisplayByPartNumber", 1)});
    engine.Events().EvStateChange(kyvMachineInUse, kyvNoAlarm);
    for (const char* location : {"R1", "R2", "R3"})
        engine.Events().EvComponentFail(kyvLOW_HEIGHT, kyv::com::Bstr(location),
                                        kyv::com::Bstr("P1"));
    engine.Events().EvComponentFail(kyvLOW_HEIGHT, kyv::com::Bstr("R9"), kyv::com::Bstr("P2"));
    Deliver();
    TreeModel& tree = engineerWindow.tree;
    TreeNode& group = tree.Item(QStringLiteral("P1"));
    EXPECT_EQ(group.Text(), QStringLiteral("(3)  P1"));
    EXPECT_EQ(group.Children(), 3);
    EXPECT_EQ(tree.Item(QStringLiteral("P2")).Text(), QStringLiteral("(1)  P2"));
    // The root sums the failures over the groups, 3 + 1 = 4, and does not count the two groups
    // themselves.
    EXPECT_EQ(tree.Item(QStringLiteral("Failed Components")).Text(),
              QStringLiteral("Failed:\t(4)"));
    EXPECT_EQ(failedComponentCount, 4);
    // The grouping setting is asked for again with each failure, so a change takes effect from the
    // next event on.
    EXPECT_EQ(engine.CountOf("ICalibration::GetDisplayByPartNumberStatus"), 4);
}

// Two rows are put in the fail list by hand first. After the first pass the list holds more rows
// than the tree has failures, and the root's text must still say 2.
TEST_F(EngineEvents, TheFailedCountIsOfTheListedFailuresNotOfTheFailList)
{
    MainWindow(2);
    ScriptErrorNames(guitest::EngineErrorNames());
    engine.Events().EvStateChange(kyvMachineInUse, kyvNoAlarm);
    Deliver();
    // The engineering window's own fill of a held board puts its failures in
    // the fail list as well.
    for (const char* filled : {"R1", "R2"})
        kt4->lstFail->addItem(QString::fromLatin1(filled));
    TreeModel& tree = engineerWindow.tree;
    // Plain nodes come first on purpose: the second pass then has to leave them out of its total.
    for (const int byPartNumber : {0, 1})
    {
        SCOPED_TRACE(byPartNumber);
        engine.Returns("ICalibration::GetDisplayByPartNumberStatus",
                       {OutI4("DisplayByPartNumber", byPartNumber)});
        // The prefix keeps the keys of the two passes apart, PR1 against GR1. A repeated location
        // would end the handler at its existing tree node, before the count is written.
        const std::string prefix = byPartNumber ? "G" : "P";
        for (const char* location : {"R1", "R2"})
            engine.Events().EvComponentFail(kyvLOW_HEIGHT, kyv::com::Bstr(prefix + location),
                                            kyv::com::Bstr("P1"));
        Deliver();
        // Plain: the root's two locations; by part number: the two below the
        // group (the plain ones before are no group's).
        EXPECT_EQ(tree.Item(QStringLiteral("Failed Components")).Text(),
                  QStringLiteral("Failed:\t(2)"));
    }
}

// Guards the lookup against an error bit that lies beyond the end of the name list the engine
// returned.
TEST_F(EngineEvents, AShortErrorNameListStillListsTheFailure)
{
    MainWindow(1);
    // Only "no error" and bit 1 have names here. For 1 | 64 the named bit alone is written and 64
    // is dropped; the second failure has no named bit at all and becomes "Unknown". Both are still
    // counted.
    ScriptErrorNames({QStringLiteral("OK "), QStringLiteral("<Area ")});
    engine.Events().EvStateChange(kyvMachineInUse, kyvNoAlarm);
    engine.Events().EvComponentFail(static_cast<::Errors>(1 | 64), kyv::com::Bstr("R1"),
                                    kyv::com::Bstr("P1"));
    engine.Events().EvComponentFail(kyvLOW_HEIGHT, kyv::com::Bstr("R2"), kyv::com::Bstr("P1"));
    Deliver();
    EXPECT_EQ(FailList(*kt4),
              (QStringList{QStringLiteral("R1\t<Area "), QStringLiteral("R2\tUnknown")}));
    EXPECT_EQ(failedComponentCount, 2);
}

// The arguments are the value, the total and the number of the text. A nonzero text number
// addresses the separate progress window; the next test covers 0, which goes to the main window.
TEST_F(EngineEvents, ProgressWindowOpensAndClosesOnTheProgressEvents)
{
    // A total of 0 opens nothing.
    engine.Events().EvProgress(0, 0, 1725);
    Deliver();
    EXPECT_EQ(LoadedInstance<frmProgressBar>(), nullptr);

    engine.Events().EvProgress(0, 4, 1891);
    Deliver();
    frmProgressBar* window = LoadedInstance<frmProgressBar>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->updateProgressText->text(), QStringLiteral("Loading CAD File..."));
    EXPECT_EQ(window->progressBar->maximum(), 4);
    EXPECT_EQ(window->progressFrame->title(), QStringLiteral(" Progress "));
    // The window is already open, so this event only moves the bar; the pointer taken above stays
    // in use.
    engine.Events().EvProgress(3, 4, 1891);
    Deliver();
    EXPECT_EQ(window->progressBar->value(), 3);
    // A value equal to its total closes the window, even though this total is not the 4 it was
    // opened with. The pointer must not be used after this delivery.
    engine.Events().EvProgress(10, 10, 1891);
    Deliver();
    EXPECT_EQ(LoadedInstance<frmProgressBar>(), nullptr);

    // Nothing opens while the splash is loaded.
    FormInstance<frmSplash>();
    engine.Events().EvProgress(0, 4, 1725);
    Deliver();
    EXPECT_EQ(LoadedInstance<frmProgressBar>(), nullptr);
}

// The width is value * 3000 / total: 5 of 10 gives 1500 and 1 of 3 gives 1000. The product for
// 1000000 is 3000000000, above the 32-bit limit of 2147483647.
TEST_F(EngineEvents, OperationProgressSetsTheMainWindowsBar)
{
    MainWindow(1);
    engine.Events().EvProgress(5, 10, 0);
    engine.Events().EvProgress(1, 3, 0);
    engine.Events().EvProgress(1, 0, 0);       // no total: unchanged
    engine.Events().EvProgress(1000000, 2, 0); // product beyond 32 bits: unchanged
    Deliver();
    EXPECT_EQ(operatorWindow.calls, (QStringList{QStringLiteral("SetProgressWidth(1500)"),
                                                 QStringLiteral("SetProgressWidth(1000)")}));
    // While this flag is set the bar is left alone, so the number of calls stays at 2.
    randRRunActive = true;
    engine.Events().EvProgress(2, 10, 0);
    Deliver();
    EXPECT_EQ(operatorWindow.calls.size(), 2);
}

TEST_F(EngineEvents, SystemErrorsShowTheirTexts)
{
    MainWindow(2);
    LaterWindowFake<SavedImageHaltLink> halt;
    const auto installed = SeamOf<SavedImageHaltLink>().Install(halt);
    // Indexed by the error code. The null entry keeps code 10 in its place, as code 9 opens the
    // halt window and shows no text.
    const char* texts[] = {"Fiducial position is outside Stage Limits",
                           "Warning: No View File, Remake CAD",
                           "Homing Error:  Pull the system off the Limits and restart",
                           "XY Table Error",
                           "No reply received from Host",
                           "Barcode Invalid.....Aborting Inspection",
                           "Barcode Invalid.....Remove Board",
                           "Couldn't locate Morvath.txt file",
                           "Error Tiling Board - press 'Abort' to stop tiling",
                           nullptr,
                           "Lighting Menu could not be loaded. No default configuration file "
                           "exists."};
    for (int code = 0; code <= 10; ++code)
    {
        engine.Events().EvSystemError(static_cast<::SystemError>(code));
        Deliver();
        frmSystemError* window = LoadedInstance<frmSystemError>();
        if (code == 9)
        {
            // This holds only because every earlier pass closed its window; one left open would be
            // found here.
            EXPECT_EQ(window, nullptr);
            EXPECT_TRUE(halt.shown);
            continue;
        }
        ASSERT_NE(window, nullptr) << code;
        EXPECT_EQ(window->LblCategory->text(), QStringLiteral("Inspection System"));
        EXPECT_EQ(window->LblErrorString->text(), QString::fromLatin1(texts[code])) << code;
        // The error window is owned by the active main window, which is the engineer's at level 2.
        EXPECT_EQ(window->parentWidget(), engineerWindow.window.data());
        if (code == 5)
        {
            // The fake clock is moved on, so nothing really waits. Code 6 has a similar barcode
            // text but does not close by itself and is unloaded below like the others.
            services.timers.Advance(2000); // the invalid barcode closes itself
            EXPECT_FALSE(window->IsLoaded());
        }
        else
            window->Unload();
        Deliver();
    }
}

// The nonzero counts are all different, so a count written to the wrong panel shows up as a wrong
// caption.
TEST_F(EngineEvents, ResultsSummaryWritesCaptionsThenBackgrounds)
{
    // Set before the event because the handler takes the panel colours from here: height, area,
    // volume, bridge, X and Y, in that order.
    errorColours = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    MainWindow(2);
    engine.Events().EvResultsSummary(9, 1, 2, 0, 0, 3, 4, 0, 5, 0, 0, 6, 7);
    Deliver();
    struct Expect
    {
        const char* panel;
        const char* caption;
        std::uint32_t colour;
    };
    // A count above zero takes the colour of its kind of error, and zero takes the button face
    // colour. FailedCount gets 255, which is none of the colours set above.
    const Expect expected[] = {{"FailedCount", "1", 255},
                               {"VolumeErrorMinCount", "2", 0x30},
                               {"VolumeErrorMaxCount", "0", kButtonFace},
                               {"AreaErrorMaxCount", "3", 0x20},
                               {"HeightErrorMinCount", "4", 0x10},
                               {"XErrorMinCount", "5", 0x50},
                               {"YErrorMaxCount", "6", 0x60},
                               {"BridgeErrorCount", "7", 0x40}};
    for (const Expect& e : expected)
    {
        EXPECT_EQ(engineerWindow.Panel(e.panel).Caption(), QString::fromLatin1(e.caption))
            << e.panel;
        EXPECT_EQ(engineerWindow.Panel(e.panel).BackColour(), e.colour) << e.panel;
    }
}

// A cycle time of -1 is shown as "NA" and not as a number; the inspection time has its own panel
// and is written either way.
TEST_F(EngineEvents, CycleTimeShowsNAForNoCycle)
{
    MainWindow(1);
    engine.Events().EvCycleTime(-1, VARIANT_FALSE, 12);
    Deliver();
    EXPECT_EQ(operatorWindow.Panel("CycleTime").Caption(), QStringLiteral("NA"));
    EXPECT_EQ(operatorWindow.Panel("InspectionTime").Caption(), QStringLiteral("12 secs"));
    engine.Events().EvCycleTime(7, VARIANT_TRUE, 3);
    Deliver();
    EXPECT_EQ(operatorWindow.Panel("CycleTime").Caption(), QStringLiteral("7 secs"));
}

TEST_F(EngineEvents, BoardReadyEnablesTheEngineerButtons)
{
    MainWindow(2);
    // Sent first so that the buttons are known to be disabled, and the enabling below is a real
    // change.
    engine.Events().EvBoardReadyForInsecption(VARIANT_FALSE);
    Deliver();
    EXPECT_FALSE(engineerWindow.Control("cmdInspect").isEnabled());
    EXPECT_FALSE(engineerWindow.Control("cmdRelease").isEnabled());
    engine.Events().EvBoardReadyForInsecption(VARIANT_TRUE);
    Deliver();
    EXPECT_TRUE(engineerWindow.Control("cmdInspect").isEnabled());
}

// The flag is what the board program procedures wait on, so a handler that failed to clear it
// would leave them waiting until their time bound.
TEST_F(EngineEvents, AsynchRequestClearsThePendingRequest)
{
    asyncRequestPending = true;
    engine.RequestEnded(7);
    Deliver();
    EXPECT_FALSE(asyncRequestPending);
}

// Only the kyvInner event moves the bar, and the main window takes the total before the value: 3
// of 6 becomes SetProgress(6,3). The event of kind 1 adds no call. The maintenance argument opens
// the window with 1 and closes it with 0.
TEST_F(EngineEvents, RandRProgressAndMaintenance)
{
    LaterWindowFake<MaintenanceWindowLink> maintenance;
    const auto installed = SeamOf<MaintenanceWindowLink>().Install(maintenance);
    TakeEngine();
    MainWindow(2);
    engine.Events().EvRandRProgress(kyvInner, 3, 6, 0.1, 0.2, 0.3, 4.0, 9);
    engine.Events().EvRandRProgress(static_cast<::RandREvent>(1), 5, 6, 0, 0, 0, 0, 0);
    engine.Events().EvPlcMaintanence(1);
    Deliver();
    EXPECT_EQ(engineerWindow.calls, QStringList{QStringLiteral("SetProgress(6,3)")});
    EXPECT_TRUE(engineerWindow.Window().windowTitle().startsWith(QStringLiteral("Engineer Level")));
    EXPECT_TRUE(maintenance.shown);
    engine.Events().EvPlcMaintanence(0);
    Deliver();
    EXPECT_FALSE(maintenance.shown);
}
