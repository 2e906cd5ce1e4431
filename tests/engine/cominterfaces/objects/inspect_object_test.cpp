// The IInspect object: its request table, the admission of its methods by
// state, the inspect-all training requests, and the production, training
// and result controls through the engine object.

#include "support/engine/InProcessEngine.h"

#include "Veskor/VeskorAdmission.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/DeveloperMode.h"
#include "engine/cominterfaces/inspect/CIInspect.h"
#include "engine/cominterfaces/inspect/ScanSaveCounts.h"
#include "engine/cominterfaces/links/InspectRoutinesLink.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/inspection/legacy/fiducials/FiducialInspectionFlags.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "platform/com/Conversions.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;
using kyv::results::ResultsModuleState;

// One bit stands for each state. The three states left out are the bits 4, 16 and 32, and 255 - 52
// = 203.
constexpr int kIdle = 203;  // every state but error in machine, in use and emergency stop
constexpr int kWaiting = 1; // waiting for a board only
constexpr int kAny = 255;

// One expected row of the request table. A kind of -1 means that the method must not be admitted
// at all; its other two fields are then not compared.
struct Admission
{
    const char* method;
    int kind;
    bool asynchronous;
    int mask;
};

// The 48 methods in interface order.
const std::vector<Admission>& RequestTable()
{
    // The order matters: row i is compared with the method name at index i, so a row in the wrong
    // place fails even if its values are right.
    static const std::vector<Admission> table = {
        {"ToggleInspectionDisplayType", kRequestShared, false, kAny},
        {"LoadNamedImage", kRequestSingle, false, kIdle},
        {"DisplayAllImages", kRequestSingle, true, kIdle},
        {"InspectMultipleDirectories", kRequestSingle, true, kIdle},
        {"TileImages", kRequestSingle, true, kIdle},
        {"DoCrawlTest", kRequestSingle, false, kIdle},
        {"SaveImageFrame", kRequestSingle, false, kIdle},
        {"DisplayImageInPsuedoColour", kRequestSingle, false, kIdle},
        {"AnimateComponentImages", kRequestSingle, false, kIdle},
        {"SetImageDirectory", kRequestSingle, false, kIdle},
        {"InspectImage", kRequestShared, false, kAny},
        {"DisplayImage", kRequestShared, false, kAny},
        {"GetImageDirectory", kRequestSingle, false, kIdle},
        {"GetSetTrainingMode", kRequestShared, false, kAny},
        {"GetParamsForMVC", kRequestShared, false, kAny},
        {"SetDeveloperMode", kRequestSingle, false, kIdle},
        {"GetPolarityValues", kRequestShared, false, kAny},
        {"StartInspectAllBoard1AsGood", kRequestSingle, true, kWaiting},
        {"StartInspectAllBoard2AsBad", kRequestSingle, true, kWaiting},
        {"GetThreshold", kRequestShared, false, kAny},
        {"VisitGoodOne", kRequestSingle, false, kIdle},
        {"VisitBadOne", kRequestSingle, false, kIdle},
        {"GetInspectionResultsForDisplay", kRequestShared, false, kAny},
        {"ResetInspectionResults", kRequestShared, false, kAny},
        {"GetBarcode", kRequestShared, false, kAny},
        {"GetBarcodeList", kRequestShared, false, kAny},
        {"GetRepFileNumber", kRequestShared, false, kAny},
        {"GetFailCount", kRequestShared, false, kAny},
        {"SetGoodBarcode", kRequestShared, false, kAny},
        {"SetLightTree", kRequestShared, false, kAny},
        {"GetCycleTime", kRequestShared, false, kAny},
        {"SetModeForKnownBadPanels", kRequestShared, false, kAny},
        {"LoadEPCPanelsFromHost", kRequestShared, false, kAny},
        {"UpdateEPCFile", -1, false, kAny}, // no admission
        {"GetInspectionStatus", kRequestShared, false, kAny},
        {"IsOffline", kRequestShared, false, kAny},
        {"SetScanSave", kRequestShared, false, kAny},
        {"IsScanSave", kRequestShared, false, kAny},
        {"DisplayHistogram", kRequestShared, false, kAny},
        {"InspectImages", kRequestShared, false, kAny},
        {"HasInspectedFids", kRequestShared, false, kAny},
        {"InBareBoardTraining", kRequestShared, false, kAny},
        {"SetInspectFidsOnceOnly", kRequestShared, false, kAny},
        {"GetInspectFidsOnceOnly", kRequestShared, false, kAny},
        {"SetInspectDefectPriority", kRequestShared, false, kAny},
        {"GetInspectDefectPriority", kRequestShared, false, kAny},
        {"GetAllDefectPriority", kRequestShared, false, kAny},
        {"SetAllDefectPriority", kRequestShared, false, kAny},
    };
    return table;
}

