/*
 * Finds where a window of w samples has the largest sum in a profile, searching from both ends so
 * that the two answers can be compared. WindowSums builds both smoothed curves, FirstPeak picks a
 * peak in each, and the callers turn the backward index into a forward position and average the
 * two. The member functions read the profile from workB and use workA as scratch, so workB has to
 * be filled first.
 */
#include "engine/components/transistor/TransistorInspector.h"

#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Lifts the differences, so that sums moderately below the end window's stay positive and still
// beat the zeros left where no window fits.
constexpr int kBase = 10000;

int Size(std::span<const int> v)
{
    return static_cast<int>(v.size());
}

// Sums of the w-sample windows, forward from the first window into f and
// backward from the last window into b (each n long, the window's
// middle h = w / 2 from its first entry), both smoothed twice.
void WindowSums(std::span<const int> v, int w, int* f, int* b)
{
    const int n = Size(v);
    const int h = w / 2;
    std::fill(f, f + n, 0);
    std::fill(b, b + n, 0);
    long long first = 0;
    for (int k = 0; k < w; ++k)
        first += v[static_cast<std::size_t>(k)];
    long long sum = first;
    for (int k = 0; k <= n - w; ++k)
    {
        if (k > 0)
            sum += v[static_cast<std::size_t>(k + w - 1)] - v[static_cast<std::size_t>(k - 1)];
        f[h + k] = static_cast<int>(kBase + sum - first);
    }
    // T(k): the window ending at sample n - k; T(1) the last full one.
    long long last = 0;
    for (int k = n - w; k < n; ++k)
        last += v[static_cast<std::size_t>(k)];
    b[h] = kBase;
    sum = last;
    for (int k = 1; k <= n - w; ++k)
    {
        if (k > 1)
            sum +=
                v[static_cast<std::size_t>(n - k - w + 1)] - v[static_cast<std::size_t>(n - k + 1)];
        b[h + k] = static_cast<int>(kBase + sum - last);
    }
    smooth3_twice(f, n);
    smooth3_twice(b, n);
}

// The first strictly largest entry of a over [from, to), starting from
// index `start` with value `value`.
int FirstPeak(const int* a, int from, int to, int start, int value)
{
    int best = start;
    for (int c = from; c < to; ++c)
        if (a[c] > value)
        {
            value = a[c];
            best = c;
        }
    return best;
}

} // namespace

WindowEstimates find_window_estimates(std::span<const int> v, int w, std::span<int> work)
{
    WindowEstimates r;
    const int n = Size(v);
    // A w of at least 2 makes h at least 1, which keeps the read at c + 1 inside the curve. The
    // work span holds both curves side by side.
    if (w < 2 || n < w || n < 3 || Size(work) < 2 * n)
        return r;
    int* f = work.data();
    int* b = work.data() + n;
    WindowSums(v, w, f, b);
    const int h = w / 2;
    const int c = FirstPeak(f, w, n - h, 1, 0);
    const int i = FirstPeak(b, w, n - h, 1, 0);
    const int e = peak_offset_3pt(f[c - 1], f[c], f[c + 1]);
    const int g = peak_offset_3pt(b[i - 1], b[i], b[i + 1]);
    r.forward = 100 * c + e;
    // Backward index i stands for forward place n - i + 1: with n = 20 and w = 4, a window
    // starting at sample 8 has c = 10 and i = 11, and 20 - 11 + 1 = 10. Results are in hundredths
    // of a sample, and g changes sign with the direction.
    r.backward = 100 * (n - i + 1) - g;
    r.mean = ((n + c - i + 1) * 100 + e - g) / 2;
    r.apart = std::abs(i + c - n - 1) > 2;
    r.strength = f[c] + b[i];
    return r;
}

WindowEstimates CTransistorInspector::FindWindowEstimates(int n, int w)
{
    if (n < 0 || static_cast<std::size_t>(n) > workB.size())
        return {};
    if (w < 2)
    {
        std::copy(workB.begin(), workB.begin() + n, workA.begin());
        return {};
    }
    return find_window_estimates(std::span<const int>(workB.data(), static_cast<std::size_t>(n)), w,
                                 workA);
}

int CTransistorInspector::FindWindow(int n, int w, int selector)
{
    const WindowEstimates e = FindWindowEstimates(n, w);
    if (w < 2)
        return 0;
    // Once the searches differ by more than two samples, a nonzero selector picks one side, and
    // windowStrength keeps its earlier value.
    if (e.apart && selector != 0)
        return selector == 1 ? e.forward : e.backward;
    windowStrength = e.strength;
    return e.mean;
}

int CTransistorInspector::FindWindowIndex(int n, int w)
{
    if (n < 0 || static_cast<std::size_t>(n) > workB.size())
        return 0;
    if (w < 2)
    {
        std::copy(workB.begin(), workB.begin() + n, workA.begin());
        return 0;
    }
    if (n < w || workA.size() < 2 * static_cast<std::size_t>(n))
        return 0;
    int* f = workA.data();
    int* b = workA.data() + n;
    WindowSums(std::span<const int>(workB.data(), static_cast<std::size_t>(n)), w, f, b);
    // Unlike the estimates, this searches from entry 0 and returns whole samples.
    const int c = FirstPeak(f, 1, n, 0, f[0]);
    const int i = FirstPeak(b, 1, n, 0, b[0]);
    windowStrength = f[c] + b[i];
    return (c + n - i + 1) / 2;
}
