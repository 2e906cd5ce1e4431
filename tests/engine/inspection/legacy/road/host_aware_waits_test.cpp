// The older code's waits: through the host library while the host link is
// installed, else on the engine's clock.

#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/inspection/legacy/board/HostAwareWaits.h"
#include "engine/inspection/legacy/board/StageServicesForScan.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Checks that a wait goes either to the host link or to the thread's clock, and not to both.
// RecordingHost notes the milliseconds asked of it, while the TestClock shows how long the engine
// itself slept. Having the host installed decides the way, so the second test installs none.
struct RecordingHost final : HostLink
{
    std::vector<int> waits;
    bool Installed() override { return true; }
    void ServicedWait(int milliseconds) override { waits.push_back(milliseconds); }
};

std::chrono::nanoseconds WaitedOn(kyv::timing::TestClock& clock, kyv::timing::SteadyTime start)
{
    return clock.SteadyNow() - start;
}

} // namespace

TEST(HostAwareWaits, WithTheHostLinkTheHostLibraryWaits)
{
    RecordingHost host;
    LinkInstallation<HostLink> installed = install_host_link(host);
    kyv::timing::TestClock clock;
    kyv::timing::ThisThreadsClock scoped(clock);
    const kyv::timing::SteadyTime start = clock.SteadyNow();
    EXPECT_EQ(gem_aware_sleep_seconds(3), 3);
    EXPECT_EQ(gem_aware_sleep_microseconds(25000), 25000);
    StageServicesForScan stage;
    stage.SleepSeconds(0.5);
    // The three requests arrive in milliseconds, 25000 microseconds as 25, while the values
    // returned above stay in the caller's unit.
    EXPECT_EQ(host.waits, (std::vector<int>{3000, 25, 500}));
    EXPECT_EQ(WaitedOn(clock, start), std::chrono::nanoseconds(0));
}

TEST(HostAwareWaits, WithoutItTheClockSleepsWholeMilliseconds)
{
    kyv::timing::TestClock clock;
    kyv::timing::ThisThreadsClock scoped(clock);
    const kyv::timing::SteadyTime start = clock.SteadyNow();
    // Less than a millisecond does not sleep at all, yet the full 999 is returned. Later 2500 is
    // cut to 2 ms, and 2 s more make 2002 from the same start.
    EXPECT_EQ(gem_aware_sleep_microseconds(999), 999);
    EXPECT_EQ(WaitedOn(clock, start), std::chrono::nanoseconds(0));
    gem_aware_sleep_microseconds(2500);
    EXPECT_EQ(WaitedOn(clock, start), std::chrono::milliseconds(2));
    gem_aware_sleep_seconds(2);
    EXPECT_EQ(WaitedOn(clock, start), std::chrono::milliseconds(2002));
}
