#pragma once
// The older view road's state, kept in the scan context: the views table,
// the current component with its all-row records and attempt history, the
// dispatch's per-component values and the classification's limits. Used on
// the scan thread (the interactive entries claim it as a board does).

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kDefaultMaximumViews = 4000;
inline constexpr int kMaxAttemptsRecorded = 8;

struct ViewsTableState
{
    std::vector<int16_t> entries; // view indexes in order, then -1, -1
    int maximumViews = kDefaultMaximumViews;
    int viewPercent = 100;
    int fixedPercent = 0;
    int startSelView = 0;
    int partialInspection = 0;
};

// One row of the current view in image pixels.
struct AllRowRecord
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int widthPixels = 0, heightPixels = 0;
    int widthMicrons = 0, heightMicrons = 0;
    int fractionX = 0, fractionY = 0; // hundredths of a pixel
    int searchX = 0, searchY = 0;     // hundredths of a pixel
    std::string name;
};

struct InspectionAttempt
{
    std::string type;
    AlgResults results{};
    int er = 0;
    int presence = 0;
    int second = 0;
};

struct CurrentComponent
{
    std::string name, secondName, type, bakType, oldType, partNumber, feeder, shape;
    int row = 0;
    int lar = 0;
    int view = 0;
    int orientation = 0;
    int centreX = 0, centreY = 0; // table microns
    int alternativeIndex = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // inspection box, image pixels
    int offsetX = 0, offsetY = 0;       // hundredths of a pixel
    std::array<int, 2> rowXySize{};
    std::array<int, 2> originalSize{};
    AlgResults results{};
    int er = 0;
    int realCmd = 0;
    int capDsp = 0;
    int placed = 0;
    std::vector<InspectionAttempt> attempts; // at most kMaxAttemptsRecorded
    int attemptCount = 0;
};

// The lead-to-pad coverage switch before any board load: the board's
// package files not yet looked for (bit 0 clear: no coverage runs).
inline constexpr int kLeadPadFilesNotLookedFor = 4;

struct DispatchState
{
    int correctX = 0, correctY = 0; // hundredths of a pixel
    int centreX = 0, centreY = 0;
    int skewCorrection = 0;
    int pinToPad = 0;
    int compDraw = 0;
    int perComponentErrorMask = 0;
    int lastX1 = 0, lastY1 = 0, lastX2 = 0, lastY2 = 0;
    std::string pcbDevName;
    int resultX = 0, resultY = 0;
    // The algorithm of the component in hand stored its position: one that
    // stores none leaves the previous component's in place.
    bool positionStored = false;
    AlgResults raw{};
    CurTypeGeometry geometry;
    double skewPrecision = 10;
    int orientationMeasureFlag = 0;
    int canShiftPolarity = 0;
    // Bit 0: the area coverage check runs after the algorithm, bit 1: its
    // outlines are drawn (set by the coverage data's loader at each board
    // load, reachable through the COM table). It starts neither off (0: no
    // board load would look for the package files again) nor on: the first
    // board load looks for them.
    int leadToPadCoverageFlag = kLeadPadFilesNotLookedFor;
    int doOcr = 0;
};

struct ClassifyLimits
{
    int presence = 20;
    int horizontal = 600;
    int vertical = 400;
    int pasteMaximum = 1000;
    int skew = 500;
    int skewDivisor = 10;
};

struct ViewRoadState
{
    ViewsTableState views;
    CurrentComponent component;
    std::vector<AllRowRecord> allRows;
    int boundX1 = 0, boundY1 = 0, boundX2 = 0, boundY2 = 0;
    int viewMargin = 10;
    DispatchState dispatch;
    ClassifyLimits limits;
    int reverseLogic = 0;
    // A failing component is tried again with its type's alternatives: the
    // table is there for that. The type test of the engineering screens
    // sets it for its own inspection.
    int canRetryErrors = 1;
    int inMultiTest = 0;
    // The view the navigation commands moved to last; 0 after a board.
    int navigationView = 0;
};
