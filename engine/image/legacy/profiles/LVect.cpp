/*
 * Manages an owned integer array and measures, scales, smooths, resamples and draws its used part.
 * A vector goes through alloc_l_vect first, then the caller sets its count, and free_l_vect ends
 * its use. Functions confined to the used range ask HasRange and change nothing without one; the
 * maximum and minimum searches share ExtremeOfRange. lv_copy and smooth_l_vect work from element 0
 * instead, whatever start is.
 */
#include "engine/image/legacy/profiles/LVect.h"

#include "engine/frame/log/Console.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

bool HasRange(const l_vect* vector)
{
    return vector && vector->data && vector->count > vector->start && vector->start >= 0 &&
           vector->count <= vector->capacity;
}

// The callers pass strict comparisons, which keep the first of equal elements: 5, 9, 9 has its
// maximum at index 1. Without a range the outputs keep the caller's values, which is why
// l_vect_max starts from 0.
template <class Better>
void ExtremeOfRange(const l_vect* vector, int* position, int* value, Better better)
{
    if (!HasRange(vector))
        return;
    int best = vector->start;
    for (int i = vector->start + 1; i < vector->count; ++i)
        if (better(vector->data[i], vector->data[best]))
            best = i;
    if (position)
        *position = best;
    if (value)
        *value = vector->data[best];
}

} // namespace

int alloc_l_vect(l_vect* vector, int n)
{
    if (!vector)
        return -1;
    const int capacity = std::max(n, 0) + 4;
    // The old pointer is overwritten, so a vector that still owns data must go through free_l_vect
    // before this call.
    vector->data = new (std::nothrow) int[static_cast<std::size_t>(capacity)]();
    if (!vector->data)
    {
        ConsolePrintf("\nError Allocing L_vect\a\n");
        vector->capacity = 0;
        return -1;
    }
    vector->capacity = capacity;
    vector->start = 0;
    return 0;
}

void free_l_vect(l_vect* vector)
{
    if (!vector)
        return;
    delete[] vector->data;
    *vector = l_vect{};
}

int lv_copy(l_vect* target, const l_vect* source)
{
    if (!source || !source->data)
    {
        ConsolePrintf("Source vector == 0\n");
        return -1;
    }
    if (!target || !target->data)
    {
        ConsolePrintf("Dest vector == 0\n");
        return -1;
    }
    if (target->capacity < source->count)
    {
        ConsolePrintf("Malloc lv_copy, old = %d (%d)\n", target->count, source->count);
        int* grown = new (std::nothrow) int[static_cast<std::size_t>(source->capacity)]();
        if (!grown)
        {
            ConsolePrintf("\ncannot Re Alloc l_vect\n");
            return -1;
        }
        // The old array goes only after the new one exists, so a failed allocation leaves the
        // target as it was.
        delete[] target->data;
        target->data = grown;
        target->capacity = source->capacity;
    }
    target->count = source->count;
    target->start = source->start;
    const int copied = std::clamp(source->count, 0, source->capacity);
    std::memcpy(target->data, source->data, static_cast<std::size_t>(copied) * sizeof(int));
    return 0;
}

int l_vect_max(const l_vect* vector)
{
    int value = 0;
    ExtremeOfRange(vector, nullptr, &value, [](int a, int b) { return a > b; });
    return value;
}

void l_vect_max_pos(const l_vect* vector, int* position, int* value)
{
    ExtremeOfRange(vector, position, value, [](int a, int b) { return a > b; });
}

void l_vect_min_pos(const l_vect* vector, int* position, int* value)
{
    ExtremeOfRange(vector, position, value, [](int a, int b) { return a < b; });
}

int l_vect_peak_pos(const l_vect* vector, int* out)
{
    if (!HasRange(vector))
        return 0;
    // start is scaled by 100 to match a position counted in hundredths of an element: a start of
    // 20 adds 2000.
    const int position =
        find_max_subpixel(vector->data + vector->start, vector->count - vector->start) +
        100 * vector->start;
    if (out)
        *out = position;
    return position;
}

int normalise_l_vect(l_vect* vector, int mode)
{
    if (mode != 1 && mode != 2)
        return 0;
    if (!HasRange(vector))
        return 0;
    int* first = vector->data + vector->start;
    const int n = vector->count - vector->start;
    // In mode 2 the floor of 0 sends a range without positive values to the zero test, so it stays
    // unchanged. Below, multiplying before dividing keeps small values: with divisor 200, 50
    // becomes 6400 / 200 = 32.
    const int divisor = mode == 1 ? vector_mean(first, n) : std::max(0, max_value(first, n));
    if (divisor == 0)
        return 0;
    for (int i = 0; i < n; ++i)
        first[i] = first[i] * 128 / divisor;
    return 1;
}

void smooth_l_vect(l_vect* vector, int n)
{
    if (n < 1 || !vector || !vector->data)
        return;
    const int length = std::min(vector->count, vector->capacity);
    for (int round = 0; round < (n + 1) / 2; ++round)
        smooth3_twice(vector->data, length);
}

void resample_l_vect(const l_vect* source, l_vect* target, int interpolate)
{
    if (!HasRange(source) || !target || !target->data)
        return;
    const int m = source->count - source->start;
    // The target's own count and start decide the new length, so the caller has to set them before
    // the call.
    const int t = std::min(target->count, target->capacity) - target->start;
    if (t <= 0 || target->start < 0)
        return;
    const int* s = source->data + source->start;
    int* out = target->data + target->start;
    if (m == t)
    {
        std::memmove(out, s, static_cast<std::size_t>(t) * sizeof(int));
        return;
    }
    for (int k = 0; k < t; ++k)
    {
        // Splits k * m / t into index and remainder: for m = 4, t = 8, k = 3, 12 / 8 gives i = 1
        // and r = 4, halfway between s[1] and s[2]. At k = 7, i = 3 is the last element, which has
        // no right neighbour, so its value is held.
        const long long scaled = static_cast<long long>(k) * m;
        const int i = static_cast<int>(scaled / t);
        const int r = static_cast<int>(scaled % t);
        if (interpolate && i + 1 < m)
            out[k] = s[i] + static_cast<int>(static_cast<long long>(s[i + 1] - s[i]) * r / t);
        else
            out[k] = s[i];
    }
}

int draw_profile_curve(const l_vect* vector, int x, int baseRow, int grey, int mode)
{
    if (!HasRange(vector))
        return 0;
    return draw_profile_values(vector->data, vector->start, vector->count - vector->start, x,
                               baseRow, grey, mode);
}
