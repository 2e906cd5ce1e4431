// The board object's dual-lane pairs through the engine object: replaced on
// a worker and saved, read back without extensions, unequal lists erasing
// every pair, nothing kept while the feature is off, and no answer in an
// emergency stop.

#include "support/ComArrays.h"
#include "support/engine/InProcessEngine.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/dualfiles/DualFiles.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{

using kyv::com::Variant;
using kyv::testing::Ints;
using kyv::testing::Texts;

// Each test starts and ends with the machine idle. The machine state, the kept pairs and the
// feature switch are reached through global functions and not through engine_, so a test that
// changes them would affect the next one unless the destructor put them back.
class BoardDualFiles : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the idle state set here replaces whatever
    // the engine's start left.
    BoardDualFiles() { TheControl()->SystemState().SetState(kStateWaitingForBoard, 0); }
    ~BoardDualFiles() override
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        DeleteDualFiles();
        older_config().dualFileProcessing = 0;
    }

    long Ends() const
    {
        // The events are copied into a local first, so begin and end belong to one list even while
        // a worker adds events.
        const std::vector<std::string> events = engine_.Events();
        return std::count_if(events.begin(), events.end(),
                             [](const std::string& e) { return e.rfind("AsynchRequest", 0) == 0; });
    }
    // Starts the request and waits for its end.
    void SetPairs(const Variant& first, const Variant& second, const Variant& trigger,
                  const Variant& blocks)
    {
        // Counted before the start: a request that ends at once would otherwise already be in the
        // count, and the loop would wait for a second end. The loop gives up after 2000 waits of
        // 10 ms, about 20 seconds.
        const long before = Ends();
        std::int32_t id = -1;
        ASSERT_EQ(object_.StartSetDualFilesStatus(first, second, trigger, blocks, &id), S_OK);
        ASSERT_GE(id, 0);
        for (int i = 0; i < 2000 && Ends() == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(Ends(), before) << "the request did not end";
    }
    std::vector<SCOMDualFileParams> Pairs()
    {
        Variant list;
        EXPECT_EQ(object_.GetDualFilesStatus(&list), S_OK);
        std::vector<SCOMDualFileParams> pairs;
        // An answer that is no array counts as no pairs, the same as an empty array.
        if (list.IsArray())
            for (std::size_t i = 0; i < list.GetArray().Count(); ++i)
            {
                SCOMDualFileParams record;
                EXPECT_TRUE(FromRecord(list.GetArray().At(i).GetRecord(), record));
                pairs.push_back(record);
            }
        return pairs;
    }

    kyv::testing::InProcessEngine engine_;
    // Bound from engine_, so it must stay declared after it.
    CComKT4& object_ = engine_.Object();
};

TEST_F(BoardDualFiles, PairsAreReplacedSavedAndReadBackWithoutExtensions)
{
    // Nothing kept while the feature is off.
    SetPairs(Texts({"a.plx"}), Texts({"b.plx"}), Ints({1}), Ints({0}));
    EXPECT_TRUE(Pairs().empty());
    // Starts as true (-1), so the 0 expected below must have been written by the call.
    VARIANT_BOOL enabled = -1;
    ASSERT_EQ(object_.IsDualFilesEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, 0);

    older_config().dualFileProcessing = 1;
    CDualFiles seed;
    // An old pair is put in place first, so that the request below has something to replace.
    ASSERT_TRUE(seed.SetRecords({{"old1", "old2", 0, 0}}));
    ASSERT_TRUE(StartDualFiles("old1"));
    ASSERT_EQ(object_.IsDualFilesEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);

    // The second pair tries the odd values: "../right" is not a plain name and comes back empty,
    // 16 comes back as kyvDualLane, and the skip count 2 is kept.
    SetPairs(Texts({"top.plx", "left"}), Texts({"bottom.plx", "../right"}), Ints({1, 16}),
             Ints({0, 2}));
    const std::vector<SCOMDualFileParams> pairs = Pairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].sFirstPLXFile.str(), "top");
    EXPECT_EQ(pairs[0].sSecondPLXFile.str(), "bottom");
    EXPECT_EQ(pairs[1].sSecondPLXFile.str(), "");
    EXPECT_EQ(pairs[1].mode, kyvDualLane);
    EXPECT_EQ(pairs[1].BlockSkipCount, 2);
    const auto saved = kyv::paths::ToNative(MakeRootedPath("data\\DualFiles.xml"));
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::vector<DualFileRecord> reread;
    CDualFiles file;
    // A fresh object reads the file, so the records show what was saved and not what the engine
    // holds. The file keeps "top.plx"; the extension is missing only in the object's answer.
    ASSERT_TRUE(file.InitialiseDualFiles());
    file.GetRecords(reread);
    ASSERT_EQ(reread.size(), 2u) << std::ifstream(saved).rdbuf();
    EXPECT_EQ(reread[0].firstFile, "top.plx");

    // Lists of unequal lengths still start the request, which erases every
    // pair.
    SetPairs(Texts({"a", "b"}), Texts({"c"}), Ints({1, 1}), Ints({0, 0}));
    EXPECT_TRUE(Pairs().empty());

    // Only while idle.
    SetPairs(Texts({"a"}), Texts({"c"}), Ints({1}), Ints({0}));
    // The stop hides the pair but does not erase it: the same pair is back once the state is idle
    // again.
    TheControl()->SystemState().SetState(kStateEmergencyStop, 0);
    EXPECT_TRUE(Pairs().empty());
    TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
    EXPECT_EQ(Pairs().size(), 1u);
}

} // namespace
