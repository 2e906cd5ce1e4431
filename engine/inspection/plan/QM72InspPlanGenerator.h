#pragma once
// The product's plan generator. GeneratePlan lays line scans side by side in
// X over the current panel's CAD locations: every location lands in exactly
// one scan, or is reported as unusable or too wide for any scan; profile
// frames that measure the board's height may come first; the run starts at
// the end nearest the board's last fiducial. The board's own settings file
// (scan speed and resolution, profiling, camera view, sampling) is read,
// completed with default groups and kept.
//
// The generator runs on its caller's thread and has no lock: the caller
// runs one generation at a time. Plans and their points belong to the
// caller; locations are referenced, never copied.

#include "engine/inspection/plan/InspectionPlanGenerator.h"
#include "engine/inspection/plan/PlanGeneratorServices.h"
#include "engine/inspection/plan/PlanGeneratorSettings.h"
#include "engine/inspection/plan/PlanPass.h"

#include <cstdint>
#include <string>
#include <vector>

class AcquisitionPoint;
class Sensor;

class QM72InspPlanGenerator : public InspectionPlanGenerator
{
public:
    explicit QM72InspPlanGenerator(PlanGeneratorServices services);
    ~QM72InspPlanGenerator() override = default;
    QM72InspPlanGenerator(const QM72InspPlanGenerator&) = delete;
    QM72InspPlanGenerator& operator=(const QM72InspPlanGenerator&) = delete;

    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool WritePlanFile(const std::string& fileName, const AcquisitionPlan* plan) override;
    AcquisitionPlan* GeneratePlan(BoardInfo* board,
                                  const std::vector<Location*>& requestedLocations,
                                  PlanAcquisitionControl* acquisitionControl, bool reverse,
                                  const std::string& deviceType) override;
    AcquisitionPlan* MakeSingleLocationPlan(AcquisitionPlan* plan,
                                            const std::vector<Location*>& locations) override;
    bool GetSaveAcquisitionPlan() override { return m_settings.SaveAcquisitionPlan; }
    void GetScanRunInOut(int& runIn, int& runOut) override;
    void SetScanRunInOut(int runIn, int runOut) override;
    void GetCADBorder(int& border) override { border = m_settings.CADBorderX; }
    void SetCADBorder(int border) override;
    void SetScanWidthReduction(int left, int right) override;
    void GetScanWidthReduction(int& left, int& right) override;

    // The per-board settings file. ReadProXml is false when the section is
    // not valid (file missing or unreadable).
    bool ReadProXml(AcquisitionPlan& plan, ConfigSectionPtr section, Sensor* sensor);
    static bool WriteDefaultProXml(const std::string& path);
    // Where the board's settings file lies for this installation.
    static std::string ProXmlPathFor(const std::string& boardName);

    // Strips and assignment.
    static bool IsScanPastExtent(std::int32_t x, std::int32_t xEnd) { return x >= xEnd; }
    void ApplyDynamicOverlap(std::int32_t scanWidth, ScanStrip& strip, PlanPass& pass);
    void AssignLocationsToScan(const std::vector<Location*>& panelList,
                               const std::vector<Location*>& requestedLocations, PlanPass& pass,
                               const ScanStrip& strip, AcquisitionPoint& point,
                               const std::string& deviceType);
    void PlaceDeviceTypeData(Location& location);
    bool CentreScanOnLocations(const std::vector<Location*>& panelList,
                               const std::vector<Location*>& requestedLocations,
                               const PlanPass& pass, ScanStrip& strip,
                               const std::vector<Location*>& pointLocations, int mode);
    void SetScanPositions(double localScaleX, std::int32_t extentY1, std::int32_t extentY2,
                          std::int32_t stripLeft, AcquisitionPoint& point);
    bool FitScanEndsToLocations(AcquisitionPoint* point);
    static void SortLocationsBySense(AcquisitionPoint& point, bool trainingToo);

