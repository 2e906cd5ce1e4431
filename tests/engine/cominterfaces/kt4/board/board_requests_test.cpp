// The IKT4 object's board, inspect-all and repeatability requests in
// process: a real control object and its workers, the engine's inspection
// unit with a two-panel board, and the rails' busy states. The event pump
// and the busy states write one trace, in the order things happen on the
// worker.

#include "BoardRunWorld.h"
#include "FakeMachineIO.h"

#include "engine/cominterfaces/kt4/CIKT4.h"
#include "engine/cominterfaces/kt4/OfflineImageSets.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/InspectAllResults.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/machineio/status/MachineBusyState.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>

namespace
{

using namespace boardrun;

constexpr int kMsgRespYesForTest = 4; // kyvMsgRespYes

// A list of text entries shared by the engine's worker threads, which add to it, and the test's
// thread, which waits and reads. Each access takes the mutex, so an entry's index tells the order
// in which things happened.
class Trace
{
public:
    void Add(std::string entry)
    {
        {
            std::lock_guard lock(mutex_);
            entries_.push_back(std::move(entry));
        }
        // Told after the lock is freed, so a woken waiter does not run straight into the mutex.
        added_.notify_all();
    }
    // Gives a copy, so the caller can walk through it while a worker goes on adding.
    std::vector<std::string> Entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The condition is checked before waiting, so an entry added earlier counts too. After 60
    // seconds without it the answer is false, which the tests must check.
    bool WaitFor(const std::string& entry) const
    {
        std::unique_lock lock(mutex_);
        return added_.wait_for(
            lock, std::chrono::seconds(60),
            [&] { return std::find(entries_.begin(), entries_.end(), entry) != entries_.end(); });
    }
    // Where `entry` first stands; -1 when it does not.
    int IndexOf(const std::string& entry) const
    {
        // A missing entry's -1 is smaller than every index. A test that wants one entry before
        // another must therefore check that the first is there at all.
        std::lock_guard lock(mutex_);
        const auto found = std::find(entries_.begin(), entries_.end(), entry);
        return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<std::string> entries_;
};

// The GUI's events as they are queued.
class TracingPump : public CTransmitQueue
{
public:
    explicit TracingPump(Trace& trace) : trace_(trace) {}
    bool PostAsynchRequest(int requestId, int cause) override
    {
        // Written ahead of the request's own entry, so a test that has waited for the end can rely
        // on this one being there if the run was still marked as running.
        if (TheGlobalInfo() != nullptr && TheGlobalInfo()->InspectAllRunning())
            trace_.Add("inspect-all at the end of request " + std::to_string(requestId));
        // The request's end as the tests look for it: id 3 with cause 0 reads "request 3 0".
        trace_.Add("request " + std::to_string(requestId) + " " + std::to_string(cause));
        return true;
    }
    bool PostEvent(int kind, int value1, int, int) override
    {
        // Only the kind and the first value are kept, as in "event 15 0".
        trace_.Add("event " + std::to_string(kind) + " " + std::to_string(value1));
        return true;
    }
    bool PostResultsSummary(int, int, int, int, int, int, int, int, int, int, int, int,
                            int) override
    {
        return true;
    }
    // The operator's questions: traced ("ask <text>") and answered from
    // `answers` (none left: the question goes unanswered).
    bool PostMessage(int, int, int, bool, int, const std::string& text, int,
                     const std::string&) override
    {
        // Traced before the answer is given, so a question is on record even when it stays
        // unanswered.
        trace_.Add("ask " + text);
        int answer = 0;
        {
            // The lock covers only the queue of answers and is freed before the pipe is told,
            // since the answer may wake another thread.
            std::lock_guard lock(mutex_);
            if (answers.empty())
                return false;
            answer = answers.front();
            answers.pop_front();
        }
        // rfind with position 0 tests whether the text begins with "#". Those questions, the lists
        // of image sets, wait for the pipe's big response; the others take the plain one.
        if (text.rfind('#', 0) == 0)
            TheMessagePipe()->SetBigResponse(answer);
        else
            TheMessagePipe()->SetResponse(answer);
        return true;
    }
    // Replaces what is left of the earlier answers, so each run starts with just its own.
    void Answer(std::deque<int> next)
    {
        std::lock_guard lock(mutex_);
        answers = std::move(next);
    }

private:
    Trace& trace_;
    std::mutex mutex_;
    std::deque<int> answers;
};

// The rails' busy states tell the trace when a board is ready again (the
// end of an operation with no result yet).
class TracingNotifier : public MachineControlNotifierInterface
{
public:
    explicit TracingNotifier(Trace& trace) : trace_(trace) {}
    void Notify(bool) override { trace_.Add("result"); }
    void ResetOutputs() override {}
    void BoardReady() override { trace_.Add("board ready"); }
    void SwitchOutput(int, bool) override {}

private:
    Trace& trace_;
};

// Makes the rails' busy states report to the test's notifier. It keeps only a reference, so the
// notifier must outlive the factory and every state made by it.
class BusyStates : public MachineDeviceFactory
{
public:
    explicit BusyStates(MachineControlNotifierInterface& notifier) : notifier_(notifier) {}
    DevicePtr<MachineBusyState> MakeBusyState(int rail) override
    {
        // Each call makes a new state, owned by the returned pointer, which also carries the
        // matching delete function.
        return MakeDevicePtr(new MachineBusyState(rail, &notifier_),
                             &DeleteDevice<MachineBusyState>);
    }

private:
    MachineControlNotifierInterface& notifier_;
};

class BoardRequests : public ::testing::Test
{
protected:
    BoardRequests()
    {
        // Published first, as the engine code set up below reaches the global info through this
        // pointer.
        theGlobalInfo.store(&info);
        world = std::make_unique<BoardWorld>(
            [this]
            {
                auto made = std::make_unique<PasteAcquisition>();
                // `world` is read when the function is called, so the acquisition may be made only
                // after the assignment to `world` is complete. SetUp's Initialise comes after it.
                made->world = &world->inspector;
                // A plain pointer is kept so the tests can steer the acquisition after its
                // ownership has gone to the unit.
                acquisition = made.get();
                return made;
            });
        control.Initialise();
        control.SystemState().SetState(kStateWaitingForBoard, 0);
        for (int rail = 1; rail <= 2; ++rail)
        {
            info.GetBusyState(rail)->HandleEvent(0);
            info.GetBusyState(rail)->HandleEvent(1); // a board is ready
        }
    }
    // Takes things down against the order of use: the worker is let go, the control stopped, then
    // the store, the interface object and the world are given up, and the global pointer last.
    ~BoardRequests() override
    {
        // Done first, as a worker still held in the acquisition could not finish its request.
        // There is no acquisition when the unit's initialisation failed.
        if (acquisition)
            acquisition->release.Set();
        control.RequestKill();
        control.Uninitialise();
        // The engine's store pointer refers into `world`, so it is emptied before the world goes.
        SetResultsStore({});
        kt4Object.reset();
        world.reset();
        theGlobalInfo.store(nullptr);
    }

