// The display object through the engine object: the defect texts, the zoom
// on the shared display, the pseudo-live and wind-chart requests, the
// results drawing and the current device name's field.

#include "ConsoleLines.h"
#include "support/engine/InProcessEngine.h"

#include "engine/cominterfaces/aof/CurrentDevice.h"
#include "engine/cominterfaces/links/ResultChartsLink.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/SharedDisplayBitmap.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "platform/com/Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using kyv::com::Variant;
using kyv::results::ResultsModuleState;

struct CountedCharts : ResultChartsLink
{
    int AnimateWindChart(int, int, int chartMode) override
    {
        lastMode = chartMode;
        ++frames;
        return 0;
    }
    std::atomic<int> frames{0};
    std::atomic<int> lastMode{0};
    LinkInstallation<ResultChartsLink> installed = install_result_charts_link(*this);
};

class DisplayObject : public ::testing::Test
{
protected:
    // The start-up request's end (slot 0, as a later request may be) is not
    // one of the test's.
    DisplayObject() : seen_(engine_.Events().size()) { SetState(kStateWaitingForBoard); }
    ~DisplayObject() override { SetState(kStateWaitingForBoard); }

    static void SetState(int state) { TheControl()->SystemState().SetState(state, 0); }
    static CBaseDisplay& Display() { return *TheGlobalInfo()->GetDisplay(); }

    struct View
    {
        unsigned zoom, x, y;
        bool operator==(const View&) const = default;
    };
    static View Shown()
    {
        const CSharedDisplayBitmap& b = *Display().Bitmap();
        return {b.Zoom(), b.PanX(), b.PanY()};
    }

    // Whether `state` holds within a minute, however loaded the machine.
    static bool Eventually(const std::function<bool()>& state)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!state())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Waits for the end of request `id` (its EvAsynchRequest).
    bool Ended(int id) const
    {
        const std::string line = "AsynchRequest " + std::to_string(id) + " 0";
        return Eventually(
            [&]
            {
                const std::vector<std::string> events = engine_.Events();
                if (std::find(events.begin() + static_cast<std::ptrdiff_t>(seen_), events.end(),
                              line) == events.end())
                    return false;
                seen_ = events.size();
                return true;
            });
    }
    kyv::testing::InProcessEngine engine_;
    mutable std::size_t seen_ = 0;
};

TEST_F(DisplayObject, DefectTextsCodesAndColours)
{
    Variant texts, codes, colours;
    EXPECT_EQ(engine_.Object().GetErrorStrings(&texts, &codes, &colours), S_OK);
    std::vector<std::string> t;
    std::vector<std::int32_t> c, k;
    StringVectorFromVariant(texts, t);
    IntVectorFromVariant(codes, c);
    IntVectorFromVariant(colours, k);
    ASSERT_EQ(t.size(), 12u);
    ASSERT_EQ(c.size(), 12u);
    // The paste measures' display tables: the three lists of one length,
    // so that a colour stands at its text's place.
    ASSERT_EQ(k.size(), 12u);
    EXPECT_EQ(t[0], "OK ");
    EXPECT_EQ(t[9], "Bridging ");
    EXPECT_EQ(t[10], ">XOffset");
    EXPECT_EQ(c[10], 1024);
    EXPECT_EQ(c[11], 2048);
    EXPECT_EQ(k[0], 0xFFFFFF);
    EXPECT_EQ(k[1], 0x0000FF);
    EXPECT_EQ(k[10], 0xFFFF00);
    EXPECT_EQ(k[11], 0xFFFF00);
}

