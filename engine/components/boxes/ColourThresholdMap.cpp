/*
 * Classifies each pixel of a box by which planes reach the threshold and draws it as a point in
 * the class's colour, after refusing boxes it cannot or should not paint.
 */
#include "engine/components/boxes/ColourThresholdMap.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"

#include <array>
#include <cstddef>

namespace
{

constexpr int kSmallBox = 50;
// Display colour of each class: bit 0 the first plane reaches the threshold,
// bit 1 the second, bit 2 the third.
constexpr std::array<int, 8> kClassColour = {0, 1, 2, 4, 3, 5, 6, 255};

bool SkipSmallBoxes()
{
    return older_config().postPlacementJoint[1] != 0 && !in_database_editor();
}

} // namespace

int draw_colour_threshold_map(int x1, int y1, int x2, int y2, int threshold)
{
    // Widened so that extreme corners cannot overflow. The corners are inclusive, so a difference
    // of 50 covers 51 columns, and a box one pixel wide counts as empty.
    const long long width = static_cast<long long>(x2) - x1;
    const long long height = static_cast<long long>(y2) - y1;
    if (SkipSmallBoxes() && (width < kSmallBox || height < kSmallBox))
        return 0;
    if (width < 1 || height < 1 || x1 < 0 || y1 < 0 || x2 > XS - 1 || y2 > YS - 1)
        return 0;
    if (vram == nullptr || vram2 == nullptr)
        return 0;
    // Without a third plane bit 2 stays clear, and just classes 0 to 3 occur.
    const unsigned char* third = third_image_present != 0 ? vram3 : nullptr;
    for (int y = y1; y <= y2; ++y)
    {
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * image_pitch;
        for (int x = x1; x <= x2; ++x)
        {
            const std::ptrdiff_t at = row + static_cast<std::ptrdiff_t>(x) * pixel_step;
            const int colourClass = (third != nullptr && third[at] >= threshold ? 4 : 0) +
                                    (vram2[at] >= threshold ? 2 : 0) +
                                    (vram[at] >= threshold ? 1 : 0);
            display_set_colour(kClassColour[static_cast<std::size_t>(colourClass)]);
            display_point(x, y);
        }
    }
    return 1;
}