    // Kept out of the constructor because ASSERT returns from the function, which a constructor
    // does not allow. A failure here also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(world->unit->Initialise(UnitSection(
            "<InspectionPlanGenerator><ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>")));
        ASSERT_TRUE(world->LoadTwoPanelBoard());
        // The unit's store is the engine's, which the bus reads.
        SetResultsStore(MakeDevicePtr(
            &world->inspector.store, +[](ResultsStore*) {}));
        // Drops what the set-up wrote, as some tests expect an entirely empty trace.
        trace.Clear();
    }

    // Starts a board inspection from the GUI; its request id.
    int StartBoard()
    {
        // Neither a valid id nor the -1 of a refusal, so an id that was never written shows.
        int id = -2;
        kt4.StartInspectBoard(&id);
        return id;
    }
    // Waits for the end with cause 0. A failing ASSERT leaves only this helper; the test itself
    // goes on.
    void WaitForEnd(int id) { ASSERT_TRUE(trace.WaitFor("request " + std::to_string(id) + " 0")); }

    kyv::testing::TempDrives drives;
    // Declared before the notifier, the pump and the control, which refer to it, so it outlives
    // them.
    Trace trace;
    TracingNotifier notifier{trace};
    BusyStates busyStates{notifier};
    // Installed before `info` is constructed, so the global info's busy states come from this
    // factory and not from the engine's own.
    LinkInstallation<MachineDeviceFactory> busyInstalled =
        install_machine_device_factory(busyStates);
    CGlobalInfo info;
    std::unique_ptr<TracingPump> madePump = std::make_unique<TracingPump>(trace);
    // Taken before the pointer is moved into the control on the next line, after which madePump is
    // empty. The object itself stays where it is, so the reference holds as long as the control
    // keeps the pump.
    TracingPump& pump = *madePump;
    CControl control{std::move(madePump), 10};
    std::unique_ptr<CInterfaceImplBase> kt4Object =
        kyv::comobject::IKT4Operations::Make<CIKT4>(&control, engine_interface_services());
    kyv::comobject::IKT4Calls kt4{static_cast<CIKT4&>(*kt4Object)};
    std::unique_ptr<BoardWorld> world;
    PasteAcquisition* acquisition = nullptr; // owned by the unit
    BoardEntryLinks links;
};

