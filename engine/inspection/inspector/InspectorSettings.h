#pragma once
// The inspectors' settings of "/Config/InspectionUnit/Inspection" and its
// ImageProcessing and DepositInterpolation elements. A missing element keeps
// the values the inspector starts with (MaxPasteHeight 500,
// EnableFalseBridgeFilter on); a present element with a missing key gives
// the reader's default (600, off).

#include "engine/frame/config/ConfigSection.h"

enum class MaskLevelMode : int
{
    UseBoardSurface = 0,
    UseDepositImage = 1,
    UseAverage = 2,
    UseBoardSurfaceForBadMask = 3,
};

struct InspectorSettings
{
    bool saveDepositImage = false;
    MaskLevelMode maskLevelMode = MaskLevelMode::UseDepositImage;
    bool smoothImage = true;
    bool convertToCameraView = false; // read and kept; no step uses it
    bool enhanceContrastForDisplay = true;
    bool filterRectifiedImages = false;
    int maxPasteHeight = 500; // microns
    int qfpRatioHorToVer = 3; // kept; the first camera-view location clears it
    bool processOddAngles = false;
    bool enableFalseBridgeFilter = true; // read and kept; no step uses it
    bool applyInterpolation = false;
    bool interpolateInHeightRange = true;
    int gapTolerancePixel = 15;
    int heightToleranceMicron = 50;
    bool operator==(const InspectorSettings&) const = default;
};

// From the "/Config/InspectionUnit" section (an empty or invalid one, or one
// without "Inspection", gives the starting values).
InspectorSettings ReadInspectorSettings(const ConfigSectionPtr& unitSection);
