// The deposit measure against a plain reference loop over the pixels, for
// every segmentation, over a table of images that reach the edges: a deposit
// with a fuzzy edge, a saturated one, one pixel, one on the image's border
// and on the region's, a region of one row or one column, a region inside a
// padded buffer, and no deposit at all. Camera view (no laser shadow or
// parallax), sub-pixel area, board level 20, G 4, paste threshold 40 um: with
// hs 1 the threshold is grey 30 (3000) and the full level grey 31 (3100);
// with hs 2 grey 40 and 42, so that grey 41 weighs a half.

#include "PasteFixture.h"

#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultRecord.h"

#include <cmath>
#include <functional>
#include <ostream>

using namespace pastetest;
namespace col = PasteColumn;

namespace
{

constexpr int kBoard = 20;
constexpr double kGreyToHeight = 4.0;
constexpr int kPasteThreshold = 40; // um
constexpr int kCeiling = 25500;

struct Reference
{
    int area = 0, volume = 0, height = 0, x = 0, y = 0;
};

// What the measure gives for a deposit that its segmentation found whole:
// over the region (One Blob and All Blobs never take its first row and
// column; the labeller does), each pixel strictly between the threshold and
// the ceiling
// weighs 1 above the full level and its share of the step below it, and
// stands nearer the neighbour (left, above) that is not paste; pixels on the
// image's outer rows and columns are left out. The height is the mean grey
// of the pixels from the threshold's grey up, above the board, times G over
// hs. Area and volume in per mille of the 20 x 10 pad and its 200 um, the
// offsets from the pad centre (49.5, 49.5) in hundredths, Y against the rows.
Reference ReferenceLoop(const CImage& image, int segmentation, int hs, bool heightRead)
{
    const int skip = segmentation == 2 ? 0 : 1;
    const int threshold =
        100 * kBoard + 100 * kPasteThreshold * hs / static_cast<int>(kGreyToHeight);
    const int full = threshold + 100 * hs;
    const kyv::ipl::Roi* roi = image.ROI();
    const int x0 = roi ? roi->xOffset : 0, y0 = roi ? roi->yOffset : 0;
    const int x1 = x0 + (roi ? roi->width : image.Width()) - 1;
    const int y1 = y0 + (roi ? roi->height : image.Height()) - 1;
    const auto at = [&](int x, int y) { return 100 * *image.PixelPtr(x, y); };
    double weights = 0, sumX = 0, sumY = 0, greys = 0;
    int counted = 0, histogram = 0;
    for (int y = y0 + skip; y <= y1; ++y)
        for (int x = x0 + skip; x <= x1; ++x)
        {
            const int g = at(x, y);
            if (g >= threshold / 100 * 100)
            {
                greys += g / 100.0;
                ++histogram;
            }
            if (x < 1 || y < 1 || x > image.Width() - 2 || y > image.Height() - 2 ||
                g <= threshold || g >= kCeiling)
                continue;
            const double w = g > full ? 1.0 : double(g - threshold) / (full - threshold);
            sumX += at(x - 1, y) > threshold ? x - (1 - w) : x + (1 - w);
            sumY += at(x, y - 1) > threshold ? y - (1 - w) : y + (1 - w);
            weights += w;
            ++counted;
        }
    Reference r;
    const double height =
        heightRead && histogram > 0 ? (greys / histogram - kBoard) * kGreyToHeight / hs : 0.0;
    r.area = static_cast<int>(weights * 1000 / 200);
    if (r.area < 1)
        return {};
    r.volume = static_cast<int>(weights * height / (200.0 * 200) * 1000);
    r.height = static_cast<int>(height + 0.5);
    r.x = static_cast<int>((sumX / counted - 49.5) * 100);
    r.y = static_cast<int>(-(sumY / counted - 49.5) * 100);
    return r;
}

struct Case
{
    const char* name;
    std::function<void(CImage&)> draw;          // the deposit on the board
    std::vector<int> modes{0, 1, 2};            // the segmentations that find it whole
    int hs = 1;                                 // grey levels per calibrated level
    int width = 100, height = 100;              // of the image (100: a padded stride)
    int roiX = 0, roiY = 0, roiW = 0, roiH = 0; // roiW 0: the whole image
    bool heightRead = true; // false: too few pixels for the histogram's robust band

    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

const Case kCases[] = {
    {.name = "Nominal", .draw = [](CImage& i) { Fill(i, 40, 45, 59, 54, 70); }},
    {.name = "FuzzyEdges",
     .draw =
         [](CImage& i)
     {
         Fill(i, 40, 45, 59, 54, 120);
         Fill(i, 39, 45, 39, 54, 41); // half a pixel each
         Fill(i, 60, 45, 60, 54, 41);
         Fill(i, 40, 44, 59, 44, 42); // the full level: a whole pixel
     },
     .hs = 2,
     .width = 96,
     .height = 96},
    // One Blob's start walk stops at the first saturated pixel, inside the
    // deposit, and the trace from there is refused: only the others find it.
    {.name = "HalfSaturated",
     .draw =
         [](CImage& i)
     {
         Fill(i, 40, 45, 59, 54, 70);
         Fill(i, 50, 45, 59, 54, 255);
     },
     .modes = {1, 2}},
    {.name = "ShiftedAndTall", .draw = [](CImage& i) { Fill(i, 33, 30, 44, 69, 90); }},
    // One Blob refuses a blob of one point; a histogram of one pixel has its
    // robust band below the board: no height.
    {.name = "OnePixel",
     .draw = [](CImage& i) { Fill(i, 49, 49, 49, 49, 70); },
     .modes = {1, 2},
     .heightRead = false},
    {.name = "OnTheImageBorder",
     .draw = [](CImage& i) { Fill(i, 0, 45, 9, 54, 70); },
     .modes = {1, 2}},
    {.name = "OnTheRegionsEdge",
     .draw = [](CImage& i) { Fill(i, 30, 42, 54, 51, 70); },
     .modes = {1, 2},
     .roiX = 45,
     .roiY = 40,
     .roiW = 30,
     .roiH = 30},
    {.name = "RegionInsideAPaddedBuffer",
     .draw = [](CImage& i) { Fill(i, 40, 45, 59, 54, 70); },
     .roiX = 13,
     .roiY = 11,
     .roiW = 71,
     .roiH = 77},
    {.name = "OneRowRegion",
     .draw = [](CImage& i) { Fill(i, 30, 45, 69, 54, 70); },
     .roiX = 20,
     .roiY = 50,
     .roiW = 60,
     .roiH = 1},
    {.name = "OneColumnRegion",
     .draw = [](CImage& i) { Fill(i, 45, 40, 54, 59, 70); },
     .roiX = 50,
     .roiY = 20,
     .roiW = 1,
     .roiH = 60},
    {.name = "NoDeposit", .draw = [](CImage&) {}},
};

class DepositReference : public ::testing::TestWithParam<Case>
{
};

TEST_P(DepositReference, MatchesThePlainLoop)
{
    const Case& c = GetParam();
    PasteWorld world{kGreyToHeight};
    world.types.SetType("pa_test", NominalPasteType());
    for (const int mode : c.modes)
    {
        auto image = MakeImage(c.width, c.height, kBoard);
        c.draw(*image);
        if (c.roiW > 0)
            image->SetROI(c.roiX, c.roiY, c.roiW, c.roiH);
        PasteTypeValues type = NominalPasteType();
        type.segmentationMode = mode;
        world.types.SetType("pa_test", type);
        PasteMeasureSet measures(world.services, {});
        InspectionLocation loc = NominalLocation();
        loc.heightScale = c.hs;
        ResultRecord out;
        measure_location(measures, image.get(), nullptr, loc, out, true, 0, 0);
        const Reference r = ReferenceLoop(*image, mode, c.hs, c.heightRead);
        const std::string where = std::string(c.name) + ", segmentation " + std::to_string(mode);
        EXPECT_EQ(out.Int(col::Area), r.area) << where;
        EXPECT_EQ(out.Int(col::Volume), r.volume) << where;
        EXPECT_EQ(out.Int(col::Height), r.height) << where;
        EXPECT_EQ(out.Int(col::OffsetX), r.x) << where;
        EXPECT_EQ(out.Int(col::OffsetY), r.y) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, DepositReference, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
