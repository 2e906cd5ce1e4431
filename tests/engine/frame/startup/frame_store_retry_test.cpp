// The frame-store step gives a camera that does not come up five more
// attempts, each after a release and a wait of one second on the engine's
// clock, with a camera reset after every further failure.

#include "support/engine/EngineStartupFixture.h"

#include "engine/acquisition/framestore/FrameStoreForFrame.h"
#include "engine/cominterfaces/kt4/CIKT4.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "platform/time/Clock.h"

#include <chrono>

using kyv::testing::EngineStartupTest;

namespace
{

// The single-file frame store, failing its first `failures` starts.
class FailingFrameStores final : public FrameStoreFactory
{
public:
    explicit FailingFrameStores(int failures) : failures_(failures) {}

    std::span<const kyv::devices::FrameStoreType> Types() const override { return real_.Types(); }
    kyv::devices::DeviceStatus Initialise(CBaseFS& frameStore, int allocate) override
    {
        ++starts;
        return starts <= failures_ ? kyv::devices::DeviceStatus::Failed()
                                   : real_.Initialise(frameStore, allocate);
    }
    kyv::devices::DeviceStatus Release(CBaseFS& frameStore) override
    {
        ++releases;
        return real_.Release(frameStore);
    }
    int ResetCamera(CBaseFS& /*frameStore*/) override
    {
        ++resets;
        return 1;
    }
    void ImageSize(CBaseFS& frameStore, int& width, int& height) override
    {
        real_.ImageSize(frameStore, width, height);
    }
    unsigned char* DisplayBuffer(CBaseFS& frameStore) override
    {
        return real_.DisplayBuffer(frameStore);
    }
    bool PublishImagePlanes(CBaseFS& frameStore) override
    {
        return real_.PublishImagePlanes(frameStore);
    }
    void WithdrawImagePlanes() override { real_.WithdrawImagePlanes(); }

    int starts = 0;
    int releases = 0;
    int resets = 0;

private:
    int failures_;
    kyv::acquisition::FrameStoreForFrame real_;
};

class FrameStoreRetries : public EngineStartupTest
{
protected:
    FrameStoreRetries()
    {
        // The frame's start-up alone: the IKT4 object's start-up request
        // would wait on the same test clock while the start-up is timed.
        RemoveKT4Implementation();
        WriteInstallation();
    }
    ~FrameStoreRetries() override { object_.ReleaseKT4(); }

    // The start-up code with a frame store failing `failures` times; the
    // engine time the start-up took.
    int StartWith(FailingFrameStores& stores, std::chrono::milliseconds& waited)
    {
        storesInstalled_ = install_frame_store_factory(stores);
        const auto before = kyv::timing::SteadyNow();
        std::string text;
        const int code = Start(&text);
        waited = std::chrono::duration_cast<std::chrono::milliseconds>(kyv::timing::SteadyNow() -
                                                                       before);
        lastText = text;
        return code;
    }

    kyv::timing::TestClock clock_;
    kyv::timing::ScopedClock useClock_{clock_};
    std::string lastText;
    LinkInstallation<FrameStoreFactory> storesInstalled_;
};

TEST_F(FrameStoreRetries, ACameraReadyAtTheThirdAttemptCostsTwoWaitsAndOneReset)
{
    FailingFrameStores stores(2);
    std::chrono::milliseconds waited{0};
    EXPECT_EQ(StartWith(stores, waited), kyvOK) << lastText;
    EXPECT_EQ(stores.starts, 3);
    EXPECT_EQ(stores.releases, 2);
    EXPECT_EQ(stores.resets, 1);
    EXPECT_GE(waited, std::chrono::milliseconds(2000));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    object_.ReleaseKT4();
}

TEST_F(FrameStoreRetries, SixFailuresEndTheStartUpWithFiveAndTheResetAdvice)
{
    FailingFrameStores stores(6);
    std::chrono::milliseconds waited{0};
    EXPECT_EQ(StartWith(stores, waited), kyvErrorFrameStore);
    EXPECT_EQ(lastText, "Problem Initialising FrameStore or Camera, please reset the camera and "
                        "then restart the QM72");
    EXPECT_EQ(stores.starts, 6);
    EXPECT_EQ(stores.resets, 5);
    // Five releases between the attempts and the one of the teardown.
    EXPECT_EQ(stores.releases, 6);
    EXPECT_EQ(TheGlobalInfo(), nullptr);
}

} // namespace