TEST_F(BoardRequests, ABoardRequestEndsBeforeTheRailsAreFreedAndLeavesEveryRecordForTheBus)
{
    // Stops the worker inside the acquisition until `release` is set, so the checks below look at
    // a request that is surely still running.
    acquisition->hold = true;
    const int id = StartBoard();
    EXPECT_GE(id, 0);
    // The control was made for ten requests, so ids run from 0 to 9.
    EXPECT_LE(id, 9);
    ASSERT_EQ(acquisition->held.Wait(kyv::kernel::Timeout{60000}),
              kyv::kernel::WaitStatus::Signalled);

    // Only one board request at a time.
    int second = -2;
    // Refused with 5 while the first one is held, and the id is set to -1 rather than left at -2.
    EXPECT_EQ(kt4.StartInspectBoard(&second), 5);
    EXPECT_EQ(second, -1);
    bool running = false;
    kt4.IsAsychRequestRunning(&running);
    EXPECT_TRUE(running);
    // The rail is in its running state from the start of the request, here state 3.
    EXPECT_EQ(info.GetBusyState(1)->State(), 3);

    acquisition->release.Set();
    WaitForEnd(id);
    ASSERT_TRUE(trace.WaitFor("board ready"));
    // The request ends before the busy states end the operation.
    EXPECT_LT(trace.IndexOf("request " + std::to_string(id) + " 0"), trace.IndexOf("board ready"));
    // One acquisition for each of the board's two panels.
    EXPECT_EQ(acquisition->acquires, 2);

    InspectAllResults lists;
    EXPECT_EQ(kt4.GetInspectAllResults(&lists.designators, &lists.deviceTypes, &lists.heights,
                                       &lists.areas, &lists.volumes, &lists.xOffsets,
                                       &lists.yOffsets, &lists.errorTexts),
              0);
    const std::vector<std::string> names = world->CommittedNames();
    // Two empty lists would be equal as well, so the comparison needs at least one record.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(lists.designators, names);
    std::vector<std::int32_t> heights;
    // The heights are read straight from the committed records, in store order, to check that the
    // lists come in that same order and line up with the designators.
    world->inspector.store.ForEachCommitted(
        [&](const ResultRecord& record) { heights.push_back(record.Int(PasteColumn::Height)); });
    EXPECT_EQ(lists.heights, heights);
}

