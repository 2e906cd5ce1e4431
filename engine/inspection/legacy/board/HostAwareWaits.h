#pragma once
// The older code's waits. While the factory host link is installed the wait
// is the host library's own, which goes on serving the link; otherwise the
// engine's (injectable) clock sleeps.

// Waits n seconds; n.
int gem_aware_sleep_seconds(int n);
// Waits n microseconds in whole milliseconds (999 us wait 0 ms); n.
long long gem_aware_sleep_microseconds(long long n);
