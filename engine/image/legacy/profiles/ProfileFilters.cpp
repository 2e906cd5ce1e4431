/*
 * Smooths, filters, differences and combines integer signals held in plain arrays. The
 * strength-driven smoothers pick one of the three-sample passes or repeat it, swapping data
 * between two arrays; the summing passes raise the level each time, the averaging ones keep it.
 * The box filter's sliding sum also feeds the box mean and the search for an extreme. Sums are
 * plain int, so callers must keep level times total weight within its range, and integer divisions
 * truncate towards zero. Many functions read neighbours of samples already written, so input and
 * output may be the same array only where the loop allows it.
 */
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include "engine/frame/log/Console.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// The shared smoothing buffers: sized on demand so that no profile overruns
// them, one per thread so that two inspector threads never share one.
int* SmoothingBuffer(int n)
{
    thread_local std::vector<int> buffer(2048);
    // The buffer only grows. Growing may move the storage, so a pointer from an earlier call must
    // not be kept across a later one.
    if (static_cast<int>(buffer.size()) < n)
        buffer.resize(static_cast<std::size_t>(n));
    return buffer.data();
}

int* SumTwiceBuffer(int n)
{
    thread_local std::vector<int> buffer(2150);
    if (static_cast<int>(buffer.size()) < n)
        buffer.resize(static_cast<std::size_t>(n));
    return buffer.data();
}

void CopyRange(const int* in, int* out, int start, int end)
{
    // The range test also keeps a negative length from turning into a huge size_t. memmove allows
    // the two arrays to overlap.
    if (in && out && end > start && in != out)
        std::memmove(out + start, in + start, static_cast<std::size_t>(end - start) * sizeof(int));
}

// Reports the first of every 32 faulty calls of smoother.
bool ReportThisSmoothingError()
{
    static int errors = 0;
    return errors++ % 32 == 0;
}

} // namespace

void smooth3(const int* in, int* out, int n)
{
    if (!in || !out || n <= 0)
        return;
    if (n == 1)
    {
        out[0] = in[0];
        return;
    }
    // Reads run one element ahead of the writes, so out may alias in only
    // through the copy kept here.
    int previous = in[0];
    out[0] = (in[0] + in[1]) / 2;
    for (int i = 1; i < n - 1; ++i)
    {
        const int current = in[i];
        // previous holds the input value that out[i - 1] may just have replaced. For 0, 0, 9, 0
        // the result is 0, 3, 3, 4.
        out[i] = (previous + current + in[i + 1]) / 3;
        previous = current;
    }
    out[n - 1] = (in[n - 1] + previous) / 2;
}

void smooth3_in_place(int* v, int n)
{
    if (!v || n <= 0)
        return;
    int* buffer = SmoothingBuffer(n);
    smooth3(v, buffer, n);
    std::memcpy(v, buffer, static_cast<std::size_t>(n) * sizeof(int));
}

void smooth3_twice(int* v, int n)
{
    if (!v || n <= 0)
        return;
    int* buffer = SmoothingBuffer(n);
    smooth3(v, buffer, n);
    // The second pass writes straight back to v, so no copy is needed.
    smooth3(buffer, v, n);
}

void smooth121(const int* in, int* out, int start, int end)
{
    if (!in || !out || end - start < 2)
        return;
    out[start] = (in[start] + in[start + 1]) / 2;
    // in[i - 1] is read after out[i - 1] was written, so out must be a different array, unlike in
    // smooth3.
    for (int i = start + 1; i < end - 1; ++i)
        out[i] = (in[i - 1] + 2 * in[i] + in[i + 1]) / 4;
    out[end - 1] = (in[end - 1] + in[end - 2]) / 2;
}

void smooth121_profile(const int* in, int* out, int start, int end)
{
    if (!in || !out || end - start < 2)
        return;
    // The two end samples are doubled to reach the total weight 4 of the inner ones: a constant
    // level of 10 gives 40 everywhere.
    out[start] = 2 * (in[start] + in[start + 1]);
    for (int i = start + 1; i < end - 1; ++i)
        out[i] = in[i - 1] + 2 * in[i] + in[i + 1];
    out[end - 1] = 2 * (in[end - 2] + in[end - 1]);
}

int smooth3_profile(const int* in, int* out, int n)
{
    if (!in || !out || n < 2)
        return 0;
    // Multiplying before halving keeps more precision: samples 1 and 2 give 9 / 2 = 4, while
    // halving first would give 3. The factor 3 / 2 matches the inner weight of 3.
    out[0] = 3 * (in[0] + in[1]) / 2;
    for (int i = 1; i < n - 1; ++i)
        out[i] = in[i - 1] + in[i] + in[i + 1];
    out[n - 1] = 3 * (in[n - 2] + in[n - 1]) / 2;
    return out[n - 1];
}

