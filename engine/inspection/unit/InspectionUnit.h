#pragma once
// The engine's inspection pipeline: it owns the loaded board description, the
// ready queue, the results component, the acquisition control, the
// inspection control with its inspector threads and the product plan
// generator, and runs inspections of whole panels, of single locations and
// of the calibration plate. The engine has one unit (theInspectionUnit());
// it installs itself when it is built and leaves when it goes (the engine's
// links forward to it: UnitLinks.h).
//
// The unit is also what the subsystems around it ask of "the inspection
// unit": the paste measures (PasteInspectionUnit, with the frame's
// InspectionUnitLink), the acquisition and its image sources
// (AcquisitionUnit, with the acquisition's InspectionBoardLink), the
// inspectors (InspectorUnit) and the plan generator (PlanInspectionUnit).
//
// Threads: Initialise, LoadBoard, the runs and Release are called by one
// request at a time; Abort comes from another request while a run waits;
// the acquisition, inspector and generator threads call the getters. The
// flags a run changes while others read them are atomic.

#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/links/LinkSlot.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/inspection/inspector/InspectorServices.h"
#include "engine/inspection/links/UnitLinks.h"
#include "engine/inspection/plan/PlanGeneratorServices.h"
#include "engine/inspection/unit/RunOutcome.h"
#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/PasteServices.h"
#include "engine/results/ResultRecord.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class AcquisitionControlBase;
class AreaCalibration;
class BoardCameraGeometry;
class BoardInfo;
class BoardLoadServices;
class CBaseDisplay;
class CBaseFS;
class CCalPaste;
class CInspectionResults;
class CResultsSummary;
class ComponentTypeLibrary;
class CoordinateSystemOracle;
class CTransmitQueue;
class ImageContainer;
class InspectionControl;
class InspectionPlanGenerator;
class InspectorTypeLibrary;
class PasCorrection;
class PasteDisplay;
class PasteScales;
class PasteTypeLibrary;
class PLXBoardInfoSource;
class QM72InspPlanGenerator;
class ReadyQueue;
class ResultOverlay;
class ResultsStore;
struct Location;

// What the unit needs of the engine around it, handed in when it is built.
// References must outlive the unit.
struct InspectionUnitServices
{
    // The paste measures' engine objects (the unit puts itself in as their
    // inspection unit).
    CCalPaste& heightCalibration;
    AreaCalibration& areaCalibration;
    CResultsSummary& resultsSummary;
    const PasteTypeLibrary& pasteTypes;
    PasteScales& scales;
    // The inspectors' store, device types, reference planes and area
    // calibration.
    ResultsStore& store;
    InspectorTypeLibrary& inspectorTypes;
    InspectorCalibrations& calibrations;
    // The plan generator's calibration, types, sampling and reference planes
    // (the last also answers the unit's bare-board training).
    PlanHeightCalibration& planCalibration;
    PlanTypeLibrary& planTypes;
    PlanBoardSampling& boardSampling;
    PlanReferencePlanes& referencePlanes;
    // Board loading.
    ComponentTypeLibrary& componentTypes;
    BoardLoadServices& boardLoad;
    // The engine display and frame store; none without them.
    CBaseDisplay* display = nullptr;
    CBaseFS* frameStore = nullptr;
    PasteDisplay* pasteDisplay = nullptr;
    const PasCorrection* pasCorrection = nullptr;
    // The control object's event pump (GUI messages); none: logged only.
    CTransmitQueue* eventPump = nullptr;
    // Makes the acquisition control; empty: the machine's AcquisitionControl.
    std::function<std::unique_ptr<AcquisitionControlBase>()> makeAcquisitionControl{};
};

