/*
 * Cuts the grey profile along a chip box into a first quarter, a middle half and a last quarter
 * and hands their statistics to the chip classifier as eight features. The sections are fixed
 * shares of the box length; no edge is searched for. The call holds no state of its own, and
 * outside fast mode it also draws the three sections on the display.
 */
#include "engine/components/chip/vectors/BoxLinesVector.h"

#include "engine/components/chip/measures/ChipProfileEdges.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{

constexpr kyv::log::Logger kBoxLinesLog("inspection", LOG_LEVEL_GENERAL);

} // namespace

int mvc_box_lines(const int* profile, int size, int start, int length, int alongOrigin,
                  int acrossStart, int acrossEnd, bool horizontal, const std::string& name,
                  const std::string& type, int orientation, int* features)
{
    length = std::min(length, 300);
    if (length < 1 || profile == nullptr || start < 0 || start >= size)
        return -1;
    length = std::min(length, size - start);
    // The copy begins at profile value 0, not at start, so section positions index raw directly.
    const std::vector<int> raw(profile, profile + start + length);
    const ChipProfileEdges edges(raw, 0);

    // A box of 100 samples from 10 gives quarter 25 and half 50: the sections begin at 10, 34 and
    // 86.
    const int quarter = length / 4;
    const int half = length / 2;
    int first = start;
    int last = start + quarter + half + 1;
    // For a part turned by 180 or 270 the end sections trade places, so v[1] and v[2] describe the
    // far end of the box.
    if (orientation == 180 || orientation == 270)
        std::swap(first, last);
    const int middle = start + quarter - 1;
    if (get_fast_flag() == 0)
    {
        const std::array<std::pair<int, int>, 3> sections{
            {{first, quarter}, {middle, half}, {last, quarter}}};
        int colour = 1;
        for (const auto& [from, count] : sections)
        {
            display_set_colour(colour++);
            if (horizontal)
                display_box(alongOrigin + from, acrossStart, alongOrigin + from + count, acrossEnd);
            else
                display_box(acrossStart, alongOrigin + from, acrossEnd, alongOrigin + from + count);
        }
    }
    kBoxLinesLog.Line("mvc_box_lines", "MVC Box lines %-10s %-12s %3d %3d %3d %3d", name.c_str(),
                      type.c_str(), first, middle, middle + half, last);
    std::array<int, kBoxLinesFeatures> v{};
    v[0] = 10 * start;
    const ProfileSection s1 = profile_section_stats(raw, first, first + quarter);
    const ProfileSection s2 = profile_section_stats(raw, middle, middle + half);
    const ProfileSection s3 = profile_section_stats(raw, last, last + quarter);
    v[1] = s1.mean;
    v[2] = s1.sigma;
    v[3] = s2.mean;
    v[4] = s2.sigma;
    v[5] = s3.mean;
    v[6] = s3.sigma;
    // A box shorter than 4 samples has quarter 0, which puts middle at start - 1; with start 0
    // that is -1, hence the clamp.
    v[7] = edges.SmoothedMinimum(std::max(middle, 0), middle + half) / 9;
    if (features != nullptr)
        std::copy(v.begin(), v.end(), features);
    return mvc_classify(v.data(), kBoxLinesFeatures, name, type, v[3]);
}
