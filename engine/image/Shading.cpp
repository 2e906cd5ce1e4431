/*
 * Brightens pixels by dividing them by a stored white reference, blurs image planes and measures
 * focus on the visible picture. shade_roi and shade_smooth wrap a raw plane in a temporary header
 * and pass it to the one object from theShading, whose mutex guards its references and work image.
 * A reference must be installed by SetWhiteReference before shading, otherwise a message is
 * printed and the pixels stay as they are. The focus metric uses the display and ruler functions
 * instead of that object.
 */
#include "engine/image/Shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/frame/log/Console.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "platform/ipl/Filters.h"

namespace ipl = kyv::ipl;

namespace
{

constexpr const char* kNoReference = "ERROR: CShading::ShadeROI. No white reference image\n";

std::uint8_t ReferenceAt(const ipl::ImageHeader& reference, std::int64_t offset)
{
    // A reference of 0 would divide by zero; 255 instead leaves the pixel unchanged, since p * 255
    // / 255 = p.
    const std::uint8_t w = reference.imageData[offset];
    return w == 0 ? 255 : w;
}

// A header over one of the older code's planes, with the given region.
std::unique_ptr<ipl::ImageHeader> PlaneHeader(unsigned char* pixels, const ipl::Roi& roi)
{
    ipl::HeaderSpec spec;
    spec.dataOrder = ipl::DataOrder::Pixel;
    spec.align = 4;
    spec.width = image_pitch;
    spec.height = YS;
    auto header = ipl::CreateImageHeader(spec);
    if (header)
    {
        // The header points at the caller's bytes without copying them, so edits through it land
        // in the plane.
        header->imageData = pixels;
        header->roi = roi;
    }
    return header;
}

} // namespace

int CShading::ReferenceIndex(int lightType)
{
    return lightType >= 1 && lightType <= 4 ? lightType : 0;
}

void CShading::SetWhiteReference(int lightType, std::unique_ptr<ipl::ImageHeader> reference)
{
    std::lock_guard lock(m_mutex);
    m_references[ReferenceIndex(lightType)] = std::move(reference);
}

// Call with m_mutex held, and use the result only while holding it, as SetWhiteReference may
// replace the reference. A header without pixels counts as no reference.
const ipl::ImageHeader* CShading::Reference(int lightType)
{
    const auto& reference = m_references[ReferenceIndex(lightType)];
    return reference && reference->imageData ? reference.get() : nullptr;
}

void CShading::ShadeROI(ipl::ImageHeader& image, int lightType)
{
    std::lock_guard lock(m_mutex);
    const ipl::ImageHeader* reference = Reference(lightType);
    if (!reference)
    {
        ConsolePuts(kNoReference);
        return;
    }
    validate_ipl_roi(image);
    if (!image.imageData || image.depth != ipl::Depth::U8)
    {
        return;
    }
    const ipl::Roi roi = *image.roi;
    // Offset and width are validated one by one, so their sum can pass the edge: 600 + 100 in an
    // image 640 wide stops at 640.
    const int right = std::min(roi.xOffset + roi.width, image.width);
    const int bottom = std::min(roi.yOffset + roi.height, image.height);
    for (int y = roi.yOffset; y < bottom; ++y)
    {
        for (int x = roi.xOffset; x < right; ++x)
        {
            // One offset serves both buffers, so image and reference need the same row length for
            // their pixels to line up.
            const std::int64_t offset = std::int64_t{y} * image.widthStep + x;
            if (offset >= image.imageSize || offset >= reference->imageSize)
            {
                continue;
            }
            const int p = image.imageData[offset];
            // Integer division rounds down: p = 100 with reference 200 gives 127; p = 200 with
            // reference 100 gives 510, stored as 255.
            const int q = p * 255 / ReferenceAt(*reference, offset);
            if (q > p)
            {
                image.imageData[offset] = static_cast<std::uint8_t>(std::min(q, 255));
            }
        }
    }
}

void CShading::ShadeRow(int* values, int x, int y, int count, int lightType)
{
    std::lock_guard lock(m_mutex);
    const ipl::ImageHeader* reference = Reference(lightType);
    if (!reference)
    {
        ConsolePuts(kNoReference);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const std::int64_t offset = std::int64_t{y} * reference->widthStep + x + i;
        if (offset < 0 || offset >= reference->imageSize)
        {
            continue;
        }
        const auto value = static_cast<unsigned>(values[i]);
        const unsigned q = value * 255u / ReferenceAt(*reference, offset);
        if (q > value)
        {
            values[i] = static_cast<int>(q);
        }
    }
}

