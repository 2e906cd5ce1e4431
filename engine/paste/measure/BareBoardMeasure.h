#pragma once
// The measure of paste locations while the reference planes train on a bare
// board: how far each pad stands above its surroundings. Its results 34 and
// 35 become the location's bare-board height offset. One per inspector
// thread.

#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteSettings.h"
#include "engine/paste/measure/PasteMeasure.h"

// The result columns the bare-board measure writes.
namespace BareBoardColumn
{
constexpr int PadGrey = 28;        // pad mean grey
constexpr int BackgroundGrey = 29; // background mean grey
constexpr int GreyStep = 30;       // their difference
constexpr int BandLow = 31;        // background band kept, lowest grey
constexpr int BandHigh = 32;       // and highest
constexpr int PadStep = 34;        // microns
constexpr int Spread = 35;         // background spread, microns
} // namespace BareBoardColumn

class BareBoardMeasure final : public PasteMeasure
{
public:
    // A search area below this many pads measures nothing.
    static constexpr double kMinimumSearchToPad = 2.0;

    explicit BareBoardMeasure(const PasteServices& services);

    // The save-deposit-image and draw-info flags of the inspection settings.
    void Initialise(const PasteSettings& settings);
    void Measure() override;
    // The pad step in grey levels for the pad rectangle (image pixels); 0
    // when it cannot be measured.
    double MeasurePadStep(int x1, int y1, int x2, int y2);
    const ResultRecord* GetResult() override;
    // Draws the region of interest and the nominal pad into the image (255).
    void DrawPadInfo();

private:
    const PasteServices& services_;
    ResultRecord result_;
    bool saveDepositImage_ = false;
    bool drawInfoOnImage_ = false;
    double backgroundSpread_ = 0.0; // grey levels
};
