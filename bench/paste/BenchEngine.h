#pragma once
// The engine side of the paste benchmarks (scales, a height calibration of
// 4 um per grey level, in-memory services) and their synthetic location
// image, shared by the measurement and the inspection-control benchmarks.

#include "engine/image/CImage.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteTypeLibrary.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteCalibrations.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/results/ResultsSummary.h"

#include <random>
#include <string>

namespace benchpaste
{
inline constexpr int kBoardGrey = 20;

// The engine side shared by every thread, calibrated to 4 um per grey level.
struct Engine
{
    Engine()
    {
        older_paste_scales().SetXScale({2000, 100});
        older_paste_scales().SetYScale({2000, 100});
        set_scan_resolution(20);
        CalibrationSettings s;
        s.nominalLaserAngle = 45;
        s.laserAngleTolerance = 45;
        calibration.Initialise(s);
        calibration.AddMeasurement("pin", "ca", 50, 200, 0, true);
        calibration.FinishCalibration();
        unit.SetUseCameraViewRepresentation(true);
        summary.Hold();
    }
    CCalPaste calibration;
    UnitAreaCalibration area;
    InMemoryInspectionUnit unit;
    CResultsSummary summary;
    InMemoryPasteTypeLibrary types;
    PasteServices services{calibration, area, unit, summary, types, older_paste_scales()};
};

inline Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

// A square location image: board with a little noise, a deposit of half the
// image's size with a rough top, and a bridge strip to the right.
struct BenchLocation
{
    explicit BenchLocation(int size, int mode)
    {
        image.Create(size, size, IMAGE_GRAY_8U);
        std::mt19937 random(size);
        std::uniform_int_distribution<int> noise(-2, 2);
        const int x0 = size / 4, x1 = size * 3 / 4 - 1, y0 = size * 3 / 8, y1 = size * 5 / 8 - 1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                int g = kBoardGrey + noise(random);
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                    g = 70 + 2 * noise(random);
                *image.PixelPtr(x, y) = static_cast<std::uint8_t>(g);
            }
        PasteTypeValues type;
        type.segmentationMode = mode;
        type.pasteThreshold = 40;
        type.bridgeThreshold = 20;
        type.bridgingMode = 3;
        type.bridgeThickness = 40;
        type.nominalHeight = 200;
        type.upperArea = type.upperVolume = 150;
        type.lowerArea = type.lowerVolume = 50;
        type.upperHeight = 300;
        type.lowerHeight = 100;
        type.upperXOffsetUm = type.upperYOffsetUm = 200;
        type.lowerXOffsetUm = type.lowerYOffsetUm = -200;
        typeName = "pa_bench_" + std::to_string(size) + "_" + std::to_string(mode);
        TheEngine().types.SetType(typeName, type);
        location.name = "R1";
        location.type = typeName;
        location.nominalWidth = x1 - x0 + 1;
        location.nominalHeight = y1 - y0 + 1;
        location.centreX = (x0 + x1) / 2.0;
        location.centreY = (y0 + y1) / 2.0;
        location.boardLevel = kBoardGrey;
    }
    CImage image;
    std::string typeName;
    InspectionLocation location;
};

} // namespace benchpaste