TEST_F(BoardRequests, AnInspectAllRunIsOverBeforeItsRequestEnds)
{
    int id = -2;
    kt4.StartInspectAllOfDeviceType("pa_test", &id);
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    // The pump writes this entry only when the run is still marked as running as the request's end
    // is posted, so -1 means it was over by then.
    EXPECT_EQ(trace.IndexOf("inspect-all at the end of request " + std::to_string(id)), -1);
    EXPECT_FALSE(info.InspectAllRunning());
    EXPECT_TRUE(info.InspectAllDone());
}

// The bare-board training and its flag that a bare board has been inspected,
// as the reference planes keep them.
struct BareBoardFlag : PasteCalibrationLink
{
    explicit BareBoardFlag(Trace& trace) : trace(trace) {}
    bool InBareBoardTraining() override { return training; }
    bool InspectBareBoardOnce() override { return flag; }
    void SetInspectBareBoardOnce(bool on) override
    {
        flag = on;
        // Traced, so a test can compare the moment of the decision with the request's end.
        trace.Add(on ? "bare board set" : "bare board cleared");
    }
    Trace& trace;
    // Both flags are atomic because the test's thread and the worker use them.
    std::atomic<bool> training{true};
    std::atomic<bool> flag{false};
};

TEST_F(BoardRequests, EachRunOfABareBoardTrainingTellsWhetherTheBareBoardWasInspected)
{
    BareBoardFlag bareBoard{trace};
    LinkInstallation<PasteCalibrationLink> installed = install_paste_calibration_link(bareBoard);

    // Request ids come round again, so the trace is cleared before each run:
    // an earlier run's end must not pass for this one's.
    const std::string isSet = "bare board set";
    const std::string isCleared = "bare board cleared";

    // Outside a training a run leaves the flag alone.
    bareBoard.training = false;
    int id = StartBoard();
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    // The flag is false before and after, so its value alone would not show a needless write; the
    // trace does.
    EXPECT_EQ(trace.IndexOf(isSet), -1) << "set outside the training";
    EXPECT_EQ(trace.IndexOf(isCleared), -1) << "cleared outside the training";

    // In a training a stopped run clears it...
    bareBoard.training = true;
    bareBoard.flag = true;
    // Put back before each run, as a board request is taken only while the machine waits for a
    // board.
    control.SystemState().SetState(kStateWaitingForBoard, 0);
    acquisition->hold = true;
    trace.Clear();
    id = StartBoard();
    ASSERT_GE(id, 0);
    ASSERT_EQ(acquisition->held.Wait(kyv::kernel::Timeout{60000}),
              kyv::kernel::WaitStatus::Signalled);
    // Sent while the worker is held, so the stop surely arrives in the middle of the run and not
    // after it.
    kt4.StopAsynchRequest(id);
    acquisition->release.Set();
    WaitForEnd(id);
    EXPECT_TRUE(world->unit->GetRunResult()); // the run was aborted
    EXPECT_FALSE(bareBoard.flag);
    // Decided before the end is announced: the client asks at once.
    const std::string end = "request " + std::to_string(id) + " 0";
    const int cleared = trace.IndexOf(isCleared);
    // Checked first because a missing entry's -1 would pass the comparison that follows.
    EXPECT_GE(cleared, 0);
    EXPECT_LT(cleared, trace.IndexOf(end));
    EXPECT_EQ(trace.IndexOf(isSet), -1);

    // ...and a whole run sets it: the training has a bare board to save.
    acquisition->hold = false;
    // Set again after the stopped run, so the whole run does not depend on what that one left
    // behind.
    control.SystemState().SetState(kStateWaitingForBoard, 0);
    trace.Clear();
    id = StartBoard();
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    EXPECT_FALSE(world->unit->GetRunResult());
    EXPECT_TRUE(bareBoard.flag);
    const int set = trace.IndexOf(isSet);
    EXPECT_GE(set, 0);
    EXPECT_LT(set, trace.IndexOf("request " + std::to_string(id) + " 0"));
}

