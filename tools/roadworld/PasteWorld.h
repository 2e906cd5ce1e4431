#pragma once
// The paste measures' world of the tests and the road: round scales (20 um
// per pixel and per scan line), a height calibration of a chosen
// grey-to-height factor, the in-memory services, and synthetic height images.

#include "engine/image/CHistogram.h"
#include "engine/image/CImage.h"
#include "engine/paste/PasteDisplay.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteTypeLibrary.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/results/ResultsSummary.h"

#include <memory>
#include <string>
#include <vector>

namespace pastetest
{

// Saves the engine's scale state and sets 20 um per pixel in X and Y and
// 20 um per scan line; restores the saved state afterwards.
class ScaleGuard
{
public:
    ScaleGuard()
        : x_(scales_.XScale()), y_(scales_.YScale()), resolution_(scales_.ScanResolution()),
          skew_(scales_.CameraSkewAngle())
    {
        scales_.SetXScale({2000, 100});
        scales_.SetYScale({2000, 100});
        scales_.SetScanResolution(20);
    }
    ~ScaleGuard()
    {
        scales_.SetXScale(x_);
        scales_.SetYScale(y_);
        scales_.SetScanResolution(static_cast<int>(resolution_));
        scales_.SetCameraSkewAngle(skew_);
    }

private:
    PasteScales& scales_ = older_paste_scales();
    ScalePair x_, y_;
    double resolution_;
    double skew_;
};

// A run over one pin of H/G = g: the factor becomes exactly g. With 20 um
// pixels (P = 2000) and sub-pixel factor 4 the angle is atan(g / 5); the
// angle window is opened so that the run is accepted.
inline bool CalibratedTo(CCalPaste& cal, double g)
{
    CalibrationSettings s;
    s.nominalLaserAngle = 45;
    s.laserAngleTolerance = 45;
    s.greyToHeightRangeBy100 = 100;
    cal.Initialise(s);
    cal.AddMeasurement("pin", "ca_test", 50, 50 * g, 0, true);
    // The run's result without its files: no report or data file is written
    // wherever the world runs.
    cal.ComputeGreyToHeightAndAngle();
    cal.ResetStatistics();
    return cal.GetGreyToHeight() == g;
}

// Every drawing call, as text.
class RecordingDisplay : public PasteDisplay
{
public:
    void SetColour(int index) override { calls.push_back("colour " + std::to_string(index)); }
    void DrawPoint(int x, int y) override { calls.push_back("point " + Pair(x, y)); }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        calls.push_back("line " + Pair(x1, y1) + " " + Pair(x2, y2));
    }
    void DrawBox(int x1, int y1, int x2, int y2) override
    {
        calls.push_back("box " + Pair(x1, y1) + " " + Pair(x2, y2));
    }
    // The histogram's place, its pixel count and its grey range.
    void DrawHistogram(CHistogram& histogram, int x, int y) override
    {
        calls.push_back("histogram " + Pair(x, y) + " count " +
                        std::to_string(histogram.GetCount()) + " mean " +
                        std::to_string(histogram.GetMean()));
    }
    void Clear() override { calls.push_back("clear"); }
    void SetFontScale(int x, int y) override { calls.push_back("font " + Pair(x, y)); }
    void DrawText(int x, int y, const std::string& text) override
    {
        calls.push_back("text " + Pair(x, y) + " " + text);
    }
    void Refresh() override { calls.push_back("refresh"); }
    std::vector<std::string> calls;

private:
    static std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

// The engine side of the paste measures, in memory.
struct PasteWorld
{
    ScaleGuard scales;
    CCalPaste calibration;
    UnitAreaCalibration area;
    InMemoryInspectionUnit unit;
    CResultsSummary summary;
    InMemoryPasteTypeLibrary types;
    PasteServices services{calibration, area, unit, summary, types, older_paste_scales()};

    explicit PasteWorld(double greyToHeight = 4.0)
    {
        CalibratedTo(calibration, greyToHeight);
        unit.SetUseCameraViewRepresentation(true);
    }
};

// An 8-bit image of the given size at a uniform grey (rows aligned to 8
// bytes, so widths that are no multiple of 8 give a padded stride).
inline std::unique_ptr<CImage> MakeImage(int width, int height, int grey)
{
    auto image = std::make_unique<CImage>();
    image->Create(width, height, IMAGE_GRAY_8U);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *image->PixelPtr(x, y) = static_cast<std::uint8_t>(grey);
    return image;
}

// Sets columns x0..x1 and rows y0..y1 (inclusive) to the grey.
inline void Fill(CImage& image, int x0, int y0, int x1, int y1, int grey)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            *image.PixelPtr(x, y) = static_cast<std::uint8_t>(grey);
}

// A paste type whose limits pass a nominal deposit; microns throughout.
inline PasteTypeValues NominalPasteType()
{
    PasteTypeValues t;
    t.segmentationMode = 0;
    t.areaFill = 100;
    t.volumeFill = 100;
    t.nominalHeight = 200;
    t.pasteThreshold = 40;
    t.bridgeThreshold = 20;
    t.bridgeThickness = 60;
    t.lowerArea = 50;
    t.upperArea = 150;
    t.lowerHeight = 100;
    t.upperHeight = 300;
    t.lowerVolume = 50;
    t.upperVolume = 150;
    t.lowerXOffsetUm = -200;
    t.upperXOffsetUm = 200;
    t.lowerYOffsetUm = -200;
    t.upperYOffsetUm = 200;
    return t;
}

// The location of a 20 x 10 pad centred at (49.5, 49.5), board level 20.
inline InspectionLocation NominalLocation(const std::string& type = "pa_test")
{
    InspectionLocation loc;
    loc.name = "R1-1";
    loc.type = type;
    loc.resultName = "R1 pad 1";
    loc.nominalWidth = 20;
    loc.nominalHeight = 10;
    loc.centreX = 49.5;
    loc.centreY = 49.5;
    loc.boardLevel = 20;
    loc.heightScale = 1.0;
    return loc;
}

} // namespace pastetest
