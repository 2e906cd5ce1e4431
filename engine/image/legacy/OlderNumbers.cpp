// The older code's integer helpers: number parsing, clamps, the pair sort and
// the integer roots.

#include "engine/image/legacy/OlderUtilities.h"

#include "engine/frame/log/ConsoleInput.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

int parse_ints(const char* text, int* out, int max)
{
    if (!text || !out)
        return -1;
    int count = 0;
    const char* c = text;
    while (count < max && static_cast<unsigned char>(*c) >= ' ')
    {
        // A minus counts only when a digit follows directly: "3-4" gives 3 and -4, while in "- 4"
        // the minus is skipped and 4 is read.
        const bool negative = *c == '-';
        const char* digits = negative ? c + 1 : c;
        if (*digits < '0' || *digits > '9')
        {
            ++c;
            continue;
        }
        long long value = 0;
        const char* end = digits;
        // Once the value passes the largest int, further digits are still consumed but no longer
        // added, so the long long cannot overflow and the rest of the number is not read as a new
        // one.
        for (; *end >= '0' && *end <= '9'; ++end)
            if (value <= std::numeric_limits<int>::max())
                value = value * 10 + (*end - '0');
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max();
        // Saturation is symmetric: 99999999999 becomes 2147483647 and its negative -2147483647.
        const int number = static_cast<int>(negative ? -value : value);
        if (number != 0 || *digits == '0')
            out[count++] = number;
        c = end;
    }
    return count;
}

int parse_ints_cleared(const char* text, int* out, int max)
{
    for (int i = 0; out && i < max; ++i)
        out[i] = 0;
    return parse_ints(text, out, max);
}

int clamp_int(int* value, int min, int max)
{
    const int old = *value;
    if (*value < min)
        *value = min;
    // The upper bound is tested last, so it wins when min is above max.
    if (*value > max)
        *value = max;
    return old;
}

int clamp_index(int* value, int max)
{
    return clamp_int(value, 0, max);
}

int clamp_report(int* value, int min, int max)
{
    if (*value >= min && *value <= max)
        return 1;
    clamp_int(value, min, max);
    return -1;
}

// Quicksort around the key of the middle pair. The pivot is held as a copy, so swaps cannot change
// it, and pairs with equal keys may change their order.
void sort_int_pairs(int* pairs, int first, int last)
{
    if (!pairs || first >= last)
        return;
    int i = first;
    int j = last;
    const int pivot = pairs[2 * ((first + last) / 2)];
    while (i <= j)
    {
        while (pairs[2 * i] < pivot)
            ++i;
        while (pairs[2 * j] > pivot)
            --j;
        // Equal keys are swapped and stepped over too; without that both scans would stay on the
        // pivot value for ever. Keys 3, 1, 2 with pivot 1 become 1, 3, 2 with j = 0 and i = 1,
        // which bound the two parts sorted next.
        if (i <= j)
        {
            std::swap(pairs[2 * i], pairs[2 * j]);
            std::swap(pairs[2 * i + 1], pairs[2 * j + 1]);
            ++i;
            --j;
        }
    }
    sort_int_pairs(pairs, first, j);
    sort_int_pairs(pairs, i, last);
}

int int_sqrt(int x)
{
    if (x < 1)
        return 0;
    // The double root is within one of the exact one; step to it.
    long long root = static_cast<long long>(std::sqrt(static_cast<double>(x)));
    while (root * root > x)
        --root;
    // The products are 64-bit because for the largest int the root is 46340 and 46341 squared no
    // longer fits an int.
    while ((root + 1) * (root + 1) <= x)
        ++root;
    return static_cast<int>(root);
}

int int_hypot(int x, int y)
{
    const std::int64_t sum = static_cast<std::int64_t>(x) * x + static_cast<std::int64_t>(y) * y;
    return int_sqrt(sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                          : static_cast<int>(sum));
}

double safe_atan2(double y, double x)
{
    // This branch also takes a negative zero x, for which std::atan2 would give pi or -pi when y
    // is zero.
    if (x == 0)
    {
        if (y > 0)
            return 1.5707963267948966;
        if (y < 0)
            return -1.5707963267948966;
        return 0;
    }
    return std::atan2(y, x);
}

void swap_ints(int* a, int* b)
{
    std::swap(*a, *b);
}

int wait_stub()
{
    return console_input().KeyWaiting() ? 1 : 0;
}
