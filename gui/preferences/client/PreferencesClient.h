#pragma once
// The preference window's engine client: the calls of the window and its
// pages that the start-up's and the set-up's clients do not already make.
// Each raises the run-time error of a failing call (error 91 while there is
// no engine object). A value the engine leaves (a refused request) comes
// back as the value given or, without one, as 0 or false.

#include "gui/runtime/engine/EngineClient.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace gui
{

class PreferencesClient final : public EngineClient
{
public:
    bool IsDualFilesEnabled() const;
    // Starts a repeatability run of the loaded board; its request id, -1
    // when the engine did not start it.
    int StartRandR(bool shift, int iterations) const;
    void ResetBoardCounter() const;

    // The inspection page (PreferencesClientInspection.cpp).
    // IOptions: the logs.
    bool IsLogEnabled() const;
    void SetLogEnabled(bool enabled) const;
    bool LoggingStatus() const;
    void TurnLoggingOn(bool on) const;
    // -1 every level (with the GUI trace), 0 none.
    void SetGeneralLogLevel(int level) const;
    // IOptions: error limits and the older code's graphics mode.
    int MaxAllowedErrors() const;
    // 0 turns the limit off.
    void SetMaxAllowedErrors(int limit) const;
    int MaxSavedErrorImages() const;
    void SetMaxSavedErrorImages(int count) const;
    int InspGraphicsMode() const;
    void SetInspGraphicsMode(int mode) const;
    // IOptions: the view reducers (X, Y) and the view border (X, Y).
    struct ViewReducers
    {
        int reducerX = 0;
        int reducerY = 0;
        int borderX = 0;
        int borderY = 0;
        bool operator==(const ViewReducers&) const = default;
    };
    ViewReducers GetViewReducers() const;
    // The engine keeps the values (clamped) and stores them with its scales.
    void SetViewReducers(const ViewReducers& values) const;
    // IBoard: the older code's views per inspection; current is what a
    // refused read gives back.
    int ViewsPerInspection(int current) const;
    void SetViewsPerInspection(int views) const;
    // IInspect: scan saving (type 0 KRV, 1 Raw, 2 Rect).
    struct ScanSave
    {
        bool save = false;
        int saveType = 0;
        int inspections = 0;
    };
    ScanSave IsScanSave() const;
    void SetScanSave(const ScanSave& scans) const;
    // IInspect: fiducials inspected once only; enabled: the configuration
    // allows it.
    struct FiducialOnce
    {
        bool onceOnly = false;
        bool inspect = false;
        bool enabled = false;
    };
    FiducialOnce InspectFidsOnceOnly() const;
    void SetInspectFidsOnceOnly(bool onceOnly, bool inspect) const;
    // ICalibration: the error list by part number (1) or reference (0).
    void SetDisplayByPartNumberStatus(int status) const;
    // The XY calibration page.
    // The full path of the 2-D XY calibration file the engine last loaded;
    // empty when none.
    QString GetCurrent2dCalibrationFilename() const;
    // The engine takes the file as its XY calibration and reads it.
    void ReloadCalibrationFile(const QString& path) const;
    // One pair of the engine's dual-file list (the type library's
    // SCOMDualFileParams): two board programs, the trigger mode that
    // switches between them and the block-skip count of mode 2.
    struct DualFilePair
    {
        QString first;
        QString second;
        int mode = 0;
        int blockSkipCount = 0;
        bool operator==(const DualFilePair&) const = default;
    };
    // The engine's pairs in its order; none when it has none or refuses.
    // An element that is no such record keeps its place as an empty pair.
    std::vector<DualFilePair> DualFilesStatus() const;
    // Starts replacing the engine's whole list by the pairs given as four
    // aligned lists; the request id, -1 when the engine did not start it.
    int StartSetDualFilesStatus(const QStringList& first, const QStringList& second,
                                const std::vector<int>& modes,
                                const std::vector<int>& counts) const;
    // The tile-board page: the engine's tiling run of the whole board; the
    // request id, -1 when the engine did not start it.
    int StartSaveTiledImagesOfPcb(bool ledsOn, bool tertiaryLedsOn, bool wantJpeg) const;
    // The defect priority page (PreferencesClientPriority.cpp), IInspect:
    // whether the order is applied, and the order itself (element k the
    // defect kind at priority k + 1; an element that is no whole number
    // reads as -1).
    bool GetInspectDefectPriority() const;
    void SetInspectDefectPriority(bool apply) const;
    std::vector<int> GetAllDefectPriority() const;
    void SetAllDefectPriority(const std::vector<int>& order, bool apply) const;

    // The machine set-up pages (PreferencesClientMachine.cpp).
    // IKT4: a repeatability study over the runs a script file names; the
    // request id, -1 when refused.
    int StartRandRScript(const QString& scriptFile) const;
    // IStage: homing runs as an asynchronous request without an id.
    void HomeXYTable() const;
    bool GetXYTableHome() const;
    void HomeZAxis() const;
    // The limit-finding request's id; -1 when refused.
    int StartSettingSoftwareLimits() const;
    struct Accelerations
    {
        double x = 0;
        double y = 0;
    };
    // A refused read gives back the values given.
    Accelerations GetAccelerations(Accelerations current) const;
    void SetAccelerations(Accelerations values) const;
    struct XYCoordinates
    {
        int physicalX = 0;
        int physicalY = 0;
        int logicalX = 0;
        int logicalY = 0;
    };
    XYCoordinates GetXYCoordinates() const;
    // ICalibration: the laser's window of interest (rows of the sensor).
    struct IntegrationTimes
    {
        int twoD = 0;
        int threeD = 0;
    };
    IntegrationTimes GetIntegrationTime() const;
    struct WOIHeight
    {
        int height = 0;
        int integrationTime = 0;
    };
    WOIHeight GetWOIHeight() const;
    // One frame with the laser line in the window; the in-out values come
    // back as the engine leaves them.
    struct AlignLaser
    {
        bool autoIntegrationTime = false;
        bool invertDisplay = false;
        int integrationTime = 0;
        bool saveSettings = false;
        int laserPosition = 0;
        int laserPositionExisting = 0;
        int windowHeight = 0;
        bool promptForSaveOnExit = false;
    };
    void DisplayAlignLaser(AlignLaser& values) const;
    void ManualScale(int dx, int dy) const;
    void AutoScale() const;
    // The aperture mean's request id; -1 when refused.
    int StartGettingAperatureMean() const;
    void Regional2DIntensityMeasure() const;
    void SaveHighAndLowLevelIntensityMaps() const;
    // Position-in-view tests and the grey-map calibration file.
    void CreatePositionInViewFile(int size) const;
    void StartPositionInViewTest(int mode, int verbal) const;
    void SavePositionInViewRecords() const;
    int StartBuildCalibrationFile() const;

    // The threshold page (PreferencesClientThreshold.cpp): the names of all
    // device types, in the engine's order.
    QStringList DeviceTypeNames() const;
    // The maintenance page (PreferencesClientMaintenance.cpp): the engine's
    // snapshot of the system's files for support.
    void SaveSystemSnapshot() const;
    // The image-save and 2-D paste pages (PreferencesClient2D.cpp).
    // IImages: the images of the next boards saved into a tree (0 none,
    // 1 good, 2 bad); "*" in either text means any.
    void SaveImageTree(int saveToTrees, const QString& algFirstChars, const QString& compNameString,
                       int clearOldImages, int numberOfBoardsToSave) const;
    // IDatabase: the paste mode flag and the global bridging of the library's
    // template paste type; a refused read gives 0 and 0.
    struct PasteModeAndBridging
    {
        int pasteMode = 0;
        int bridging = 0;
    };
    PasteModeAndBridging GetPasteModeFlagAndGlobalBridging() const;
    void SetPasteModeFlag(int flag) const;
    int GetWantDelta() const;
    void SetWantDelta(int wantDeltas) const;
    struct PastePadThresholds
    {
        int paste = 0;
        int pad = 0;
    };
    PastePadThresholds GetPastePadThresholds() const;
    // Lower area, upper area (tenths of a percent), horizontal and vertical
    // offset (micrometres); none when refused. An element that is no whole
    // number raises error 13.
    std::vector<int> Get2DPassFailGlobalThresholds() const;
    // -1 leaves a value as it is.
    struct GlobalThresholds
    {
        int upperArea = -1;
        int lowerArea = -1;
        int pasteThresh = -1;
        int padThresh = -1;
        int horOffset = -1;
        int verOffset = -1;
        int bridging = -1;
        int singleImage = -1;
        int leaveLocalSettings = -1;
    };
    void Set2DGlobalThresholds(const GlobalThresholds& values) const;
};

} // namespace gui
