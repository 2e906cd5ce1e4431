#include "tools/accuracy/alone/MeasurementAlone.h"

#include "tools/accuracy/synth/SynthRoad.h"
#include "tools/roadworld/PasteWorld.h"

#include "engine/image/CImage.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteSettings.h"
#include "engine/paste/PasteTypeLibrary.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultRecord.h"
#include "engine/results/ResultsSummary.h"

#include <algorithm>
#include <cmath>

namespace accuracy
{
namespace
{

// The board's grey on the ideal images (any level inside the grey range).
constexpr int kBoardGrey = 41;
// Pixels of board round the search box.
constexpr int kMargin = 8;

// The paste measures' engine side in memory, as the road's inspectors see
// it: the paste world of the road's support library (20 microns a pixel and
// a line, the road's grey-to-height factor, a camera-view image), no camera
// skew, and the board's types. The engine's scale state comes back after.
struct AloneWorld
{
    static_assert(kRoadMicronsPerPixel == 20.0, "the paste world's scales");
    pastetest::PasteWorld paste{kRoadGreyToHeight};
    PasteServices& services = paste.services;

    explicit AloneWorld(const RoadBoard& board)
    {
        older_paste_scales().SetCameraSkewAngle(0.0);
        for (const DepositType& type : board.types)
            paste.types.SetType(type.name, type.paste);
    }
};

// The share of [a1, a2) covered by [b1, b2).
double Overlap(double a1, double a2, double b1, double b2)
{
    return std::max(0.0, std::min(a2, b2) - std::max(a1, b1));
}

// The location's ideal image and the record the measurement starts from.
struct IdealLocation
{
    CImage image;
    InspectionLocation location;
};

// Image x grows with board X, image rows against board Y; pixel (i, j)
// covers [i - 0.5, i + 0.5) by [j - 0.5, j + 0.5) round its centre, the
// location's centre at the image's centre.
IdealLocation Render(const kyv::boardsynth::SynthLocation& synth, const DepositType& type)
{
    const double pixel = kRoadMicronsPerPixel;
    const int width = static_cast<int>(std::ceil(type.searchXUm / pixel)) + 2 * kMargin;
    const int height = static_cast<int>(std::ceil(type.searchYUm / pixel)) + 2 * kMargin;
    IdealLocation ideal;
    ideal.image.Create(width, height, IMAGE_GRAY_8U);
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    const kyv::sim::SceneDeposit& d = *synth.deposit;
    const double left = cx + (d.x1 - synth.x) / pixel;
    const double right = cx + (d.x2 - synth.x) / pixel;
    const double top = cy - (d.y2 - synth.y) / pixel;
    const double bottom = cy - (d.y1 - synth.y) / pixel;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            const double share =
                Overlap(i - 0.5, i + 0.5, left, right) * Overlap(j - 0.5, j + 0.5, top, bottom);
            const long grey = kBoardGrey + std::lround(share * d.height / kRoadGreyToHeight);
            *ideal.image.PixelPtr(i, j) = static_cast<std::uint8_t>(std::clamp(grey, 0L, 255L));
        }
    InspectionLocation& loc = ideal.location;
    loc.name = synth.name;
    loc.type = type.name;
    loc.resultName = synth.name;
    loc.nominalWidth = type.widthUm / pixel;
    loc.nominalHeight = type.lengthUm / pixel;
    loc.searchWidth = std::round(type.searchXUm / pixel);
    loc.searchHeight = std::round(type.searchYUm / pixel);
    loc.centreX = cx;
    loc.centreY = cy;
    loc.boardLevel = kBoardGrey;
    loc.heightScale = 1.0;
    // The deposit window, as the inspector sets it: the search box round
    // the location's centre.
    const int winX = static_cast<int>(std::trunc(cx - loc.searchWidth / 2 + 0.5));
    const int winY = static_cast<int>(std::trunc(cy - loc.searchHeight / 2 + 0.5));
    ideal.image.SetROI(winX, winY, static_cast<int>(loc.searchWidth),
                       static_cast<int>(loc.searchHeight));
    return ideal;
}

} // namespace

std::vector<Measurement> MeasureAlone(const kyv::boardsynth::SynthBoard& board)
{
    const RoadBoard road = RoadBoardOf(board);
    AloneWorld world(road);
    PasteSettings settings;
    settings.applyAreaCorrection = false;
    PasteMeasureSet measures(world.services, settings);
    std::vector<Measurement> measured;
    for (const kyv::boardsynth::SynthLocation& synth : board.locations)
    {
        if (!synth.deposit || synth.type >= board.types.size())
            continue;
        const std::string& typeName = board.types[synth.type].name;
        const auto type = std::find_if(road.types.begin(), road.types.end(),
                                       [&](const DepositType& t) { return t.name == typeName; });
        if (type == road.types.end())
            continue;
        IdealLocation ideal = Render(synth, *type);
        ResultRecord record;
        measure_location(measures, &ideal.image, nullptr, ideal.location, record, true, 0, 0);
        Measurement m;
        m.location = synth.name;
        m.errorBits = record.Int(PasteColumn::ErrorBits);
        m.heightUm = record.Int(PasteColumn::Height);
        m.areaPct10 = record.Int(PasteColumn::Area);
        m.volumePct10 = record.Int(PasteColumn::Volume);
        m.offsetXUm =
            world.services.scales.PixelsToMicronsX(record.Int(PasteColumn::OffsetX) / 100.0);
        m.offsetYUm =
            world.services.scales.ScanLinesToMicrons(record.Int(PasteColumn::OffsetY) / 100.0);
        measured.push_back(std::move(m));
    }
    return measured;
}

} // namespace accuracy
