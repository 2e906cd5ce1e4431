#pragma once
// The engine's one answer to the older start-up's inspection questions: the
// correlation parameters and snaps (the board scan's correlation), the error
// names, alternative and critical types (the older view road), and the
// component algorithms' configuration lines (blob analysis, pad auto-learn
// counts, the copper colour of the "REMAP" line), the camera gains and the
// skew settings. One object, because the start-up link holds one answer.

#include "engine/inspection/legacy/correlation/CorrelationForFrame.h"
#include "engine/inspection/legacy/views/ViewRoadForEngine.h"

class InspectionStartupForEngine final : public OlderInspectionStartup
{
public:
    // The three-dimensional colour tables of the board (else the global
    // ones).
    int LoadColour3dLuts() override;
    // The row-profile work buffers of the component algorithms.
    int AllocRowProfileBuffers() override;
    int LoadCorrSearchParms() override;
    int SaveCorrSearchParms() override;
    std::optional<int> SnapsPerView() override;
    int LoadErrorNames() override;
    int LoadCriticalTypes() override;
    int LoadAlternativeTypes() override;
    // The position-in-view records (data/pos_in_view.txt).
    int LoadPivRecords(const char* path) override;
    int SetupBlobAnalysis(const char* line) override;
    int SetPadWindowSizes(int a, int b) override;
    int SetCopperLevel(const char* line) override;

    // The camera gains and test snap, the camera offsets and the skew
    // settings of the configuration.
    int LoadInspectionGains(int flag) override;
    int SetNormalGain() override;
    int SnapTestImage() override;
    int SetCameraOffsets(int a, int b) override;
    int SetGlobalTheta(int theta) override;
    int SetSkewPrecision(int precision, int correct) override;
    // The pyramid line: the feeder report's settings.
    int ParsePyramidConfigLine(const char* line) override;
    // The colour image planes of the result drawing.
    int SetColourImagePointers() override;
    // The CIM serial process's pid file; the CpK parameters at shut-down.
    int CimCheckSerialProcess() override;
    int SaveCpkParameters() override;

private:
    InspectionStartupForFrame correlation_;
    ViewRoadStartup viewRoad_;
};