TEST_F(BoardRequests, OutsideWaitingForBoardABoardRequestIsRefusedSilently)
{
    for (const int state : {kStatePassThrough, kStateErrorOnBoard, kStateMachineInUse})
    {
        SCOPED_TRACE(state);
        control.SystemState().SetState(state, 0);
        int id = -2;
        // The two calls report a refusal differently: the board request returns 5, the
        // repeatability request 0. Both set the id to -1.
        EXPECT_EQ(kt4.StartInspectBoard(&id), 5);
        EXPECT_EQ(id, -1);
        int rr = -2;
        EXPECT_EQ(kt4.StartRandR(true, 3, &rr), 0);
        EXPECT_EQ(rr, -1);
    }
    EXPECT_EQ(acquisition->acquires, 0);
    // Refused silently: no request end, no event and no question may reach the client.
    EXPECT_TRUE(trace.Entries().empty());
}

TEST_F(BoardRequests, RefusedRequestsStillSwitchTheLasersOn)
{
    // Owned by `info` from the next line on. The plain pointer serves to read the history, which
    // must happen before the machine I/O is taken away at the end.
    auto* io = new machineio_test::FakeMachineIO;
    info.SetMachineIO(MakeDevicePtr<CBaseMachineIO>(io, &DeleteDevice<CBaseMachineIO>));
    control.SystemState().SetState(kStateMachineInUse, 0);
    int id = -2;
    kt4.StartInspectAllOfDeviceType("pa_test", &id);
    EXPECT_EQ(id, -1);
    kt4.StartInspectBoard(&id);
    kt4.StartRandR(false, 2, &id);
    kt4.StartRandRScript("c:\\zqx\\rr.txt", &id);
    const std::vector<std::pair<int, bool>> lasers{{7, true}, {8, true}};
    std::vector<std::pair<int, bool>> expected;
    // Four requests are refused, but only three switch the lasers, with outputs 7 and 8 in that
    // order: six entries in all.
    for (int i = 0; i < 3; ++i) // not for the script
        expected.insert(expected.end(), lasers.begin(), lasers.end());
    EXPECT_EQ(io->history, expected);
    EXPECT_TRUE(trace.Entries().empty());
    // Deletes the fake, so `io` must not be used after this.
    info.SetMachineIO({});
}

TEST_F(BoardRequests, AStoppedBoardCompletesAndTheNextOneInspectsTheWholeBoard)
{
    acquisition->hold = true;
    const int id = StartBoard();
    ASSERT_GE(id, 0);
    ASSERT_EQ(acquisition->held.Wait(kyv::kernel::Timeout{60000}),
              kyv::kernel::WaitStatus::Signalled);
    // Answers 1 for a request that is running. The worker is still held, so the board cannot have
    // ended before the stop.
    EXPECT_EQ(kt4.StopAsynchRequest(id), 1);
    acquisition->release.Set();
    WaitForEnd(id);
    // The second panel was not acquired: the stop took effect between the two.
    EXPECT_LT(acquisition->acquires, 2);
    // The machine is free again: the next board needs no help.
    EXPECT_EQ(control.SystemState().GetState(), kStateWaitingForBoard);

    // Ids are used again, so the first run's end could otherwise pass for the second's.
    trace.Clear();
    const int before = acquisition->acquires;
    const int again = StartBoard();
    ASSERT_GE(again, 0);
    WaitForEnd(again);
    // Counted from `before`, since the counter goes on over both runs. Two new acquisitions mean
    // that both panels were taken again and the run did not resume at the one that was stopped.
    EXPECT_EQ(acquisition->acquires - before, 2);
    EXPECT_EQ(get_abort_state(), 0);
    EXPECT_EQ(control.SystemState().GetState(), kStateWaitingForBoard);
}

