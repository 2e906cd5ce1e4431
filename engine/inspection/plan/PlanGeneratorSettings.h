#pragma once
// The settings of the product plan generator: the machine settings of the
// configuration's "InspectionPlanGenerator" section and the per-board
// settings of the board's ".pro.xml" file (a per-board value replaces the
// machine value of the same name). The values here are the constructor's.

#include <cstdint>

struct PlanGeneratorSettings
{
    // Machine settings.
    int ScanSpeed = 0; // microns per second; 0: the generator is not usable
    bool PlanOptimisation = false;
    bool BiDirectional = false;
    int ScanWidthReductionLeft = 0; // sensor pixels
    int ScanWidthReductionRight = 0;
    int CADBorderX = 5000; // microns
    int CADBorderY = 5000;
    int ScanRunIn = 0; // microns
    int ScanRunOut = 0;
    bool DynamicOverlap = false;
    bool BoardProfilingActive = false;
    double PointMoveXAccel = 0.0;
    double PointMoveYAccel = 0.0;

    // Per-board settings.
    int Points = 3;
    int ZProfileRange = 0;
    int ZProfileWeight = 0;
    bool UsePlanDirection = false;
    int LaserWOIBottomOffset = 200;
    int AnchorYStartOffset = 0;
    int AnchorXStartOffset = 0;
    // All scans share one Y start and end: the opposite of the file's
    // VaribleScanY, forced on while profiling.
    bool CommonScanY = false;
    int ProfileGuardDistance = 0;
    int ProfileGuardBias = 0;
    bool SaveProfilePoints = false;
    bool SaveProfileImages = false;
    int NominalLineMeanModeDiff = 0;
    bool SaveAcquisitionPlan = false;
    int StaticOverlap = 0;  // microns
    int ScanResolution = 0; // microns per scan line
    bool ScanSamplingActive = false;
    int SwapEveryN = 1;
    int NumScansToOmit = 0;
    bool AutoAdjustProfilePointsInX = true;
};