    // Profile frames, ordering and finishing.
    bool AddProfilePoints(PlanAcquisitionControl& acquisitionControl, AcquisitionPlan& plan);
    bool OrderPlanFromFiducial(BoardInfo& board, AcquisitionPlan& plan);
    void AlignProfilePointsX(AcquisitionPlan& plan);
    void ClampFirstScanX(AcquisitionPlan& plan);
    bool EqualiseScanY(AcquisitionPlan& plan, bool flag);
    void ApplyScanRunIn(AcquisitionPlan& plan, int runIn);

    // The current panel's location list, extended by the other panels'
    // locations unless the board plans the current panel only; empty
    // without a current panel.
    std::vector<Location*> PanelList(BoardInfo& board);

    // A scan point with the generator's speed, resolution, run-out, laser
    // and profile settings; it counts the profile points that lead `plan`
    // (none when profiling is off), so that its scan number starts at 0.
    void ConfigureScanPoint(AcquisitionPoint& point, const AcquisitionMethod* method,
                            AcquisitionPoint::ScanSenseType sense, const AcquisitionPlan& plan);

    const PlanGeneratorSettings& Settings() const { return m_settings; }
    PlanGeneratorSettings& MutableSettings() { return m_settings; }
    const std::string& GetProXmlPath() const { return m_proXmlPath; }
    struct Extent
    {
        std::int32_t x1 = 0;
        std::int32_t y1 = 0;
        std::int32_t x2 = 0;
        std::int32_t y2 = 0;
    };
    const Extent& GetCadExtent() const { return m_cadExtent; }
    void SetCadExtent(const Extent& extent) { m_cadExtent = extent; }
    int GetSensorWidth() const { return m_sensorWidth; }
    void SetSensorWidth(int width) { m_sensorWidth = width; }
    int GetOversizeCount() const { return m_oversizeCount; }
    void SetUseExtendedRoi(bool on) { m_useExtendedRoi = on; }
    int GetExtraWidthReduction() const { return m_extraWidthReductionLeft; }

private:
    struct PassResult;
    int FirstScanIndex(const AcquisitionPlan& plan) const;
    bool SizeTestFits(const LocationEdges& edges, const ScanStrip& strip, bool strict) const;
    static bool Requested(const std::vector<Location*>& requestedLocations,
                          const Location& location);
    bool ReadPerBoardSettings(BoardInfo& board, AcquisitionPlan& plan, Sensor* sensor,
                              bool singleLocation);
    void ApplyBoardSampling(BoardInfo& board, ConfigSectionPtr file);
    bool RunPlanningPass(AcquisitionPlan& plan, const std::vector<Location*>& panelList,
                         const std::vector<Location*>& requestedLocations,
                         PlanAcquisitionControl& acquisitionControl,
                         const AcquisitionMethod* method, double localScaleX, bool firstPass,
                         bool singleLocation, const std::string& deviceType);
    void PostOversizeMessage(int count);
    int LaserHeightRange();
    void ReadZAxisProfiling(ConfigSectionPtr section, bool& addGroup);
    void ReadCameraView(ConfigSectionPtr section, bool& addGroup);
    void LoadHeightCalibrationForView(const std::string& boardName);
    void SetLaserNominalRow();

    PlanGeneratorServices m_services;
    PlanGeneratorSettings m_settings;
    std::string m_methodName = "3DPaste";
    std::string m_proXmlPath;
    std::string m_boardName;
    int m_sensorWidth = 0;
    int m_scanPixelSize = 0;
    Extent m_cadExtent;
    std::int32_t m_scanWidth = 0;
    int m_extraWidthReductionLeft = 0;
    int m_extraWidthReductionRight = 0;
    bool m_useExtendedRoi = false;
    int m_oversizeCount = 0;
    bool m_replan = false;
    int m_replanCount = 0;
    bool m_bareBoardTraining = false;
    static constexpr int kScanModeProfile = 2;
};