class InspectionUnit : public PasteInspectionUnit,
                       public AcquisitionUnit,
                       public PlanInspectionUnit,
                       public InspectorUnit
{
public:
    // Calibration modes of a calibration-plate run: "OFF", "SCAN", "ROI".
    static constexpr int kCalibrationModes = 3;
    static constexpr int kNoErrorLimit = 100;

    // Where the calibration-plate table is drawn (display pixels before the
    // display scale).
    struct PlateTableLayout
    {
        int left = 120;
        int top = 45;
        int modeColumn = 15;
        int statusColumn = 145;
        int failureColumn = 235;
        int titleRow = 10;
        int firstRow = 70;
        int heightExtra = 130;
    };

    // The outcome of the calibration plate per mode.
    struct PlateReport
    {
        std::array<std::string, kCalibrationModes> status;
        std::array<std::string, kCalibrationModes> failText1;
        std::array<std::string, kCalibrationModes> failText2;
        std::array<bool, kCalibrationModes> plateFault{};
        std::array<bool, kCalibrationModes> laserFault{};
    };

    explicit InspectionUnit(InspectionUnitServices services);
    // Frees what the unit itself holds; the sub-objects go with Release.
    ~InspectionUnit() override;
    InspectionUnit(const InspectionUnit&) = delete;
    InspectionUnit& operator=(const InspectionUnit&) = delete;

    // ---- slots, in their order --------------------------------------------
    virtual bool Initialise(ConfigSectionPtr section);
    void ReinitialiseAcquisition() override;
    virtual bool Release();
    virtual bool LoadBoard(const std::string& fileName, int options);
    // Plans the panel with `generator` (the caller's) and runs it.
    virtual kyv::inspection::RunOutcome InspectWithGenerator(InspectionPlanGenerator* generator,
                                                             int panel, int mode);
    // Plans the panel with the product generator and runs it.
    virtual kyv::inspection::RunOutcome InspectBoard(int panel, int mode);
    // What a plan generator of this unit is built with (the PAS runs build
    // their own generator from it).
    PlanGeneratorServices PlanServices();
    // False when not initialised; true also when nothing was running.
    virtual bool Abort(int inspectionArg, int acquisitionArg);
    // One location by name.
    virtual bool Inspect(const std::string& locationName, int mode);
    // A plan of the current panel made afresh from the board settings as
    // they now stand, then dropped: false without a board or when the
    // generator made none. The cached plans of every panel, made from the
    // settings as they stood, are dropped too: the next inspection plans
    // again.
    bool GenerateCurrentPanelPlan();
    // The plan kept for a panel's next inspection; null when none is kept.
    const AcquisitionPlan* CachedPanelPlan(int panel) const;
    // The unit is active (configuration key "Active").
    bool IsInitialised() override;
    // Drawn by UnitOverlays.cpp.
    virtual bool DrawPlanOverlay(int drawA, int drawB, const std::string& text, int option,
                                 bool centred, bool notFirst, double scale);
    // The shift (table microns, y upwards) the plan overlay's CAD boxes are
    // drawn with from now on; a CAD verification sets it and puts 0, 0 back.
    void SetCadOverlayOffset(double dxMicrons, double dyMicrons)
    {
        cadOverlayOffsetX_ = dxMicrons;
        cadOverlayOffsetY_ = dyMicrons;
    }
    virtual int GetPadExtraPercentX();
    virtual int GetPadExtraPercentY();
    // Null when no board is loaded.
    virtual BoardInfo* GetBoardInfo();
    // The loaded board description, shared with whoever keeps results that
    // point into it; none without a board.
    std::shared_ptr<const BoardInfo> SharedBoardInfo() const { return board_; }
    // The record of the last single-location inspection (saved images, the
    // single inspections of the interfaces).
    ResultRecord SingleLocationRecord() const;
    virtual void PrepareResults();
    virtual bool GetInspectionStatus();
    virtual bool ResetImageCoordinates(const std::string& deviceType, bool allTypes);
    // The services the unit's paste measures judge with (results judged
    // again after a limit changed use them too).
    const PasteServices& GetPasteServices() const { return pasteServices_; }
    int GetMaxSearchArea() override;
    int GetMinSearchArea() override;
    virtual const std::string& GetLastBoardName();
    virtual ReadyQueue* GetReadyQueue();
    virtual int GetMaxErrorsForDisplay();
    virtual AcquisitionControlBase* GetAcquisitionControl();
    virtual InspectionControl* GetInspectionControl();
    virtual bool DrawImageOverlay(int drawA, int drawB, const std::string& text, int option);
    virtual QM72InspPlanGenerator* GetPlanGenerator();
    virtual void DrawRefDesOverlay(int x, int y, int value);
    virtual void FindLocationsInRect(int x1, int y1, int x2, int y2, std::vector<Location*>& out);
    // The recorded reference plane of the panel on an off-line station, or
    // an empty text.
    virtual void GetPanelReferencePlane(std::string& plane);
    std::string GetLoggedReferencePlane() override
    {
        std::string plane;
        GetPanelReferencePlane(plane);
        return plane;
    }
    bool IsDeviceTypeInspection() const override;
    bool IsDeviceTypeInspection() override;
    bool GetUseCameraViewRepresentation() override;
    void SetUseCameraViewRepresentation(bool on) override;
    bool GetApplyCamViewToROI() override;
    void SetApplyCamViewToROI(bool on) override;
    virtual void SetPlanFilterName(const std::string& filter);
    virtual bool GetConfiguredUseCameraViewRepresentation();
    virtual bool GetConfiguredApplyCamViewToROI();
    void SetAlterWOIForSpeed(bool on) override;
    void SetAlterResForSpeed(bool on) override;
    virtual bool GetAlterWOIForSpeed();
    virtual bool GetAlterResForSpeed();
    int GetDefectPriority(int position) const override;
    void SetDefectPriority(int rank, int category) override;
    void SetApplyDefectPriority(bool apply) override;
    bool GetApplyDefectPriority() const override;
    // Writes the priority table into the configuration file (after a dated
    // backup) and makes the file the engine's configuration again
    // (UnitDefectPriority.cpp).
    virtual bool SavePriorityXML();
    // The last run was aborted.
    virtual bool GetRunResult();
    // Images already in memory (UnitSavedImages.cpp), each inspected as the
    // first location of the board whose name contains its text: one image,
    // waited for (slot 13), or images[i] as names[i] for every i (slot 30).
    // The containers come from their pools and go back to them. Refused
    // (logged; the containers go back) while another run or such call is
    // going, without a board or a matching location, or when no plan is made.
    virtual void InspectLocationList(const std::string& name, ImageContainer* image);
    virtual void InspectLocationList2(std::vector<std::string> names,
                                      std::vector<ImageContainer*> images);
    void SetAnchorYStartOffset(int offset) override;
    virtual int GetAnchorYStartOffset();
    virtual void SetPanelFlag(bool on);
    virtual bool GetPanelFlag();

    // ---- other operations ---------------------------------------------------
    // Initialised with a board and every sub-object.
    bool IsReady();
    // One plan: resets the queue, starts the inspectors, acquires, waits
    // (without time-out; Abort is the way out). Completed or Aborted for a
    // run that ended; NotRun when it could not start or the acquisition
    // failed.
    kyv::inspection::RunOutcome RunInspection(AcquisitionPlan* plan, int mode);
    // Appends the inclusion file's locations of the panel named `panel`.
    static void ReadInclusionList(std::vector<Location*>& list, BoardInfo& board, int panel);
    // Draws the plan of every panel into the current overlay (UnitOverlays.cpp).
    bool GenerateOverlay(int drawA, int drawB, const std::string& text, int option, bool centred,
                         bool notFirst, double scale);
    // Before a run on the machine (UnitSpeedFit.cpp): false when the speed or
    // the resolution had to change.
    bool FitSpeedToCamera(int speed, int resolution, int savedWOIStart, int savedWOIHeight);
    // Deletes the cached plans.
    void ClearPanelPlans();
    bool OpenInspectionUnitLog(const ConfigSectionPtr& section);
    void ReadDeveloperParms(const ConfigSectionPtr& section);
    bool CloseInspectionUnitLog();

    // Panel logs and replay files of saved scans.
    void SavePlanFile(AcquisitionPlan* plan, int saveType, int count, int panel);
    void RestorePanelSettings();
    bool CheckSavedPlan(AcquisitionPlan* plan);
    void AppendLaserNominalYToPanelLog();
    void AppendReferencePlaneToPanelLog();
    void SavePanelSetup();

    // The calibration-plate outcome of the last three-mode run and where its
    // table goes.
    const PlateReport& GetPlateReport() const { return plateReport_; }
    int GetDisplayScale() const { return displayScale_; }
    const PlateTableLayout& GetPlateTableLayout() const { return plateLayout_; }

    // ---- what the subsystems around the unit ask of it ---------------------
    // InspectionUnitLink.
    bool IsInspectionUnitActive() const override;
    std::optional<CameraViewSettings> CameraView() const override;
    // PasteInspectionUnit and AcquisitionUnit.
    bool IsBareBoardTraining() const override;
    bool IsBareBoardTraining() override;
    // InspectionBoardLink.
    std::optional<std::string> BoardName() override;
    std::optional<std::string> CurrentPanel() override;
    // AcquisitionUnit.
    CameraViewSettings GetCameraView() override;
    int GetScanEndMargin() override;
    bool IsPanelBoard() override;
    CoordinateSystemOracle* GetOracle() override;
    bool Abort(bool noWait, bool acquisition) override;
    // PlanInspectionUnit.
    bool GetGlobalUseCameraViewRepresentation() override;
    bool GetGlobalApplyCamViewToROI() override;
    // InspectorUnit.
    void AbortInspection() override;
    bool ScanSave() const override;

private:
    // Calibration plate: sends the camera its value, resets the statistics
    // and answers the repetitions of each mode; keeps a mode's outcome; the
    // message and table after the third mode.
    int PrepareCalibrationPlateRuns();
    void RecordPlateOutcome(int mode);
    void ReportCalibrationPlate();
    // Drawn by the overlay code (CalibrationPlateTable).
    void DrawCalibrationPlateTable();
    // Makes the panel current (a number outside the board becomes 0).
    void MakePanelCurrent(int panel);
    kyv::inspection::RunOutcome PlanAndRunPanel(InspectionPlanGenerator& generator,
                                                bool ownGenerator, int panel, int mode);
    bool IsOffLine() const;
    // The first location whose name contains `text` (board order), or null.
    Location* FindLocationContaining(const std::string& text);
    // Makes the location's panel current (a number outside the board: 0).
    void MakeLocationPanelCurrent(const Location& location);
    // Both saved-image calls; a batch clears the results summary first.
    void InspectSavedImages(const std::vector<std::string>& names,
                            std::vector<ImageContainer*> images, bool batch);
    // Starts the inspectors on the plan, enqueues the stream and the end
    // entry, waits for the end of the inspection and closes the queue; false
    // (nothing enqueued) when the inspectors cannot start.
    bool RunSavedImageStream(AcquisitionPlan& plan, const std::vector<ImageContainer*>& stream);
    // A general message to the GUI (type 1, category 1, icon 114); logged
    // when nobody can be told.
    void PostGeneralMessage(bool asynchronous, int displayTime, const std::string& text);

    InspectionUnitServices services_;
    bool initialised_ = false;
    std::atomic<bool> active_{false};
    std::atomic<bool> aborted_{false};
    // Held by every run: a saved-image call that finds it taken is refused.
    std::mutex runGate_;
    // Shared: a published board result keeps the description its records
    // point into (BoardResult.h).
    std::shared_ptr<BoardInfo> board_;
    double cadOverlayOffsetX_ = 0.0;
    double cadOverlayOffsetY_ = 0.0;
    std::unique_ptr<ReadyQueue> readyQueue_;
    std::unique_ptr<CInspectionResults> results_;
    std::unique_ptr<AcquisitionControlBase> acquisitionControl_;
    std::unique_ptr<InspectionControl> inspectionControl_;
    std::unique_ptr<QM72InspPlanGenerator> planGenerator_;
    std::map<int, std::unique_ptr<AcquisitionPlan>> panelPlans_;
    int padExtraPercentX_ = 0;
    int padExtraPercentY_ = 0;
    int padBorderX_ = 0;
    int padBorderY_ = 0;
    int maxSearchArea_ = 300;
    int minSearchArea_ = 120;
    bool useExtraImageDataForBridging_ = false;
    std::atomic<bool> singleLocationInspection_{false};
    // The run is a later panel of a board inspected panel by panel: it adds
    // to the results summary the board's first panel began.
    bool runContinuesBoard_ = false;
    std::unique_ptr<PLXBoardInfoSource> boardSource_;
    std::string lastBoardName_;
    std::unique_ptr<ResultOverlay> overlay_;
    std::string savedPlanPath_;
    int scanWidthReductionLeft_ = 0;
    int scanWidthReductionRight_ = 0;
    std::atomic<bool> useCameraViewRepresentation_{false};
    std::atomic<bool> applyCamViewToROI_{false};
    bool configuredUseCameraViewRepresentation_ = false;
    bool configuredApplyCamViewToROI_ = false;
    ConfigSectionPtr acquisitionSection_;
    ConfigSectionPtr ownSection_;
    std::atomic<bool> alterWOIForSpeed_{false};
    std::atomic<bool> alterResForSpeed_{false};
    std::string planFilter_;
    PlateReport plateReport_;
    DefectPriorityTable priority_;
    std::atomic<int> anchorYStartOffset_{0};
    std::atomic<bool> panelFlag_{false};
    int displayScale_ = 1;
    PlateTableLayout plateLayout_;
    CBaseFS* frameStore_ = nullptr;
    CBaseDisplay* display_ = nullptr;
    PasteServices pasteServices_;
    InspectorServices inspectorServices_;
    std::unique_ptr<PlanAcquisitionControl> planAcquisition_; // over acquisitionControl_
    std::unique_ptr<BoardCameraGeometry> cameraGeometry_;     // over acquisitionControl_
    LinkInstallation<const BoardCameraGeometry> cameraGeometryInstalled_;
    LinkInstallation<InspectionUnit> unitInstalled_;
};

// The engine's one unit; null while none is built.
InspectionUnit* theInspectionUnit();
// The engine's unit once it is initialised; null before.
InspectionUnit* theInitialisedInspectionUnit();

// The oracle table of the unit (entry 0 the identity, entry 1 for others to
// fill); null before the first Initialise and after Release.
std::array<CoordinateSystemOracle*, 2>* theCoordinateSystemOracles();
// The calibrated (0, 0, 1) oracle of the unit's conversions.
CoordinateSystemOracle& theCalibratedOracle();
// 1 while the developer parameters are active: the report writer also
// writes a developer copy of each report.
extern std::atomic<int> theExtraDeveloperParms;