TEST_F(BoardRequests, ABoardHandedToTheOperatorKeepsItsState)
{
    // What the board leaves behind stays for the operator: an error on the
    // board (action on failure) or a pass-through is not overwritten.
    for (const int state : {kStateErrorOnBoard, kStatePassThrough})
    {
        SCOPED_TRACE(state);
        control.SystemState().SetState(kStateWaitingForBoard, 0);
        acquisition->hold = true;
        const int id = StartBoard();
        ASSERT_GE(id, 0);
        ASSERT_EQ(acquisition->held.Wait(kyv::kernel::Timeout{60000}),
                  kyv::kernel::WaitStatus::Signalled);
        // Reset so that the second round's wait sees its own hold and not this one's.
        acquisition->held.Reset();
        // The state changes while the board's worker is in the acquisition, so it differs from the
        // one the request began with when the request ends.
        control.SystemState().SetState(state, 0);
        SetStatus(state == kStateErrorOnBoard ? 1 : 6);
        acquisition->release.Set();
        WaitForEnd(id);
        // Reset only after the end, so this round is sure to have passed and the next one is held
        // again.
        acquisition->release.Reset();
        EXPECT_EQ(control.SystemState().GetState(), state);
    }
}

TEST_F(BoardRequests, InspectAllIsExclusiveAndEndsBeforeItsEvent)
{
    acquisition->hold = true;
    const int board = StartBoard();
    ASSERT_GE(board, 0);
    ASSERT_EQ(acquisition->held.Wait(kyv::kernel::Timeout{60000}),
              kyv::kernel::WaitStatus::Signalled);
    // A running board request keeps an inspect-all out just as it does a second board.
    int refused = -2;
    EXPECT_EQ(kt4.StartInspectAllOfDeviceType("pa_test", &refused), 5);
    EXPECT_EQ(refused, -1);
    acquisition->release.Set();
    WaitForEnd(board);

    control.SystemState().SetState(kStateWaitingForBoard, 0);
    trace.Clear();
    int id = -2;
    EXPECT_EQ(kt4.StartInspectAllOfDeviceType("pa_test", &id), 0);
    ASSERT_GE(id, 0);
    // The event comes last, so once it is there the request's end must be in the trace too.
    ASSERT_TRUE(trace.WaitFor("event 15 0"));
    const int ended = trace.IndexOf("request " + std::to_string(id) + " 0");
    // Needed before the comparison, which a missing entry's -1 would pass.
    ASSERT_GE(ended, 0);
    EXPECT_LT(ended, trace.IndexOf("event 15 0"));
    EXPECT_FALSE(info.InspectAllRunning());
    EXPECT_TRUE(info.InspectAllDone());
}

TEST_F(BoardRequests, RepeatabilityRequestsCompleteWithoutTheStudyAndAnEmptyScriptStartsNothing)
{
    // A value no request gives, so it shows that the script call leaves the id untouched when it
    // starts nothing.
    int id = 77;
    EXPECT_EQ(kt4.StartRandRScript("", &id), 0);
    EXPECT_EQ(id, 77);
    EXPECT_TRUE(trace.Entries().empty());

    EXPECT_EQ(kt4.StartRandR(false, 5, &id), 0);
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    // The worker may still be finishing after the end is posted, so it is waited for before the
    // next request is sent.
    kt4.WaitForAsynchRequestEnd(id);

    control.SystemState().SetState(kStateWaitingForBoard, 0);
    EXPECT_EQ(kt4.StartRandRScript("c:\\zqx\\rr.txt", &id), 0);
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    // Both requests ended normally without acquiring a single image.
    EXPECT_EQ(acquisition->acquires, 0);
}

