/*
 * Turns the suffix of a child's name into a position on a ring of directions, picks the next child
 * around that ring, and groups child rows by view. The suffix index is computed per row and
 * gathered by the caller, which passes the list to the choice. The view sort keeps the view and
 * row arrays in step, so one position means the same child in both. A separate test tells whether
 * a type needs the fiducial lighting.
 */
#include "engine/inspection/legacy/split/SplitChildren.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{

// The position in this array is the direction index, so the order decides which child counts as
// next.
constexpr std::array<const char*, kSuffixDirections> kSuffixRing = {
    "n", "nf", "ne", "en", "e", "ef", "es", "se", "s", "sf", "sw", "ws", "w", "wf", "wn", "nw"};
// One more than the longest direction name, so that a suffix such as "nex" fails to match instead
// of being read as "ne".
constexpr std::size_t kSuffixLetters = 3;
// A numbered suffix beyond this many is taken as this many.
constexpr long long kSuffixNumberLimit = 1000000;

// Reads up to the first character that is not a digit, so "12a" gives 12. Limiting at each digit
// keeps a long number from overflowing.
int SuffixNumber(const std::string& digits)
{
    long long n = 0;
    for (char ch : digits)
    {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            break;
        n = std::min(n * 10 + (ch - '0'), kSuffixNumberLimit);
    }
    return static_cast<int>(n);
}

std::string SplitLogList(const SecondNameRows& values, int count)
{
    std::string text;
    for (int i = 0; i < std::min(count, 6); ++i)
    {
        char item[16];
        std::snprintf(item, sizeof item, " %3d", values[static_cast<std::size_t>(i)]);
        text += item;
    }
    return text;
}

} // namespace

// Letters end at the first character below 'a', which includes digits and capitals: "R5_ne2" gives
// "ne" and index 2. A name without "_" has no letters and gets 16.
int suffix_index(int row)
{
    const std::string name = row_name(row);
    const std::size_t underscore = name.find('_');
    const std::string after = underscore == std::string::npos ? "" : name.substr(underscore + 1);
    std::string letters;
    while (letters.size() < kSuffixLetters && letters.size() < after.size() &&
           after[letters.size()] >= 'a')
        letters += after[letters.size()];
    int index = kNoDirection;
    if (letters.empty() && !after.empty() && std::isdigit(static_cast<unsigned char>(after[0])))
        index = SuffixNumber(after);
    else
        for (int i = 0; i < kSuffixDirections; ++i)
            if (letters == kSuffixRing[static_cast<std::size_t>(i)])
                index = i;
    SCAN_LOG("suffix_index", "newgo : row = %3d, Name=%10s, AN= %3s, Index= %2d", row, name.c_str(),
             letters.c_str(), index);
    return index;
}

int choose_next_child(const SecondNameRows& indices, int count, int current)
{
    int best = 100000;
    int result = 0;
    for (int i = 0; i < std::clamp(count, 0, kMaxSecondNameRows); ++i)
    {
        const int index = indices[static_cast<std::size_t>(i)];
        if (index == kNoDirection)
            continue;
        int d = index - current;
        // Distances run from 1 to 16 for ring indices. From 14, index 0 is 2 steps away (-14 + 16)
        // and index 12 is 14 away, so 0 wins. The current direction itself is 16 away and is
        // therefore the last choice.
        if (d < 1)
            d += kSuffixDirections;
        SCAN_LOG("choose_next_child", "newgo I=%d, Indx[i]= %2d, Diff= %2d, Md= %d", i, index, d,
                 best);
        // Strictly less, so of two children with the same direction the earlier in the list is
        // taken.
        if (d < best)
        {
            best = d;
            result = i;
        }
    }
    return result;
}

int sort_rows_by_view(int count, int currentView, SecondNameRows& views, SecondNameRows& rows)
{
    count = std::clamp(count, 0, kMaxSecondNameRows);
    SCAN_LOG("sort_rows_by_view", "Raw  Views (%d):%s", count, SplitLogList(views, count).c_str());
    SCAN_LOG("sort_rows_by_view", "Raw  Rows  (%d):%s", count, SplitLogList(rows, count).c_str());
    SecondNameRows sortedViews{}, sortedRows{};
    std::array<bool, kMaxSecondNameRows> taken{};
    int placed = 0;
    // Appends the children of one view that are not yet placed, in their present order. With
    // current view 2, views 1 2 3 1 and rows 10 11 12 13 become views 2 1 1 3 and rows 11 10 13
    // 12.
    const auto takeView = [&](int view)
    {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
            if (!taken[i] && views[i] == view)
            {
                taken[i] = true;
                sortedViews[static_cast<std::size_t>(placed)] = views[i];
                sortedRows[static_cast<std::size_t>(placed)] = rows[i];
                ++placed;
            }
    };
    takeView(currentView);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        if (!taken[i])
            takeView(views[i]);
    // The whole arrays are replaced, so entries past the count become 0.
    views = sortedViews;
    rows = sortedRows;
    SCAN_LOG("sort_rows_by_view", "Sort Views (%d):%s", count, SplitLogList(views, count).c_str());
    SCAN_LOG("sort_rows_by_view", "Sort Rows  (%d):%s", count, SplitLogList(rows, count).c_str());
    return count;
}

bool needs_fiducial_lighting(const std::string& type)
{
    if (type.starts_with("u"))
        return true;
    // A copy, because the lookup takes a writable character pointer. An empty name or a failed
    // lookup means no fiducial lighting.
    std::string name = type;
    int a = 0, b = 0, c = 0, d = 0, e = 0, flags = 0, flags2 = 0;
    return !name.empty() &&
           get_dev_type_leads_rotated(name.data(), &a, &b, &c, &d, &e, &flags, &flags2) == 0 &&
           (flags & 1) != 0;
}
