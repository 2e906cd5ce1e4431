// The action-on-failure object through the engine object, on a board whose
// results are planted in the engine's store: the answers to the wait, the
// board counts, the walk over the failures, location results, the lists of
// inspected locations with their summary, the error texts and the edits
// handed to their owners.

#include "support/engine/InProcessEngine.h"

#include "engine/board/BoardElements.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/links/OperatorEditsLink.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/locations/ErrorNavigation.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "platform/com/Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;
using kyv::results::ResultsModuleState;
namespace col = OlderColumn;

// Differs from the answers 6, 7 and 8 that the operator calls give, so finding it afterwards
// proves that no answer was written.
constexpr int kAnswerUntouched = 5;

// What the object hands to the owners of the edits.
struct RecordedEdits : OperatorEditsLink
{
    // Each edit becomes one line of text with its arguments, so a test can compare the whole
    // sequence at once.
    void OmitDeviceInAllPanels(int index, const std::string& comment) override
    {
        calls.push_back("omit " + std::to_string(index) + " " + comment);
    }
    void ChangeComponentType(int index, int mode) override
    {
        calls.push_back("type " + std::to_string(index) + " " + std::to_string(mode));
    }
    void AddCompErrorMask(const std::string& name, int mode) override
    {
        calls.push_back("mask " + name + " " + std::to_string(mode));
    }
    int GetCompErrorMask(const std::string& name) override
    {
        calls.push_back("get mask " + name);
        // A fixed answer, unrelated to any mask added before; a test that reads 3 back knows it
        // came through this link.
        return 3;
    }
    void AddSkipPoint(const std::string& base) override { calls.push_back("skip " + base); }
    std::vector<std::string> calls;
    // Declared after `calls`, so it is initialised last and destroyed first: the list exists for
    // as long as this member does.
    LinkInstallation<OperatorEditsLink> installed = install_operator_edits_link(*this);
};

class ActionOnFailure : public ::testing::Test
{
protected:
    // The engine member is already built when this body runs. Each test gets a fresh store in
    // place of the current one, so its rows count from 0.
    ActionOnFailure()
    {
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 400);
    }
    // Runs while the engine and the locations still exist. The store goes before the locations its
    // records point to, and the row count is zeroed because the module's state would otherwise
    // still announce rows to the next test.
    ~ActionOnFailure() override
    {
        SetState(kStateWaitingForBoard);
        SetResultsStore({});
        older_results_module().With([](ResultsModuleState& s) { s.locations.rowCount = 0; });
    }

    static void SetState(int state) { TheControl()->SystemState().SetState(state, 0); }

    // A record of a location of that name and type; failed with `flags`.
    void Add(const std::string& name, const std::string& type, int flags,
             const std::string& errorText = "")
    {
        // The record keeps a pointer to this location. A deque leaves its elements in place when
        // it grows at the end; a vector could move them and leave earlier records dangling.
        Location& location = locations_.emplace_back();
        location.name = name;
        location.DeviceType = type;
        ResultRecord r;
        r.location = &location;
        // Zero flags make a passed location; the failure walk and the failure lists pick up the
        // others.
        r.Int(col::Errors) = flags;
        r.Int(col::Counted) = 1;
        // The location is already in the deque here, so the first record gets presence 41 and row
        // 0, the second 42 and 1. The distinct presence values tell which record an answer came
        // from.
        r.Int(col::Presence) = 40 + static_cast<int>(locations_.size());
        r.Int(col::Row) = static_cast<int>(locations_.size()) - 1;
        r.String(0) = name;
        r.String(2) = errorText;
        TheResultsStore()->AddRecord(r);
        TheResultsStore()->Commit();
        // Counted only after the commit, then copied to the older module, so that the store and
        // the module agree on the number of rows.
        const int rows = TheResultsStore()->Committed();
        older_results_module().With([&](ResultsModuleState& s) { s.locations.rowCount = rows; });
    }

    // Returns a plain list; tests assert its size before they index into it, since the indexing
    // itself is unchecked.
    static std::vector<std::int32_t> Ints(const Variant& v)
    {
        std::vector<std::int32_t> list;
        IntVectorFromVariant(v, list);
        return list;
    }
    static std::vector<std::string> Texts(const Variant& v)
    {
        std::vector<std::string> list;
        StringVectorFromVariant(v, list);
        return list;
    }

    struct Shown
    {
        std::string name;
        std::vector<std::int32_t> results;
    };
    // Uses new, empty outputs for each step, so an empty name in the answer means that the call
    // wrote nothing rather than repeating an older value.
    Shown Next(bool forwards = true)
    {
        Bstr name, type, part, feeder;
        Variant results;
        if (forwards)
            engine_.Object().GotoNextError(&name, &type, &part, &feeder, &results);
        else
            engine_.Object().GotoPreviousError(&name, &type, &part, &feeder, &results);
        return {name.str(), Ints(results)};
    }

    // Counts in a snapshot of the events, matching only at the start of the text. Events may
    // arrive after the call that caused them, so callers take a count first and then poll for a
    // higher one.
    std::size_t CountEvents(const std::string& prefix) const
    {
        const std::vector<std::string> events = engine_.Events();
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
                                                      [&](const std::string& e)
                                                      { return e.rfind(prefix, 0) == 0; }));
    }

    // Declared before the locations, so it is built before them and destroyed after them.
    kyv::testing::InProcessEngine engine_;
    std::deque<Location> locations_;
};