TEST_F(DisplayObject, ZoomFactorsAndTheBusyMachine)
{
    const unsigned w = static_cast<unsigned>(Display().Width());
    const unsigned h = static_cast<unsigned>(Display().Height());
    struct Case
    {
        int factor;
        View view;
    };
    for (const Case& c : {Case{kyvTimesTwo, {2, w / 4, h / 4}}, Case{kyvTimesOne, {1, 0, 0}},
                          Case{kyvTimesFour, {4, 3 * w / 8, 3 * h / 8}}, Case{3, {1, 0, 0}}})
    {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(engine_.Object().Zoom(static_cast<::ZoomFactor>(c.factor)), S_OK);
        const View shown = Shown();
        EXPECT_EQ(shown.x, c.view.x);
        EXPECT_EQ(shown.y, c.view.y);
        if (c.factor != 3)
        {
            EXPECT_EQ(shown.zoom, c.view.zoom);
        }
    }
    // The machine in use draws directly, at zoom 1; a zoom asked then is
    // refused, a snap still runs.
    EXPECT_EQ(engine_.Object().Zoom(kyvTimesTwo), S_OK);
    SetState(kStateMachineInUse);
    const View before = Shown();
    EXPECT_EQ(before.zoom, 1);
    EXPECT_EQ(engine_.Object().Zoom(kyvTimesFour), S_OK);
    EXPECT_EQ(engine_.Object().Snap(), S_OK);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(engine_.Object().DisplayAllOfFrame(), S_OK);
    EXPECT_EQ(Shown(), before);
}

TEST_F(DisplayObject, PseudoLiveRunsUntilStoppedAndOnlyWhenReady)
{
    SetState(kStateErrorOnBoard);
    std::int32_t refused = 7;
    EXPECT_EQ(engine_.Object().StartPsuedoLive(&refused), S_OK);
    EXPECT_EQ(refused, -1);

    SetState(kStateWaitingForBoard);
    // The live pictures print their focus metric on the operator console.
    auto console = std::make_shared<object_tests::ConsoleLines>();
    TheGlobalInfo()->GetMessageListBox()->SetWindow(console);
    std::int32_t id = -1;
    EXPECT_EQ(engine_.Object().StartPsuedoLive(&id), S_OK);
    ASSERT_GE(id, 0);
    // Live once a picture has been shown, and still running.
    EXPECT_TRUE(Eventually([&] { return console->Holds("Focus Metric"); }))
        << "no live picture was shown";
    EXPECT_TRUE(TheControl()->IsAsynchRequestRunning());
    // Shared methods run beside it.
    EXPECT_EQ(engine_.Object().Zoom(kyvTimesTwo), S_OK);
    EXPECT_EQ(Shown().zoom, 2u);
    EXPECT_EQ(TheControl()->StopAsynchRequest(id), 0);
    EXPECT_TRUE(Ended(id));
    EXPECT_EQ(engine_.Object().Zoom(kyvTimesOne), S_OK);
    TheGlobalInfo()->GetMessageListBox()->SetWindow(nullptr);
}

TEST_F(DisplayObject, AnimatedWindChartDrawsAtLeastOnce)
{
    CountedCharts charts;
    struct Case
    {
        int iterations;
        int frames;
    };
    for (const Case& c : {Case{0, 1}, Case{-2, 1}, Case{3, 3}})
    {
        SCOPED_TRACE(c.iterations);
        charts.frames = 0;
        std::int32_t id = -1;
        EXPECT_EQ(engine_.Object().StartAnimatedWindChart(0, 10, c.iterations, &id), S_OK);
        ASSERT_GE(id, 0);
        EXPECT_TRUE(Ended(id));
        EXPECT_EQ(charts.frames.load(), c.frames);
        EXPECT_EQ(charts.lastMode.load(), 10);
        SetState(kStateWaitingForBoard);
    }
}

TEST_F(DisplayObject, ResultsGraphLeavesTheRowCountAndNamesAreChecked)
{
    older_results_module().With([](ResultsModuleState& s) { s.locations.rowCount = 37; });
    EXPECT_EQ(engine_.Object().DrawInspectionResults(0, kyv::com::Bstr("ignored")), S_OK);
    EXPECT_EQ(
        older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; }),
        37);
    older_results_module().With([](ResultsModuleState& s) { s.locations.rowCount = 0; });

    // The older code's name field holds 51 characters and its end.
    ASSERT_TRUE(set_current_device_name("U1", "test"));
    EXPECT_FALSE(set_current_device_name(std::string(52, 'x'), "test"));
    EXPECT_EQ(current_device_name(), "U1");
    EXPECT_TRUE(set_current_device_name(std::string(51, 'x'), "test"));
    EXPECT_EQ(current_device_name(), std::string(51, 'x'));
    ASSERT_TRUE(set_current_device_name("", "test"));
}

} // namespace
