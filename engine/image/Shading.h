#pragma once
// Shading correction against a white reference image per light type, and
// the smoothing the older code applies to its image planes.

#include <memory>
#include <mutex>

#include "platform/ipl/ImageHeader.h"

class CShading
{
public:
    static constexpr int kLightTypes = 5;

    // Light types 1-4 choose references 1-4, any other value reference 0.
    static int ReferenceIndex(int lightType);

    // Installs (or, with null, removes) the white reference of a light type.
    void SetWhiteReference(int lightType, std::unique_ptr<kyv::ipl::ImageHeader> reference);

    // Brightens each pixel p of the region to p * 255 / w (w the reference
    // pixel at the same byte offset, 0 counting as 255), at most 255.
    void ShadeROI(kyv::ipl::ImageHeader& image, int lightType);
    // The same for count values standing for pixels x .. x + count - 1 of row y.
    void ShadeRow(int* values, int x, int y, int count, int lightType);
    // Two 7 x 7 box blurs over the image inset by 3 pixels on each side,
    // through a work image kept between calls.
    void Smooth(kyv::ipl::ImageHeader& image);

private:
    const kyv::ipl::ImageHeader* Reference(int lightType);

    std::mutex m_mutex;
    std::unique_ptr<kyv::ipl::ImageHeader> m_references[kLightTypes];
    std::unique_ptr<kyv::ipl::ImageHeader> m_work;
};

// The engine's shading object, created empty.
CShading& theShading();

// Makes the header's region usable: created when missing, offsets outside
// the image become 0, sizes below 0 or beyond the image become 1. Anything
// changed prints "ROI Error" on the operator console.
void validate_ipl_roi(kyv::ipl::ImageHeader& image);

// Wrappers for the older code's image planes (image_pitch x YS bytes).
void shade_roi(int x0, int y0, int x1, int y1, unsigned char* pixels, int lightType);
void shade_smooth(int x0, int y0, int x1, int y1, unsigned char* pixels, int passes);
void shade_row(int x, int y, int count, int* values, int lightType);

// The focus metric of the pseudo-live display: the root mean square of the
// central difference of a 400-pixel intensity profile across the middle of
// the visible image (averaged over 21 rows 2 apart). The profile band is
// outlined, "Focus Metric = n" (n ten times the metric) is drawn below it
// and printed on the operator console. Returns the metric.
double show_focus_metric();
