#pragma once
// The working state of one planning pass over a panel's locations: the
// strip being laid, the locations carried into the next strip, which
// locations are covered, and each location's edges in table coordinates.

#include "engine/acquisition/plan/AcquisitionPoint.h"

#include <cstdint>
#include <vector>

struct Location;

// One scan's band of the board in X (microns, table coordinates), with the
// two coverage values reported in the log.
struct ScanStrip
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t coverageA = 0;
    std::int32_t coverageB = 0;
};

// A location's ROI converted to table coordinates: left and top from its
// first corner, right and bottom from its second.
struct LocationEdges
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The ROI (or extended ROI) of the location converted from CAD to table
// coordinates through the plain and the scale-1 calibrated oracle,
// truncated to whole microns.
LocationEdges ConvertedEdges(const Location& location, bool extendedRoi);

struct PlanPass
{
    // Sizes every per-location table for `panelList` (nothing covered) and
    // converts each location's edges.
    void Begin(const std::vector<Location*>& panelList, bool extendedRoi);
    std::size_t CoveredCount() const;

    std::vector<Location*> carryOver;
    // For each entry of carryOver: its index in the panel list.
    std::vector<int> assignedIndex;
    std::vector<char> covered;
    std::vector<LocationEdges> edges;
    // Locations whose converted ROI has no width or a negative width.
    std::vector<Location*> errors;
    int scanIndex = 0;
    int coveredLocations = 0;
    int splits = 0;
    int totalLocations = 0;
    AcquisitionPoint::ScanSenseType sense = AcquisitionPoint::Positive;
};
