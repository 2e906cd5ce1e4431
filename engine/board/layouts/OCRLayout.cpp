/*
 * Turns the expected texts of each entry into rendered tiles and hands them to the base class for
 * placement. DoLayout first derives one character height from all entries, then renders, then
 * decides from the areas whether the tiles are worth showing next to the caption. The entries are
 * used up by this, so they must be filled in again for another set, and ClearLayout must run in
 * between because new tiles are added to those already there.
 */
#include "engine/board/layouts/OCRLayout.h"

#include "engine/image/ImageComposition.h"
#include "engine/image/ImageOperations.h"
#include "engine/image/LayoutLog.h"

#include <algorithm>
#include <cmath>

namespace
{

// Also the height used when ComputeTextSize returns 0 for want of texts.
constexpr int kSmallestTextHeight = 10;
constexpr double kLargestCaptionScale = 1.1;

// The entry's non-empty texts, each but the entry's first on a line of its own.
std::string JoinedTexts(const OcrEntry& entry)
{
    std::string joined;
    for (std::size_t i = 0; i < entry.texts.size(); ++i)
    {
        if (entry.texts[i].empty())
            continue;
        if (i != 0)
            joined += '\n';
        joined += entry.texts[i];
    }
    return joined;
}

double Area(const CImage& image)
{
    return static_cast<double>(image.Width()) * static_cast<double>(image.Height());
}

} // namespace

int OCRLayout::ComputeTextSize() const
{
    kyv::image::LayoutScope scope("OCRLayout::ComputeTextSize");
    double sum = 0.0;
    int count = 0;
    for (const OcrEntry& entry : entries_)
    {
        for (const std::string& text : entry.texts)
        {
            if (text.empty())
                continue;
            // The side of the square that each character would get if the text filled the image: a
            // 40 x 10 image with 4 characters gives sqrt(400 / 4) = 10, and alone a result of
            // ceil(10.5) = 11. An entry with several texts counts once for each.
            sum += std::sqrt(Area(entry.image) / static_cast<double>(text.size()));
            ++count;
        }
    }
    if (count == 0)
        return 0;
    return static_cast<int>(std::ceil(sum / count + 0.5));
}

bool OCRLayout::DoLayout()
{
    kyv::image::LayoutScope scope("OCRLayout::DoLayout");
    // Must be computed before the entries are cleared below, as it reads them.
    const int height = std::max(ComputeTextSize(), kSmallestTextHeight);
    std::vector<CImage> made;
    for (const OcrEntry& entry : entries_)
    {
        if (entry.image.Width() < 2 || entry.image.Height() < 2)
            continue;
        // Added before the text is checked, so an entry without text still keeps its place in the
        // rows.
        CImage& tile = made.emplace_back();
        const std::string text = JoinedTexts(entry);
        if (text.empty())
            continue;
        CImage rendered;
        RenderText(rendered, text, height);
        ComposeImages(tile, CImage(), rendered);
    }
    entries_.clear();
    double meanArea = 0.0;
    for (const CImage& image : made)
        meanArea += Area(image);
    if (!made.empty())
        meanArea /= static_cast<double>(made.size());
    const double captionArea = Area(Caption().image);
    // The test on meanArea comes first and keeps the division from meeting zero. With a caption
    // area of 40000, a mean of 10000 gives a scale of 1.0 and keeps the tiles; a mean of 8000
    // gives about 1.12 and drops their images.
    const bool captionDwarfsTiles =
        captionArea > 10.0 &&
        (meanArea <= 0.0 || std::sqrt(captionArea * 0.25 / meanArea) > kLargestCaptionScale);
    for (CImage& image : made)
    {
        // The tile is added even when its image is withheld, so the number of tiles does not
        // depend on the caption.
        LayoutTile& tile = tiles_.emplace_back();
        if (!captionDwarfsTiles)
            tile.image = std::move(image);
    }
    return Layout::DoLayout();
}

void OCRLayout::ClearLayout()
{
    kyv::image::LayoutScope scope("OCRLayout::ClearLayout");
    entries_.clear();
    Layout::ClearLayout();
}
