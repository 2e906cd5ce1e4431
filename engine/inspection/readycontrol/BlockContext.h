#pragma once
// What the ready control reads once per block of a scan and hands to the
// steps of the cutting.

#include "engine/inspection/readycontrol/ReadyControl.h"
#include "engine/inspection/readycontrol/ScanImageOracle.h"

#include <memory>
#include <vector>

struct ReadyControl::BlockContext
{
    ImageSource* source = nullptr;
    AcquisitionPoint* point = nullptr;
    Channel* channel = nullptr;
    int width = 0;
    int linesDone = 0;
    int totalLines = 0;
    bool useCameraView = false;
    bool applyCamViewToRoi = false;
    bool scanCameraView = false; // UseCameraViewRepresentation on, ApplyCamViewToROI off
    bool roiCameraView = false;  // both on
    bool positive = false;
    bool negative = false;
    bool scanInX = false;
    bool firstBlock = false;
    bool training = false;
    int woiRows = 0;
    double lineRatio = 1;
    double laserAngle = 0;
    std::unique_ptr<ScanImageOracle> scanOracle;
    ReferenceBlock references;
    SurfaceReferenceSettings referenceSettings;
    std::vector<ImageContainer*> images;
    // The mirrored rows of scan camera view (positive sense).
    bool Mirrored() const { return scanCameraView && positive; }
};
