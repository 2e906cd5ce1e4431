#pragma once
// What the inspection of one location carries from step to step (the
// inspector's own files only).

#include "engine/image/CImage.h"
#include "engine/inspection/inspector/ActiveInspector.h"
#include "engine/inspection/inspector/InspectorDisplayMutex.h"
#include "engine/inspection/inspector/InspectorTypeLibrary.h"
#include "engine/results/ResultRecord.h"

#include <mutex>
#include <string>

struct ActiveInspector::LocationFrame
{
    ImageContainer* container = nullptr;
    const ::Location* location = nullptr;
    const ImageInfo* info = nullptr;
    std::string type;
    std::string designator;
    bool calibration = false;
    bool live = true;
    int factor = 0;       // decimation factor, 0 none
    int storedFactor = 0; // of a saved image, 0 none
    double centreX = 0.0, centreY = 0.0;
    double extraX = 0.0, extraY = 0.0; // bridging extras, microns
    double padWidth = 0.0, padHeight = 0.0;
    int quarter = 0;
    DeviceTypeGeometry geometry;
    CImage working;
    int winX = 0, winY = 0, winWidth = 0, winHeight = 0;
    double expectedArea = 0.0;
    double maskLevel = 0.0;
    double gain = 1.0;
    double enhancedMask = 0.0;
    double enhancedGain = 1.0;
    CImage display;
    CImage measured;
    ResultRecord record{ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                        ResultRecord::kStrings};
};