TEST_F(ActionOnFailure, AnswersReachTheWaitOnlyInErrorOnBoard)
{
    struct Case
    {
        const char* method;
        int answer;
    };
    CControl& control = *TheControl();
    for (const Case& c :
         {Case{"ReleaseBoard", 7}, Case{"SendBoardToRework", 8}, Case{"RetryInspection", 6}})
    {
        SCOPED_TRACE(c.method);
        // Any name other than the first two falls through to RetryInspection, so a new case needs
        // its own branch here.
        const auto call = [&]
        {
            // Made a std::string so that the comparisons below look at the text and not at
            // pointers.
            const std::string method = c.method;
            if (method == "ReleaseBoard")
                return engine_.Object().ReleaseBoard();
            if (method == "SendBoardToRework")
                return engine_.Object().SendBoardToRework();
            return engine_.Object().RetryInspection();
        };
        // Not waiting: nothing answers, the call still succeeds.
        SetState(kStateWaitingForBoard);
        control.SetAofAnswer(kAnswerUntouched);
        // The previous case leaves the event set; without the reset the check for an unset event
        // would fail from the second case on.
        control.AofCompleteEvent().Reset();
        EXPECT_EQ(call(), S_OK);
        EXPECT_EQ(control.AofAnswer(), kAnswerUntouched);
        EXPECT_FALSE(control.AofCompleteEvent().IsSet());
        // Waiting for the operator: the answer, then the event.
        SetState(kStateErrorOnBoard);
        EXPECT_EQ(call(), S_OK);
        EXPECT_EQ(control.AofAnswer(), c.answer);
        EXPECT_TRUE(control.AofCompleteEvent().IsSet());
    }
}