void smooth3_sum_twice(int* v, int n)
{
    if (!v || n < 2)
        return;
    // Uses a buffer of its own, apart from the one of smooth3_twice. Two passes of weight 3 leave
    // v at 9 times its level.
    int* buffer = SumTwiceBuffer(n);
    smooth3_profile(v, buffer, n);
    smooth3_profile(buffer, v, n);
}

void smoother(int* in, int* out, int n, int strength)
{
    if (n <= 0)
    {
        if (ReportThisSmoothingError())
            ConsolePrintf("Smoothing Error in smoother(), len = %d !\n", n);
        return;
    }
    if (!in || !out)
        return;
    if (strength < 0)
        strength = 0;
    if (strength > 10)
    {
        if (ReportThisSmoothingError())
            ConsolePrintf("Probable Smoothing Error: E Smooth = %d !\n", strength);
        strength = 3;
    }
    switch (strength)
    {
    case 0:
        CopyRange(in, out, 0, n);
        return;
    case 1:
        smooth121_profile(in, out, 0, n);
        return;
    case 2:
        smooth3_profile(in, out, n);
        return;
    default:
        // Each round ends with its result in in and only the half-finished pass in out, hence the
        // copy afterwards. The level grows ninefold a round, so strength 5 runs 3 rounds and
        // yields 729 times the input level.
        for (int round = 0; round < strength - 2; ++round)
        {
            smooth3_profile(in, out, n);
            smooth3_profile(out, in, n);
        }
        CopyRange(in, out, 0, n);
    }
}

void smoother_n(const int* in, int* out, int n, int strength)
{
    if (!in || !out || n <= 0)
        return;
    if (strength > 10)
    {
        ConsolePrintf("\nProbable Smoothing Error: E Smooth = %d !\n", strength);
        strength = 3;
    }
    if (strength <= 0)
    {
        CopyRange(in, out, 0, n);
        return;
    }
    if (strength == 1)
    {
        smooth121(in, out, 0, n);
        return;
    }
    if (strength == 2)
    {
        smooth3(in, out, n);
        return;
    }
    std::vector<int> buffer(static_cast<std::size_t>(std::max(n, 2048)));
    for (int round = 0; round < strength - 2; ++round)
    {
        // Only the first round reads in, which stays unchanged; later rounds continue from out.
        // The passes average, so the level stays the same at any strength.
        smooth3(round == 0 ? in : out, buffer.data(), n);
        smooth3(buffer.data(), out, n);
    }
}

int box_filter(int* out, const int* in, int start, int end, int width)
{
    if (!out || !in)
        return 0;
    if (width < 2)
    {
        CopyRange(in, out, start, end);
        return 0;
    }
    const int half = width / 2;
    // These zeros are written before in is summed, so for widths from 2 up out must not be in.
    for (int i = start; i < std::min(start + half, end); ++i)
        out[i] = 0;
    // Number of full windows in the range. Six samples 1 to 6 with width 3 give 4 sums and the
    // output 0, 6, 9, 12, 15, 0; a range shorter than width gives none and becomes all zeros.
    const int sums = end - start - width + 1;
    int sum = 0;
    for (int i = start; i < start + width && sums > 0; ++i)
        sum += in[i];
    for (int k = 0; k < sums; ++k)
    {
        if (k > 0)
            sum += in[start + k + width - 1] - in[start + k - 1];
        out[start + half + k] = sum;
    }
    // The zeros after the last sum; an even width would reach one past the
    // range, which stays untouched.
    for (int i = start + half + std::max(sums, 0); i < end; ++i)
        out[i] = 0;
    return 1;
}

int box_filter_mean(int* out, const int* in, int start, int end, int width)
{
    const int result = box_filter(out, in, start, end, width);
    // Works in place because each quotient depends on its own element only; the zero margins stay
    // 0.
    divide_vector(out, out, start, end, width);
    return result;
}

