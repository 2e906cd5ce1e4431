#pragma once
// The record of the location being inspected, one per inspector thread: what
// the inspector fills from the plan and the image, and the paste-parameter
// block that measure_location fills from the component type library.

#include <array>
#include <string>

struct Location;

struct PasteParameters
{
    int areaFill = 100;         // percent; 79 means a round pad
    int volumeFill = 100;       // percent
    int nominalHeight = 0;      // microns
    int pasteThreshold = 0;     // microns
    int parameter94 = 0;        // copied, not used by the measures
    int bridgeThreshold = 0;    // microns
    int segmentationMode = 0;   // 0 One Blob, 1 All Blobs, 2 Labeler
    int bridgingMode = 0;       // 0 none ... 5 orthogonal to the short side
    int bridgeThickness = 0;    // microns
    int nominalPasteFactor = 0; // percent; read by the inspector
    int upperArea = 0;          // percent
    int lowerArea = 0;
    int upperHeight = 0; // microns
    int lowerHeight = 0;
    int upperVolume = 0; // percent
    int lowerVolume = 0;
    double upperXOffset = 0.0; // pixels
    double lowerXOffset = 0.0;
    double upperYOffset = 0.0; // scan lines
    double lowerYOffset = 0.0;
    int outlierThreshold = 0;            // microns; copied, not used by the measures
    std::array<int, 8> boxAdjustments{}; // parameters 123-130, pixels or scan lines
    bool reportPeakHeight = false;
    int copperThickness = 0; // microns
};

struct InspectionLocation
{
    std::string name;           // reference designator
    std::string type;           // device type name
    std::string resultName;     // copied into string 0 of the result
    double nominalWidth = 0.0;  // pixels
    double nominalHeight = 0.0; // scan lines
    double searchWidth = 0.0;
    double searchHeight = 0.0;
    double centreX = 0.0; // expected pad centre in the location image
    double centreY = 0.0;
    int orientation = 0;          // degrees
    int offsetRotation = 0;       // degrees
    double boardLevel = 0.0;      // grey, two decimals
    double heightScale = 1.0;     // grey levels per calibrated grey level
    double referenceOffset = 0.0; // microns
    double offsetCorrectionX = 0.0;
    double offsetCorrectionY = 0.0;
    int scanColumn = 0;
    int scanRow = 0;
    bool quarterTurn = false; // the part is turned by 90 or 270 degrees (pad size swapped)
    int sizePercent = 100;    // of a calibration target's pad
    int shapeNumber = 0;      // an area-calibration target's parent shape, as a number
    // The scan sense of the acquisition point the image came from, carried
    // with the location so that a queued image keeps its own.
    bool positiveScanSense = false;
    // The board description's location the image belongs to (not owned).
    const ::Location* cadLocation = nullptr;
    PasteParameters paste;
};