// An inspect-all routine that runs until the test lets it go, then ends
// as a stop request would end it.
struct HeldInspectAll : InspectRoutinesLink
{
    void InspectAllAsGood(const std::optional<std::string>& type) override { Hold(type); }
    void InspectAllAsBad(const std::optional<std::string>& type) override { Hold(type); }
    // Runs on the request's thread while the test watches from its own. The type and the state are
    // stored before running is set, because seenType is a plain string: the test may read it only
    // after it has seen the flag.
    void Hold(const std::optional<std::string>& type)
    {
        // A missing type gets a text of its own, so it cannot be mistaken for an empty one.
        seenType = type.value_or("<none>");
        stateDuring = TheControl()->SystemState().GetState();
        running = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        running = false;
        // Leaves through the exception, so running has to be cleared before it; nothing after this
        // line would be reached.
        throw CControl::WaitOutcome::Killed;
    }
    // A test that stops at a failed assertion leaves the routine held, so it is released here. The
    // wait, at most 2000 times 5 ms or about 10 seconds, gives the request's thread time to leave
    // Hold before the flags it reads are destroyed.
    ~HeldInspectAll() override
    {
        release = true;
        for (int i = 0; i < 2000 && TheControl()->IsAsynchRequestRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string seenType;
    std::atomic<int> stateDuring{0};
    std::atomic<bool> running{false};
    std::atomic<bool> release{false};
    // Declared last, so the routine is installed only when the flags above are initialised, and
    // this member is destroyed before them.
    LinkInstallation<InspectRoutinesLink> installed = install_inspect_routines_link(*this);
};

// Each test starts and ends waiting for a board, because the control and its state are shared with
// whatever runs next.
class InspectObject : public ::testing::Test
{
protected:
    InspectObject() { SetState(kStateWaitingForBoard); }
    ~InspectObject() override { SetState(kStateWaitingForBoard); }

    static void SetState(int state) { TheControl()->SystemState().SetState(state, 0); }
    static int State() { return TheControl()->SystemState().GetState(); }
    // Polls for at most about 10 seconds. A failed assertion in here returns only from this
    // function, so the calling test goes on with its next line.
    static void WaitForRequests()
    {
        for (int i = 0; i < 2000 && TheControl()->IsAsynchRequestRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(TheControl()->IsAsynchRequestRunning());
    }
    // Sets the counters directly, without inspecting boards. The tests below show that the board
    // counter runs one ahead of the boards reported: 8 is shown as 7, and 1 as none.
    static void SetCounters(int boards, int failed)
    {
        older_results_module().With(
            [&](ResultsModuleState& s)
            {
                s.counters.boardCount = boards;
                s.counters.failedBoards = failed;
            });
    }
    kyv::testing::InProcessEngine engine_;
};

TEST(InspectRequestTable, KindsAndStatesOfTheFortyEightMethods)
{
    using Ops = kyv::comobject::IInspectOperations;
    // Ends the test on a mismatch, because the loop indexes the table up to kMethodCount and would
    // read past a shorter one.
    ASSERT_EQ(RequestTable().size(), static_cast<std::size_t>(Ops::kMethodCount));
    for (int i = 0; i < Ops::kMethodCount; ++i)
    {
        const Admission& want = RequestTable()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(want.method);
        EXPECT_STREQ(Ops::kMethodNames[i], want.method);
        const kyv::bus::AdmissionRule* rule =
            kyv::bus::FindVeskorAdmission("IInspect", want.method);
        // Ends the whole test, not just this round, since the lines below read through the
        // pointer.
        ASSERT_NE(rule, nullptr);
        // For a method without admission the rule still exists but is marked as not admitted; its
        // kind, mode and states mean nothing and are skipped.
        if (want.kind < 0)
        {
            EXPECT_FALSE(rule->admitted);
            continue;
        }
        EXPECT_TRUE(rule->admitted);
        EXPECT_EQ(static_cast<int>(rule->kind), want.kind);
        EXPECT_EQ(rule->asynchronous, want.asynchronous);
        EXPECT_EQ(rule->stateMask, want.mask);
    }
}

// Without an inspection unit the four methods answer 0 and leave their output arguments alone. The
// caller's 7, 7 and true must survive, so a caller cannot take the 0 as proof that a value was
// read.
TEST(InspectWithoutUnit, DefectPriorityMethodsChangeNothing)
{
    // The precondition of this test: a unit left over from another test would make the checks
    // below meaningless.
    ASSERT_EQ(theInspectionUnit(), nullptr);
    CIInspect inspect(nullptr, engine_interface_services());
    std::vector<std::int32_t> values{7, 7};
    EXPECT_EQ(inspect.GetAllDefectPriority(&values), 0);
    EXPECT_EQ(values, (std::vector<std::int32_t>{7, 7}));
    bool apply = true;
    EXPECT_EQ(inspect.GetInspectDefectPriority(&apply), 0);
    EXPECT_TRUE(apply);
    EXPECT_EQ(inspect.SetAllDefectPriority({1, 2, 3}, true), 0);
    EXPECT_EQ(inspect.SetInspectDefectPriority(true), 0);
}

// On a board with local fiducials the count is kept for the whole board but given and reported per
// panel: with four panels, 2 is kept as 2 * 4 = 8 and 8 is reported as 8 / 4 = 2. Other boards,
// and no board at all, keep the number as given.
TEST(InspectScanSaveCounts, PerPanelOnLocalFiducialBoards)
{
    BoardInfo board;
    EXPECT_EQ(ScanSaveCountToKeep(2, &board), 2);
    EXPECT_EQ(ScanSaveCountToKeep(2, nullptr), 2);
    board.RealLocalFiducials = true;
    // A local-fiducial board without panels saves nothing.
    EXPECT_EQ(ScanSaveCountToKeep(2, &board), 0);
    // With no panels there is nothing to divide by, so there is no answer rather than 0.
    EXPECT_EQ(ScanSaveCountToReport(8, &board), std::nullopt);
    board.Panels.resize(4);
    EXPECT_EQ(ScanSaveCountToKeep(2, &board), 8);
    EXPECT_EQ(ScanSaveCountToReport(8, &board), 2);
    // Four times the largest 32-bit integer does not fit, so the product is held at the maximum
    // and does not wrap to a negative count.
    EXPECT_EQ(ScanSaveCountToKeep(INT32_MAX, &board), INT32_MAX);
}

TEST_F(InspectObject, IdleMethodsDoNothingWhileTheMachineIsInUseButAnyStateOnesRun)
{
    set_developer_mode(0);
    SetCounters(4, 0);
    SetState(kStateMachineInUse);
    // A refused call still answers S_OK, so only the unchanged mode shows that it did not run.
    EXPECT_EQ(engine_.Object().SetDeveloperMode(VARIANT_TRUE), S_OK);
    EXPECT_EQ(developer_mode(), 0);
    int position = 5;
    EXPECT_EQ(engine_.Object().VisitGoodOne(&position), S_OK);
    // The refused call leaves the client's 5 in place. Later, when the call is let through, the
    // walk writes -1 for finding nothing, so the two cases can be told apart.
    EXPECT_EQ(position, 5);
    Bstr line;
    int inspected = 0, needed = 0;
    ::TrainingMode mode{};
    EXPECT_EQ(engine_.Object().GetParamsForMVC(&inspected, &needed, &mode, &line), S_OK);
    // The number is the raw counter, 4, while the status line shows the boards finished, 3.
    EXPECT_EQ(inspected, 4);
    EXPECT_EQ(line.str(), "    3              ");

    SetState(kStateWaitingForBoard);
    EXPECT_EQ(engine_.Object().SetDeveloperMode(VARIANT_TRUE), S_OK);
    EXPECT_EQ(developer_mode(), 1);
    // No inspect-all results: the walk reaches nothing.
    EXPECT_EQ(engine_.Object().VisitGoodOne(&position), S_OK);
    EXPECT_EQ(position, -1);
    // The mode is program-wide and the fixture does not reset it.
    set_developer_mode(0);
}

TEST_F(InspectObject, InspectAllRunsOneAtATimeWithTheMachineInUse)
{
    // The bus gives the client no request id (an input of the interface):
    // the calls are made as the engine object makes them.
    using kyv::comobject::IInspectCalls;
    using kyv::comobject::IInspectOperations;
    const auto object =
        IInspectOperations::Make<CIInspect>(TheControl(), engine_interface_services());
    IInspectCalls calls(static_cast<IInspectOperations&>(*object));
    // Declared after the object and the calls, so it is destroyed first: a routine still held
    // after a failed assertion is released while they still exist.
    HeldInspectAll routine;
    // Both start at 7, so the -1 of a refusal and the request number of a start must each have
    // been written.
    int first = 7, second = 7;
    // Only while waiting for a board.
    SetState(kStateErrorOnBoard);
    // The routine is not reached here: the request's states contain only waiting for a board, so
    // an error on the board is enough to refuse it.
    calls.StartInspectAllBoard1AsGood("C0805", &first);
    EXPECT_EQ(first, -1);
    SetState(kStateWaitingForBoard);

    calls.StartInspectAllBoard1AsGood("C0805", &first);
    ASSERT_GE(first, 0);
    // The request runs on another thread, so the test gives it up to about 4 seconds to enter the
    // routine before it looks at what was recorded.
    for (int i = 0; i < 2000 && !routine.running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(routine.running);
    EXPECT_EQ(routine.seenType, "C0805");
    // Recorded inside the routine: the control changes the state for the length of the run, and
    // this is what keeps other requests out.
    EXPECT_EQ(routine.stateDuring.load(), kStateMachineInUse);
    calls.StartInspectAllBoard2AsBad("", &second);
    // Refused because the first run is still held. The other method is used, so the limit is seen
    // to cover the pair and not each method by itself.
    EXPECT_EQ(second, -1);
    // The stop ends the run; the machine waits for a board again.
    routine.release = true;
    WaitForRequests();
    EXPECT_EQ(State(), kStateWaitingForBoard);

    // Release is still set from the first run, so this one passes through the hold at once. The
    // empty type reaches the routine as no type at all.
    calls.StartInspectAllBoard2AsBad("", &second);
    EXPECT_GE(second, 0);
    WaitForRequests();
    EXPECT_EQ(routine.seenType, "<none>");
    EXPECT_EQ(State(), kStateWaitingForBoard);
}

// When setting, AUTOMATICALLY moves on to the next mode and wraps at the end: 0 gives 1, 1 gives 2
// and 3 gives 0. A mode asked for by name is stored as it is. When not setting, the mode asked for
// is ignored and the current one comes back.
TEST_F(InspectObject, TrainingModeSetStepsAndReads)
{
    struct Case
    {
        int current;
        int asked;
        bool set;
        int result;
    };
    for (const Case c : {Case{3, AUTOMATICALLY, true, 0}, Case{1, AUTOMATICALLY, true, 2},
                         Case{0, AUTOMATICALLY, true, 1}, Case{2, TRAIN_GOOD, true, 1},
                         Case{2, TRAIN_GOOD, false, 2}, Case{1, AUTOMATICALLY, false, 1}})
    {
        // Packs the case into one number for the failure message: the hundreds digit is the
        // current mode, the tens digit the one asked for, and the last digit 1 when setting.
        SCOPED_TRACE(c.current * 100 + c.asked * 10 + c.set);
        store_mvc_training_mode(c.current);
        // Both input and output: the method overwrites the mode asked for with the resulting one,
        // which must match the stored one.
        auto mode = static_cast<::TrainingMode>(c.asked);
        EXPECT_EQ(engine_.Object().GetSetTrainingMode(&mode, c.set ? VARIANT_TRUE : VARIANT_FALSE),
                  S_OK);
        EXPECT_EQ(static_cast<int>(mode), c.result);
        EXPECT_EQ(get_mvc_training_mode(), c.result);
    }
    store_mvc_training_mode(0);
}

// The board count is written each time, even when it is 0, but the failed count only when there
// are failures. With counters of 8 and 0 the caller gets 7 boards and keeps its own -5, so a
// caller must set the failed count before the call.
TEST_F(InspectObject, BoardsAndFailedBoardsFromTheStatusLine)
{
    struct Case
    {
        int boardCount;
        int failed;
        int boards;
        int bad; // -5: not written
    };
    CIInspect inspect(TheControl(), engine_interface_services());
    for (const Case c : {Case{8, 3, 7, 3}, Case{8, 1, 7, 1}, Case{8, 0, 7, -5}, Case{1, 0, 0, -5}})
    {
        SCOPED_TRACE(c.boardCount * 10 + c.failed);
        SetCounters(c.boardCount, c.failed);
        int boards = -5, bad = -5;
        EXPECT_EQ(inspect.GetInspectionResultsForDisplay(&boards, &bad), 0);
        EXPECT_EQ(boards, c.boards);
        EXPECT_EQ(bad, c.bad);
    }
    // One is the counter's value before any board is finished, so later tests see no boards.
    SetCounters(1, 0);
}

TEST_F(InspectObject, PanelBarcodesJoinedWithoutATrailingSeparator)
{
    // Sets up panels 1 to n with one barcode expected for each. The limits follow from the list's
    // length, so the three texts A1, A2 and A3 give panels 1 to 3.
    const auto setBarcodes = [](int has, std::vector<std::string> panels)
    {
        older_results_module().With(
            [&](ResultsModuleState& s)
            {
                s.barcodes.hasBarcode = has;
                s.barcodes.multi.mode = 1;
                s.barcodes.minPanel = 1;
                s.barcodes.maxPanel = static_cast<int>(panels.size());
                s.barcodes.expectedBarcodes = static_cast<int>(panels.size());
                s.barcodes.panelBarcodes = panels;
            });
    };
    CIInspect inspect(TheControl(), engine_interface_services());
    setBarcodes(1, {"A1", "A2", "A3"});
    // Starts with old text to show that the list is replaced and not added to.
    std::string list = "old";
    EXPECT_EQ(inspect.GetBarcodeList(&list), 0);
    EXPECT_EQ(list, "A1;A2;A3");
    setBarcodes(1, {"B7"});
    EXPECT_EQ(inspect.GetBarcodeList(&list), 0);
    EXPECT_EQ(list, "B7");
    // Barcodes off: the list is not written (the bus client gets "").
    setBarcodes(0, {"A1", "A2"});
    list = "old";
    EXPECT_EQ(inspect.GetBarcodeList(&list), 0);
    EXPECT_EQ(list, "old");
    Bstr onBus("x");
    EXPECT_EQ(engine_.Object().GetBarcodeList(&onBus), S_OK);
    EXPECT_EQ(onBus.str(), "");
    // Leaves barcodes switched off with one empty panel, since the results module is not part of
    // the fixture's clean-up.
    setBarcodes(0, {""});
}

TEST_F(InspectObject, GoodBarcodeHoldsItsCallerForHalfASecond)
{
    kyv::timing::TestClock clock;
    // Replaces the clock for this thread until the end of the test. The hold then moves the test
    // clock on, which allows an exact 500 ms below; on a real clock the difference would be
    // slightly more.
    kyv::timing::ThisThreadsClock installed(clock);
    const auto before = kyv::timing::SteadyNow();
    EXPECT_EQ(engine_.Object().SetGoodBarcode(), S_OK);
    EXPECT_EQ(kyv::timing::SteadyNow() - before, std::chrono::milliseconds(500));
}

TEST_F(InspectObject, FiducialOptionsAndTheConfiguredPermission)
{
    EXPECT_EQ(engine_.Object().SetInspectFidsOnceOnly(VARIANT_TRUE, VARIANT_FALSE), S_OK);
    EXPECT_EQ(inspect_fids_once_only_flag(), 1);
    EXPECT_EQ(inspect_fids_flag(), 0);
    // Each starts at the opposite of the value expected, VARIANT_TRUE being -1, so an argument
    // that was not written fails its check.
    VARIANT_BOOL once = 0, fids = -1, enable = -1;
    EXPECT_EQ(engine_.Object().GetInspectFidsOnceOnly(&once, &fids, &enable), S_OK);
    EXPECT_EQ(once, VARIANT_TRUE);
    EXPECT_EQ(fids, VARIANT_FALSE);
    // The start-up configuration says false.
    EXPECT_EQ(enable, VARIANT_FALSE);
    // The same call with both options swapped shows that each argument drives its own flag and
    // that an option can be switched off again.
    EXPECT_EQ(engine_.Object().SetInspectFidsOnceOnly(VARIANT_FALSE, VARIANT_TRUE), S_OK);
    EXPECT_EQ(inspect_fids_once_only_flag(), 0);
    EXPECT_EQ(inspect_fids_flag(), 1);
}

} // namespace
