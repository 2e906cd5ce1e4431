#pragma once
// The engine objects the paste measures use, shared by every inspector
// thread's set of measures. Each is safe to use from several threads.

class CCalPaste;
class AreaCalibration;
class PasCorrection;
class PasteInspectionUnit;
class CResultsSummary;
class PasteTypeLibrary;
class PasteDisplay;
class PasteScales;

struct PasteServices
{
    CCalPaste& heightCalibration;
    AreaCalibration& areaCalibration;
    PasteInspectionUnit& inspectionUnit;
    CResultsSummary& resultsSummary;
    const PasteTypeLibrary& typeLibrary;
    // The scale state (the engine's one, older_paste_scales()).
    const PasteScales& scales;
    // The PAS correction; none while it is not calibrated.
    const PasCorrection* pasCorrection = nullptr;
    // The engine display; none when the engine runs without one.
    PasteDisplay* display = nullptr;
};
