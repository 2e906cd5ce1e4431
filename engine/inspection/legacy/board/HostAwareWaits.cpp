/*
 * Brings waits in seconds and microseconds down to one wait in milliseconds, which returns at once
 * for 0 or less.
 */
#include "engine/inspection/legacy/board/HostAwareWaits.h"

#include "engine/frame/links/OlderCodeLinks.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace
{

void HostAwareWaitMilliseconds(long long milliseconds)
{
    if (milliseconds <= 0)
        return;
    HostLink& host = host_link();
    if (host.Installed())
        host.ServicedWait(static_cast<int>(std::min<long long>(milliseconds, INT_MAX)));
    else
        kyv::timing::SleepFor(std::chrono::milliseconds(milliseconds));
}

} // namespace

int gem_aware_sleep_seconds(int n)
{
    HostAwareWaitMilliseconds(static_cast<long long>(n) * 1000);
    return n;
}

long long gem_aware_sleep_microseconds(long long n)
{
    HostAwareWaitMilliseconds(n / 1000);
    return n;
}
