#pragma once
// The measurement alone: each deposit of a synthesised board measured on an
// ideal camera-view image made from its planted truth, the paste measurement
// called directly, the machine's road (scene, camera, stage, rectification,
// cutting, the inspector's image preparation) skipped. Set beside the road's
// results of the same deposits, it shows the road's own share of the error.

#include "tools/accuracy/road/RoadBoard.h"
#include "tools/boardsynth/lib/BoardSynth.h"

#include <vector>

namespace accuracy
{

// The paste calibration of the road and of its ideal images: microns a grey
// level (the simulated laser's 0.0625 camera rows a micron at the camera's
// sub-pixel factor 4).
inline constexpr double kRoadGreyToHeight = 4.0;
// Board microns a camera column and a scan line on the road.
inline constexpr double kRoadMicronsPerPixel = 20.0;

// One result per deposited location of the board (locations without paste
// have none), in location order. The ideal image of a deposit: the board at
// a fixed grey, each pixel raised by the deposit's height times the share of
// the pixel the planted rectangle covers, in whole grey levels; the location
// centred in an image of its search box and a margin; the measurement told
// the board's grey as its mask level.
std::vector<Measurement> MeasureAlone(const kyv::boardsynth::SynthBoard& board);

} // namespace accuracy
