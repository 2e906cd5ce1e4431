#pragma once
// The steps of the per-device dispatch that later parts of the older road
// fill: component image save, type offsets and board-rotation skew,
// orientation checks, area coverage, result drawing and colour planes, the
// position-in-view correction. A step nobody filled is skipped, logged once,
// and changes nothing (no made-up offset).

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <functional>
#include <string>

struct DispatchBox
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct OlderRoadSteps
{
    // Saves the component's image (the last box) before or after its
    // algorithm.
    std::function<void(const DispatchBox& last, int ori, const std::string& name,
                       const std::string& type)>
        saveComponentImage;
    std::function<void(const std::string& name, const std::string& type, int ori,
                       AlgResults& results)>
        correctResultsForOffsets;
    std::function<void(int* skew)> correctSkewForBoardRotation;
    std::function<void(const std::string& type, int ori, int cx, int cy, int h, int t, int b,
                       int* skew, int dsp)>
        checkOfsOrientation;
    std::function<void(int cx, int cy, const std::string& name, const std::string& type,
                       AlgResults& results, int ori, int mode)>
        checkFfpOrientation;
    std::function<void(const std::string& name, const std::string& type, int ori,
                       const DispatchBox& box, AlgResults& results)>
        areaCoverage;
    // The result outline of the component (type, orientation, its box and
    // the head, tail and bottom offsets in whole pixels).
    std::function<void(const std::string& type, int ori, const DispatchBox& box, int h, int t,
                       int b)>
        drawComponentOutline;
    // Position-in-view correction: adds to the two fractions, gives the
    // presence correction; false when the component has no record.
    std::function<bool(const std::string& name, const std::string& type, int ori, int* fx, int* fy,
                       int* presence)>
        positionInViewCorrection;
    std::function<bool(const std::string& name)> isFreeFloatingPolarity;
    // Saves the component's box into the board's saved-images folder (a
    // service image the board's .svc list asked for).
    std::function<void(const std::string& name, const std::string& boardFile, int x1, int y1,
                       int x2, int y2)>
        saveComponentToSavedImages;

    // Colour planes: the measuring plane made current before the algorithm,
    // and the grey image put back (the measured box shown) after it.
    std::function<void()> selectColourMeasurePlane;
    std::function<void(const DispatchBox& box)> restoreGreyAfterColourMeasure;

    // The focus measure of a box ('y'): the contrast of a Sayce target's
    // bars at the requested resolution (micrometres), or a negative code.
    std::function<float(int barCount, const DispatchBox& box, int requestedResolution,
                        const std::string& name)>
        measureFocusMtf;
};

OlderRoadSteps& older_road_steps();