void CShading::Smooth(ipl::ImageHeader& image)
{
    std::lock_guard lock(m_mutex);
    // The inset takes 3 pixels from each side, so a side of 6 or less would leave no region.
    if (!ipl::HasPixels(image) || image.width <= 6 || image.height <= 6)
    {
        return;
    }
    // The work image follows the size of the image it smooths.
    if (!m_work || m_work->width != image.width || m_work->height != image.height ||
        m_work->widthStep != image.widthStep)
    {
        m_work = ipl::CloneImage(image);
        if (!m_work)
        {
            return;
        }
    }
    const ipl::Roi inset{0, 3, 3, image.width - 6, image.height - 6};
    // The blur covers the whole inset whatever region the header holds; that region is put back at
    // the end.
    const auto saved = image.roi;
    image.roi = inset;
    m_work->roi = inset;
    ipl::Blur(image, *m_work, 7, 7, 3, 3);
    ipl::Blur(*m_work, image, 7, 7, 3, 3);
    image.roi = saved;
}

CShading& theShading()
{
    static CShading shading;
    return shading;
}

void validate_ipl_roi(ipl::ImageHeader& image)
{
    bool changed = false;
    if (!image.roi)
    {
        image.roi = ipl::Roi{0, 0, 0, image.width, image.height};
        changed = true;
    }
    ipl::Roi& roi = *image.roi;
    if (roi.xOffset < 0 || roi.xOffset >= image.width)
    {
        roi.xOffset = 0;
        changed = true;
    }
    if (roi.yOffset < 0 || roi.yOffset >= image.height)
    {
        roi.yOffset = 0;
        changed = true;
    }
    // Too large a width is not clipped but becomes 1: 700 in an image 640 wide gives 1. A width of
    // 0 passes.
    if (roi.width < 0 || roi.width > image.width)
    {
        roi.width = 1;
        changed = true;
    }
    if (roi.height < 0 || roi.height > image.height)
    {
        roi.height = 1;
        changed = true;
    }
    if (changed)
    {
        ConsolePuts("ROI Error\n");
    }
}

// x1 and y1 are exclusive: x0 = 10, x1 = 20 covers columns 10 to 19. A reversed pair gives a
// negative size, which validate_ipl_roi turns into 1.
void shade_roi(int x0, int y0, int x1, int y1, unsigned char* pixels, int lightType)
{
    auto header = PlaneHeader(pixels, ipl::Roi{0, x0, y0, x1 - x0, y1 - y0});
    if (header)
    {
        theShading().ShadeROI(*header, lightType);
    }
}

void shade_smooth(int x0, int y0, int x1, int y1, unsigned char* pixels, int passes)
{
    auto header = PlaneHeader(pixels, ipl::Roi{0, x0, y0, x1 - x0, y1 - y0});
    if (!header)
    {
        return;
    }
    for (int pass = 0; pass < passes; ++pass)
    {
        theShading().Smooth(*header);
    }
}

void shade_row(int x, int y, int count, int* values, int lightType)
{
    theShading().ShadeRow(values, x, y, count, lightType);
}

double show_focus_metric()
{
    constexpr int kLength = 400;
    unsigned sx = 0;
    unsigned sy = 0;
    if (theCurrentDisplay && theCurrentDisplay->Bitmap())
    {
        theCurrentDisplay->Bitmap()->GetScroll(sx, sy);
    }
    // Centres the profile in the visible part: scroll 50 and a viewport 640 wide give 50 + 120 =
    // 170.
    const int x = static_cast<int>(sx) + (viewport_width - kLength) / 2;
    const int y = static_cast<int>(sy) + viewport_height / 2;

    display_set_colour(DISPLAY_YELLOW);
    int profile[kLength] = {};
    get_h_ruler_clipped(x, y, kLength, profile, 1, 2, 20);

    int slope[kLength] = {};
    diff_vector(profile, slope, kLength, 1);
    std::int64_t sum = 0;
    for (int i = 1; i < kLength - 1; ++i)
    {
        sum += std::int64_t{slope[i]} * slope[i];
    }
    // The mean is taken over one less than the profile length.
    constexpr float kInverseCount = 1.0f / (kLength - 1);
    // The text shows ten times this, so 4.27 reads 43, while the caller gets 4.27.
    const double metric = std::sqrt(static_cast<double>(sum) * kInverseCount);

    display_set_colour(DISPLAY_RED);
    char text[64];
    std::snprintf(text, sizeof text, "Focus Metric = %3.0f", 10 * metric);
    dsp_str(text, x, y + 25);
    ConsolePrintf("Focus Metric= %3.0f\n", 10 * metric);
    return metric;
}