TEST_F(ActionOnFailure, RefusedReleaseStillPostsTheCycleTimeAndQuitsTheScan)
{
    SetState(kStateMachineInUse);
    TheControl()->SetAofAnswer(kAnswerUntouched);
    // Cleared first, so that the 1 found below can only come from this call.
    scan_context().scan.quitRr = 0;
    const std::size_t before = CountEvents("CycleTime -1 1 ");
    EXPECT_EQ(engine_.Object().ReleaseBoard(), S_OK);
    EXPECT_TRUE(engine_.WaitForEvents(engine_.Events().size()));
    // The event may come late: polls every 10 ms, up to 200 times, about two seconds, and stops as
    // soon as the count changes. The check below then wants exactly one more.
    for (int i = 0; i < 200 && CountEvents("CycleTime -1 1 ") == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(CountEvents("CycleTime -1 1 "), before + 1);
    EXPECT_EQ(scan_context().scan.quitRr.load(), 1);
    EXPECT_EQ(TheControl()->AofAnswer(), kAnswerUntouched);
    // The scan context is shared beyond this fixture, so the quit flag must not stay set for later
    // tests.
    scan_context().scan.quitRr = 0;
}

TEST_F(ActionOnFailure, BoardCountsAreFourteenWithThePlaceholderBarcode)
{
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            // Two different counts, so that swapped places in the answer would show: the passes
            // belong at index 1, the failures at index 13.
            s.verdict.passCount = 4;
            s.verdict.failuresForSummary = 2;
        });
    SetState(kStateErrorOnBoard);
    Variant counts;
    // Filled beforehand to prove that the call overwrites the text.
    Bstr barcode("left over");
    EXPECT_EQ(engine_.Object().GetInspectionResults(&counts, &barcode), S_OK);
    const std::vector<std::int32_t> list = Ints(counts);
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(list[1], 4);
    EXPECT_EQ(list[13], 2);
    EXPECT_EQ(barcode.str(), "BarCode");
}

TEST_F(ActionOnFailure, TheWalkVisitsEachFailureInStoreOrderThenComesRound)
{
    // Passed locations stand before and between the failures, so the walk has to skip rows 0 and 2
    // to show C2 and then U4.
    Add("R1", "r0603", 0);
    Add("C2", "c0402", 0x2, "<XOffset");
    Add("R3", "r0603", 0);
    Add("U4", "q0100", 0x200, "Bridging");
    // Puts the walk at its start; done once the records are in the store.
    init_next_bad();
    SetState(kStateErrorOnBoard);
    const Shown first = Next();
    EXPECT_EQ(first.name, "C2");
    ASSERT_EQ(first.results.size(), 19u);
    EXPECT_EQ(first.results[5], 0x2);
    EXPECT_EQ(first.results[11], 1);
    // The three values joined by OR are zero only if each of them is zero.
    EXPECT_EQ(first.results[16] | first.results[17] | first.results[18], 0);
    EXPECT_EQ(Next().name, "U4");
    // At the end the walk starts again; the last one shown stays current.
    EXPECT_EQ(Next().name, "U4");
    // The step at the end showed U4 a second time and only rewound the walk, so the full sequence
    // is C2, U4, U4, C2.
    EXPECT_EQ(Next().name, "C2");
    // Backwards from the start finds nothing before C2.
    init_next_bad();
    EXPECT_EQ(Next().name, "C2");
    EXPECT_EQ(Next(false).name, "C2");
    // Mask 2 only: waiting for a board nothing moves and nothing is written.
    SetState(kStateWaitingForBoard);
    // The failures are still in the store; the name is empty because the state refuses the step.
    EXPECT_EQ(Next().name, "");
}

TEST_F(ActionOnFailure, CurrentResultsOfAKnownAndAnUnknownLocation)
{
    Add("R1", "r0603", 0);
    // Unlike the failure walk, this query answers while the machine waits for a board.
    SetState(kStateWaitingForBoard);
    struct Case
    {
        std::string asked, name, type;
        int presence;
    };
    // R1 is the first record, hence presence 40 + 1 = 41. Z9 is not in the store: its name comes
    // back as asked, with an empty type and zeros, and the call still succeeds.
    for (const Case& c : {Case{"R1", "R1", "r0603", 41}, Case{"Z9", "Z9", "", 0}})
    {
        SCOPED_TRACE(c.asked);
        // Part and feeder start with text, so the empty strings expected below show that the call
        // clears them.
        Bstr location(c.asked), type, part("p"), feeder("f");
        Variant results;
        EXPECT_EQ(engine_.Object().GetCurrentResults(&location, &type, &part, &feeder, &results),
                  S_OK);
        const std::vector<std::int32_t> list = Ints(results);
        ASSERT_EQ(list.size(), 19u);
        EXPECT_EQ(location.str(), c.name);
        EXPECT_EQ(type.str(), c.type);
        EXPECT_EQ(part.str(), "");
        EXPECT_EQ(feeder.str(), "");
        EXPECT_EQ(list[0], c.presence);
        EXPECT_EQ(list[5], 0);
    }
}