// An off-line station: the engine runs under another registry root.
class OfflineBoardRequests : public BoardRequests
{
protected:
    // Runs after the base class has set up the board and the control. The image sets and the scale
    // are kept outside the fixture, so they are cleared for each test.
    OfflineBoardRequests()
    {
        ClearOfflineImageSetsForTesting();
        // The board request puts its questions through the pipe, and the pump's answers come back
        // through it.
        TheMessagePipe()->SetActive(true);
        set_scale_index(0);
        set_scale_name("");
    }
    // Runs before the base destructor and puts the usual registry root back, so later tests are on
    // line again.
    ~OfflineBoardRequests() override
    {
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ResetRegistryRootCheckForTesting();
        ClearOfflineImageSetsForTesting();
        set_scale_name("");
    }
    void GoOffline()
    {
        SetRegistryRoot("SOFTWARE\\Station\\");
        // The outcome of the root check is kept, so without the reset IsOffline could still answer
        // for the old root.
        ResetRegistryRootCheckForTesting();
        ASSERT_TRUE(IsOffline());
    }
    // Writes the image before the folder is added, because a set is recognised by the image files
    // found in it.
    void ImageSet(const std::string& folder, const std::string& image)
    {
        kyv::testing::TempDrives::WriteFile(drives.DriveC() / "offline" / folder / (image + ".pgm"),
                                            "P5");
        ASSERT_TRUE(AddOfflineImageSet("c:\\offline\\" + folder));
    }
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> asked;
        for (const std::string& entry : trace.Entries())
            if (entry.rfind("ask ", 0) == 0)
                asked.push_back(entry.substr(4));
        return asked;
    }
};

TEST_F(OfflineBoardRequests, WithoutImagesOfTheLoadedBoardTheOperatorIsToldAndNothingRuns)
{
    GoOffline();
    // The only set belongs to another board, so it may not be offered for the loaded one.
    ImageSet("a@1", "other_rep3@S");
    pump.Answer({0});
    const int id = StartBoard();
    ASSERT_GE(id, 0);
    // The request ends with cause 0 even though nothing was inspected, so the client is not left
    // waiting.
    WaitForEnd(id);
    EXPECT_EQ(Questions(), std::vector<std::string>{"No Images for board"});
    EXPECT_EQ(acquisition->acquires, 0);
}

TEST_F(OfflineBoardRequests, TheOneSetOfTheLoadedBoardIsTakenWithoutAQuestion)
{
    GoOffline();
    // Board name, report number and scale are all read from the image's name:
    // "board#1_rep12@ScaleA" gives "board", 12 and "ScaleA". The part from "#" on does not keep it
    // from matching the loaded board.
    ImageSet("a@1", "board#1_rep12@ScaleA");
    ImageSet("b@2", "other_rep13@ScaleB");
    const int id = StartBoard();
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(GetOfflineReportNumber(), 12);
    // The scale index is the set's report number.
    EXPECT_EQ(get_scale_index(), 12);
    EXPECT_STREQ(get_scale_name(), "ScaleA");
}

TEST_F(OfflineBoardRequests, AfterABoardAYesInspectsItAgainWithoutASecondQuestion)
{
    int id = StartBoard(); // on line: the unit keeps the board's name
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    ASSERT_EQ(world->unit->GetLastBoardName(), "board");

    GoOffline();
    // Both sets belong to the board, so without the yes below a second question would be needed to
    // choose between them.
    ImageSet("a@1", "board_rep12@ScaleA");
    ImageSet("b@2", "board_rep13@ScaleB");
    control.SystemState().SetState(kStateWaitingForBoard, 0);
    trace.Clear();
    pump.Answer({kMsgRespYesForTest});
    id = StartBoard();
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    EXPECT_EQ(Questions(), std::vector<std::string>{"Do you want to inspect board again"});
    // Still the constructor's 0: inspecting again picks no image set.
    EXPECT_EQ(get_scale_index(), 0);

    // A no offers the board's sets; declining them ends the request unrun.
    control.SystemState().SetState(kStateWaitingForBoard, 0);
    trace.Clear();
    // The 3 is taken as a no to inspecting again, and the -1 declines the list of sets that
    // follows.
    pump.Answer({3, -1});
    id = StartBoard();
    ASSERT_GE(id, 0);
    WaitForEnd(id);
    ASSERT_EQ(Questions().size(), 2u);
    // The list holds an entry per set, "#" with the report number and the scale. Its leading "#"
    // is what makes the pump answer through the big response.
    EXPECT_EQ(Questions()[1].rfind("#12@ScaleA  ", 0), 0u) << Questions()[1];
    EXPECT_NE(Questions()[1].find("#13@ScaleB  "), std::string::npos);
}

} // namespace
