// The work of engine events and the seams: work handed on while a call of
// the UI thread waits runs after that call, in order; seams answer what is
// installed, nest, and go back as they were.

#include "GuiTest.h"

#include "gui/runtime/engine/EngineWork.h"
#include "gui/runtime/links/Seam.h"

#include <string>
#include <vector>

using namespace gui;

namespace
{

struct Probe
{
    virtual ~Probe() = default;
    virtual int Answer() = 0;
};

struct Answering final : Probe
{
    explicit Answering(int value) : value(value) {}
    int Answer() override { return value; }
    int value;
};

class EngineWorkTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { guitest::EnsureApplication(); }
    std::vector<std::string> done;
};

TEST_F(EngineWorkTest, RunsAtOnceWhenNoCallWaits)
{
    EngineWork::RunAfterEngineCalls([this] { done.push_back("work"); });
    EXPECT_EQ(done, (std::vector<std::string>{"work"}));
}

TEST_F(EngineWorkTest, WorkHandedOnDuringACallRunsAfterTheOutermostCallInOrder)
{
    EngineWork::CallStarted();
    EngineWork::RunAfterEngineCalls([this] { done.push_back("first"); });
    EngineWork::CallStarted(); // a call made inside the wait
    EngineWork::RunAfterEngineCalls([this] { done.push_back("second"); });
    EngineWork::CallEnded();
    guitest::ProcessEvents();
    EXPECT_TRUE(done.empty()); // the outer call still waits
    EXPECT_TRUE(EngineWork::InsideEngineCall());
    EngineWork::CallEnded();
    EXPECT_TRUE(done.empty()); // not inside the call's own return
    EngineWork::RunAfterEngineCalls([this] { done.push_back("third"); });
    EXPECT_TRUE(done.empty()); // behind the held work
    guitest::ProcessEvents();
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(EngineWorkTest, HeldWorkThatCallsTheEngineHoldsWhatArrivesMeanwhile)
{
    EngineWork::CallStarted();
    EngineWork::RunAfterEngineCalls(
        [this]
        {
            done.push_back("first");
            EngineWork::CallStarted(); // the work's own call
            EngineWork::RunAfterEngineCalls([this] { done.push_back("during"); });
            EXPECT_EQ(done.size(), 1u);
            EngineWork::CallEnded();
        });
    EngineWork::RunAfterEngineCalls([this] { done.push_back("second"); });
    EngineWork::CallEnded();
    guitest::ProcessEvents();
    guitest::ProcessEvents();
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second", "during"}));
}

TEST(SeamTest, AnswersTheInstalledLinkAndGoesBackAsItWas)
{
    Seam<Probe> seam;
    EXPECT_EQ(seam.Find(), nullptr);
    Answering first(1);
    Answering second(2);
    {
        const SeamInstallation outer = seam.Install(first);
        EXPECT_EQ(seam.Find()->Answer(), 1);
        {
            SeamInstallation inner = seam.Install(second);
            EXPECT_EQ(seam.Find()->Answer(), 2);
            SeamInstallation moved = std::move(inner);
            inner.Uninstall(); // moved from: nothing to undo
            EXPECT_EQ(seam.Find()->Answer(), 2);
        }
        EXPECT_EQ(seam.Find()->Answer(), 1);
    }
    EXPECT_EQ(seam.Find(), nullptr);
    EXPECT_EQ(&SeamOf<Probe>(), &SeamOf<Probe>());
}

} // namespace