TEST_F(ActionOnFailure, FailureListsStopAfterTheLimitAndListEachTextOnce)
{
    for (int i = 0; i < 150; ++i)
        Add("F" + std::to_string(i), "r0603", 0x1, "<Area");
    // Gives the names P0 to P4 four times each, with the type changing by the parity of i: P0 is
    // r0603 at i = 0 and c0402 at i = 5. The list of passed locations must reduce these 20 records
    // to five names.
    for (int i = 0; i < 20; ++i)
        Add("P" + std::to_string(i % 5), i % 2 ? "c0402" : "r0603", 0);
    // Passed as well, but the expected count of passed names stays at five, so a location of this
    // type is left out.
    Add("O1", "n0000", 0);
    struct Case
    {
        bool failures;
        int typeWanted;
        int numErrors;
        std::size_t names;
        std::size_t errors;
        std::size_t parts;
    };
    // Without a limit of its own (-1) the failure list stops at 101 of the 150, one past the
    // display limit of 100; with 10 it stops at 10. Errors run parallel to the names, so the same
    // text repeats. Parts are filled only when both are wanted.
    for (const Case& c :
         {Case{true, kyvLocation, -1, 101, 101, 0}, Case{true, kyvLocation, 10, 10, 10, 0},
          Case{false, kyvLocation, -1, 5, 0, 0}, Case{false, kyvBothLocAndPart, -1, 5, 0, 5}})
    {
        SCOPED_TRACE(std::to_string(c.failures) + " " + std::to_string(c.numErrors));
        Variant names, errors, parts;
        // Taken anew for each case, as every call must post exactly one more summary.
        const std::size_t summaries = CountEvents("ResultsSummary");
        EXPECT_EQ(engine_.Object().GetInspectedList(static_cast<::Designator>(c.typeWanted),
                                                    c.failures ? -1 : 0, &names, &errors, &parts,
                                                    c.numErrors),
                  S_OK);
        EXPECT_EQ(Texts(names).size(), c.names);
        EXPECT_EQ(Texts(errors).size(), c.errors);
        EXPECT_EQ(Texts(parts).size(), c.parts);
        if (c.errors > 0)
        {
            EXPECT_EQ(Texts(errors).front(), "<Area");
        }
        if (c.parts > 0)
        {
            // Parts follow the names, one each, taken from the name's first record: P1 first
            // appears at i = 1, an odd number, so it is c0402.
            EXPECT_EQ(Texts(parts)[1], "c0402");
        }
        for (int i = 0; i < 200 && CountEvents("ResultsSummary") == summaries; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(CountEvents("ResultsSummary"), summaries + 1);
    }
}

TEST_F(ActionOnFailure, SummaryAlsoWhenRefusedAndNoneWithoutResults)
{
    Variant names, errors, parts;
    // No results: nothing listed, no summary.
    const std::size_t before = CountEvents("ResultsSummary");
    EXPECT_EQ(engine_.Object().GetInspectedList(kyvLocation, -1, &names, &errors, &parts, -1),
              S_OK);
    // An event that must not come cannot be polled for, so the test gives it a fixed 200 ms to
    // turn up before counting.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(CountEvents("ResultsSummary"), before);
    // Refused beside an exclusive request: the summary all the same.
    Add("F1", "r0603", 1, "<Area");
    CRequestGuard exclusive(TheControl(), kRequestExclusive, false, 255);
    // Asserted, because without the exclusive request in place the call below would not be refused
    // and the test would prove nothing.
    ASSERT_TRUE(exclusive.Acquire());
    EXPECT_EQ(engine_.Object().GetInspectedList(kyvLocation, -1, &names, &errors, &parts, -1),
              S_OK);
    exclusive.Release();
    // The store holds the failure F1 by now, so the empty list is due to the refusal and not to
    // missing results.
    EXPECT_TRUE(Texts(names).empty());
    for (int i = 0; i < 200 && CountEvents("ResultsSummary") == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(CountEvents("ResultsSummary"), before + 1);
}

TEST_F(ActionOnFailure, ErrorTextsAndTheDisplayLimit)
{
    // A negative code writes nothing: the text stays as the forwarder set it.
    Bstr text("kept");
    EXPECT_EQ(engine_.Object().GetErrorString(-1, &text), S_OK);
    EXPECT_EQ(text.str(), "");
    EXPECT_EQ(engine_.Object().GetErrorString(0, &text), S_OK);
    EXPECT_EQ(text.str(), "OK");
    // A code can be non-zero and still read "OK": this bit alone yields no error text.
    EXPECT_EQ(engine_.Object().GetErrorString(0x40000000, &text), S_OK);
    EXPECT_EQ(text.str(), "OK");
    int limit = 0;
    EXPECT_EQ(engine_.Object().GetMaxErrorsForDisplay(&limit), S_OK);
    // The failure list test relies on this limit: its unlimited list ends at 101 entries.
    EXPECT_EQ(limit, 100);
}

TEST_F(ActionOnFailure, EditsReachTheirOwnersWithCheckedNames)
{
    RecordedEdits edits;
    // The order matters: R1 becomes row 0 and R1_a row 1, and these rows reappear as the indexes
    // in the recorded edits.
    Add("R1", "r0603", 0);
    Add("R1_a", "r0603", 0x1, "<Area");
    // The board's rows, where the edits look the names up.
    struct BoardRows
    {
        // Sets the shared row count to the two locations added above and keeps the old value; the
        // destructor restores it however the test ends.
        int saved = std::exchange(c_row, 2);
        ~BoardRows() { c_row = saved; }
    } rows;
    SetState(kStateErrorOnBoard);
    ::BridgingModes mode = kyvBothOff;
    // The mixed-case name arrives at the owner in lower case, as "mask r1_a".
    EXPECT_EQ(engine_.Object().SetBridgingMode(Bstr("R1_A"), kyvBothOn), S_OK);
    EXPECT_EQ(engine_.Object().GetBridgingMode(Bstr("r1_a"), &mode), S_OK);
    // The 3 is the recorder's fixed answer, so the mode came from the owner and is neither the
    // initial value nor the one set just before.
    EXPECT_EQ(mode, 3);
    // One deletion makes two edits: a skip point for the base name before the underscore, "skip
    // R1", then the omission of row 1 with the comment "Skip".
    EXPECT_EQ(engine_.Object().DeleteCurrentPermanently(Bstr("R1_a")), S_OK);
    Bstr turned("R1");
    // Arrives as a type change of row 0 with mode 1, "type 0 1".
    EXPECT_EQ(engine_.Object().RotateCurrent90(&turned), S_OK);
    // A name longer than the older code's fields is refused whole.
    const std::string tooLong(60, 'R');
    EXPECT_EQ(engine_.Object().DeleteCurrentPermanently(Bstr(tooLong)), S_OK);
    EXPECT_EQ(engine_.Object().SetBridgingMode(Bstr(tooLong), kyvBothOn), S_OK);
    // Holds no entry for the overlong name, so a shortened version of it passed on by either call
    // would fail the comparison.
    const std::vector<std::string> expected = {"mask r1_a " + std::to_string(kyvBothOn),
                                               "get mask r1_a", "skip R1", "omit 1 Skip",
                                               "type 0 1"};
    EXPECT_EQ(edits.calls, expected);
    // Waiting for a board the board-error edits do nothing.
    edits.calls.clear();
    SetState(kStateWaitingForBoard);
    EXPECT_EQ(engine_.Object().SetBridgingMode(Bstr("R1"), kyvBothOn), S_OK);
    EXPECT_EQ(engine_.Object().OmitCurrent(Bstr("c")), S_OK);
    EXPECT_TRUE(edits.calls.empty());
}

} // namespace
