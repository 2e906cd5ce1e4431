// What the inspector posts to the GUI, seen through an engine object in
// process with a recording sink.

#include "InspectorFixture.h"

#include "support/engine/InProcessEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace inspectortest;

namespace
{

// A match counts only at the start of a line, since rfind with position 0 looks nowhere else. What
// follows the prefix is ignored, so "Progress 200 3" would also accept a line going on with more
// digits.
std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(InspectorEvents, FailuresUpToTheLimitThenProgressAndSummaryEvery200)
{
    kyv::testing::InProcessEngine engine;
    InspectorWorld world;
    // The current panel "1" holds three locations: the progress total.
    Panel& panel = world.board.Panels.emplace_back("1", 0, 0);
    Location a, b, c;
    panel.Elements = {&a, &b, &c};
    ActiveInspector inspector(&world.queue, &world.results, 2, world.services);
    ASSERT_TRUE(inspector.Initialise(nullptr));
    RunParameters p = world.Parameters();
    p.numErrorsToDisplay = 100;
    p.updateErrorList = true;
    ASSERT_TRUE(inspector.PrepareRun(p));
    const std::size_t before = engine.Events().size();
    // Locations 0 to 100 get level 30 and fail, the other 99 get 70 and pass. That puts one
    // failure over the display limit of 100 and ends exactly on the 200th location, where progress
    // and summary fall due.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(inspector.InspectLocation(
            world.Image("L" + std::to_string(i), "pa_test", i < 101 ? 30 : 70)));
    EXPECT_EQ(inspector.ErrorCount(), 101);
    // 102 is 100 failures, one progress and one summary, on top of what was posted before the
    // loop.
    ASSERT_TRUE(engine.WaitForEvents(before + 102));
    const std::vector<std::string> events = engine.Events();
    EXPECT_EQ(CountStarting(events, "ComponentFail "), 100u) << "the 101st is not posted";
    EXPECT_EQ(CountStarting(events, "Progress 200 3"), 1u);
    EXPECT_EQ(CountStarting(events, "ResultsSummary "), 1u);
    inspector.RunState().Leave({});
}

} // namespace
