// Label placement: a band of rows around the asked row is searched for a
// 14-row window with no overlay marks under the text; failing that, the
// window with the fewest (after smoothing). Every read stays inside the
// graphics plane and inside the rows whose counts were taken.

#include "engine/components/boxes/Labels.h"

#include "engine/components/context/ComponentContext.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <cstring>
#include <vector>

using kyv::components::scan_thread_components;

namespace
{

constexpr int kCharWidth = 8;
constexpr int kTextHeight = 16;
constexpr int kWindowRows = 14;
constexpr int kLongestSearch = 20;
// Labels are short texts: a longer one is measured as this many characters.
constexpr std::size_t kLongestLabel = 4096;

int TextWidth(const char* text)
{
    return kCharWidth * static_cast<int>(strnlen(text, kLongestLabel));
}

// The row of the search band [y - search, y + search + 14] whose 14-row
// window covers the fewest marks.
int PlaceInBand(int x, int y, int search, int width)
{
    const int top = static_cast<int>(std::max(1LL, static_cast<long long>(y) - search));
    const int bottom = static_cast<int>(
        std::min(static_cast<long long>(y) + search + kWindowRows, static_cast<long long>(YS) - 2));
    const int firstWindow = top - 1;
    const int lastWindow = bottom - kWindowRows;
    if (lastWindow < firstWindow)
        return y; // the band holds no whole window

    // Marks of the rows top - 1 .. bottom + 1.
    std::vector<int> counts(static_cast<std::size_t>(bottom - top + 3));
    const auto count = [&](int row) -> int&
    { return counts[static_cast<std::size_t>(row - firstWindow)]; };
    for (int row = firstWindow; row <= bottom + 1; ++row)
        count(row) = count_overlay_marks(x, row, width);
    int least = 0;
    for (int row = top; row < bottom; ++row)
        least = row == top ? count(row) : std::min(least, count(row));
    for (int row = firstWindow; row <= lastWindow; ++row)
        count(row) -= least;

    std::vector<int> window(static_cast<std::size_t>(lastWindow - firstWindow + 1));
    for (int j = firstWindow; j <= lastWindow; ++j)
    {
        int sum = 0;
        for (int r = j; r < j + kWindowRows; ++r)
            sum += count(r);
        window[static_cast<std::size_t>(j - firstWindow)] = sum;
    }
    const auto at = [&](int j) { return window[static_cast<std::size_t>(j - firstWindow)]; };
    if (y - 1 >= firstWindow && y - 1 <= lastWindow && at(y - 1) == 0)
        return y;
    for (int j = firstWindow; j + 1 < bottom - 13; ++j)
        if (at(j) == 0)
            return j + 2;
    const int n = std::min(std::max(3, bottom - top - 15), static_cast<int>(window.size()));
    smooth3_twice(window.data(), n);
    const auto lowest = std::min_element(window.begin(), window.begin() + n);
    return firstWindow + static_cast<int>(lowest - window.begin()) + 1;
}

// The component box grown by the label's rectangle, each corner held to the
// image.
void GrowComponentBox(int x, int row, int width)
{
    PixelBox& box = scan_thread_components().componentBox;
    const auto inX = [](long long v) { return static_cast<int>(std::clamp<long long>(v, 0, XS)); };
    const auto inY = [](long long v) { return static_cast<int>(std::clamp<long long>(v, 0, YS)); };
    box.x1 = std::min(box.x1, inX(x));
    box.y1 = std::min(box.y1, inY(row));
    box.x2 = std::max(box.x2, inX(static_cast<long long>(x) + width));
    box.y2 = std::max(box.y2, inY(static_cast<long long>(row) + kTextHeight));
}

} // namespace

int count_overlay_marks(int x, int y, int width)
{
    if (gram == nullptr || y < 0 || y >= YS)
        return 0;
    const int first = std::max(x, 0);
    const int end =
        static_cast<int>(std::min(static_cast<long long>(x) + width, static_cast<long long>(XS)));
    const unsigned char* row = gram + static_cast<std::ptrdiff_t>(y) * gram_pitch;
    int marks = 0;
    for (int c = first; c < end; ++c)
        marks += row[c] >= 1 && row[c] <= 7 ? 1 : 0;
    return marks;
}

void draw_free_label(const char* text, int x, int y, int search)
{
    if (text == nullptr)
        return;
    const int width = TextWidth(text);
    int row = y;
    if (is_operator3_level() && search > 2 && gram != nullptr && XS > 0 && YS > 0)
        row = PlaceInBand(x, y, std::min(search, kLongestSearch), width);
    dsp_str(text, x, row);
    GrowComponentBox(x, row, width);
}

void draw_centred_label(const char* text, int y, int cx)
{
    if (text == nullptr)
        return;
    display_set_text_size(1, 1);
    draw_free_label(
        text, kyv::checked::ClampToInt(cx - static_cast<long long>(TextWidth(text)) / 2), y, 10);
}