void edge_contrast_filter(int* out, const int* in, int n, int centreWidth, int flankWidth)
{
    if (!out || !in || n <= 0)
        return;
    const int w = std::max(centreWidth, 1);
    const int f = std::max(flankWidth, 1);
    // Clearing out first destroys the input if both are the same array, so they must differ.
    std::fill(out, out + n, 0);
    // Windows longer than the profile have no response (all zeros).
    if (2 * f + w > n)
        return;
    int left = 0;
    int centre = 0;
    int right = 0;
    for (int i = 0; i < f; ++i)
        left += in[i];
    for (int i = f; i < f + w; ++i)
        centre += in[i];
    for (int i = f + w; i < 2 * f + w; ++i)
        right += in[i];
    for (int k = 0; k <= n - 2 * f - w - 1 || k == 0; ++k)
    {
        if (k > 0)
        {
            left += in[k + f - 1] - in[k - 1];
            centre += in[k + f + w - 1] - in[k + f - 1];
            right += in[k + 2 * f + w - 1] - in[k + f + w - 1];
        }
        // The centre mean counts twice against the two flank means, so a flat signal gives 0. With
        // w = 2 and f = 2, samples 10, 10, 50, 50, 10, 10 give 100 - 20 = 80, twice the step
        // height, stored at the first centre sample.
        out[k + f] = 2 * centre / w - (left + right) / f;
    }
}

void diff_vector(const int* in, int* out, int n, int lag)
{
    if (!in || !out || n <= 0)
        return;
    // The difference spans 2 * lag samples: a slope of 3 per sample gives 12 at lag 2. A negative
    // lag gives zeros throughout.
    for (int i = 0; i < n; ++i)
        out[i] = (lag >= 0 && i >= lag && i < n - lag) ? in[i + lag] - in[i - lag] : 0;
}

void diff_profile_lag(const int* in, int* out, int n, int lag)
{
    if (!in || !out || n <= 0)
        return;
    lag = std::max(lag, 0);
    // Running downwards lets out be in, since in[i - lag] is still unwritten when it is needed. A
    // lag of 0 yields only zeros.
    for (int i = n - 1; i >= 0; --i)
        out[i] = i >= lag ? in[i] - in[i - lag] : 0;
}

void divide_vector(const int* in, int* out, int start, int end, int c)
{
    if (!in || !out || c == 0)
        return;
    for (int i = start; i < end; ++i)
        out[i] = in[i] / c;
}

void multiply_vector(const int* in, int* out, int start, int end, int c)
{
    if (!in || !out || c == 0)
        return;
    for (int i = start; i < end; ++i)
        out[i] = c * in[i];
}

void subtract_vectors(const int* a, const int* b, int* out, int start, int end)
{
    if (!a || !b || !out)
        return;
    for (int i = start; i < end; ++i)
        out[i] = a[i] - b[i];
}

void add_vectors(const int* a, const int* b, int* out, int start, int end)
{
    if (!a || !b || !out)
        return;
    for (int i = start; i < end; ++i)
        out[i] = a[i] + b[i];
}

int sum_range(const int* v, int start, int end)
{
    int sum = 0;
    // The null test sits in the loop condition, so a null v sums to 0, as does an empty range.
    for (int i = start; v && i < end; ++i)
        sum += v[i];
    return sum;
}

int vector_mean(const int* v, int n)
{
    return n > 0 ? sum_range(v, 0, n) / n : 0;
}

void sum_at_offsets(const int* v, int n, const int* offsets, int count, int* out)
{
    if (!v || !offsets || !out || n <= 0)
        return;
    const int first = count > 0 ? offsets[0] : 0;
    const int last = count > 0 ? offsets[count - 1] : 0;
    for (int i = 0; i < n; ++i)
    {
        int sum = 0;
        // Ascending offsets make the first and last enough to prove that all lie inside v. With
        // offsets 0, 3, 6 and n = 10, outputs 0 to 3 receive sums and 4 to 9 are 0.
        if (i + first >= 0 && i + last < n)
            for (int k = 0; k < count; ++k)
                sum += v[i + offsets[k]];
        out[i] = sum;
    }
}

int filter_and_find_extreme(int* out, const int* in, int start, int end, int width, int findMaximum,
                            int subpixel)
{
    box_filter(out, in, start, end, width);
    const int* base = out + width / 2;
    const int count = std::min(end - width, end - width / 2);
    // The answer 0 for nothing to search looks the same as an extreme at index 0, so callers must
    // rule out short ranges themselves.
    if (!out || count <= 0)
        return 0;
    if (subpixel)
        return findMaximum ? find_max_subpixel(base, count) : find_min_subpixel(base, count);
    // The index counts from base, not from out. With start 0 and width 5, a result of 7 means
    // out[9], the sum of in[7] to in[11].
    return findMaximum ? max_index(base, count) : min_index(base, count);
}
