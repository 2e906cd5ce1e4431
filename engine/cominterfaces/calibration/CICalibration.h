#pragma once
// The ICalibration implementation object (interface place 11): the GUI's
// start-up call, the machine I/O and PLC of the set-up screens, the
// lighting application modes, the display option in the registry and the
// 2-D grid file, the scale and laser-line set-up, the intensity
// measurements, the laser alignment and the rotation and scan calibrations.

#include "Veskor/ICalibrationOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>

class CICalibration
    : public kyv::cominterfaces::ServicedInterface<kyv::comobject::ICalibrationOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    // Logs the PLC's version block beside the engine's version. No rule
    // makes a PLC program invalid, so nothing is posted to the GUI; without
    // machine I/O nothing is done.
    int CheckPLCProgramIsValid() override;

    // Machine I/O by name (CalibrationMachineIO.cpp). Without machine I/O
    // lists come back empty, states off and nothing is switched.
    int GetMachineIONames(kyv::com::Variant* inputNames, kyv::com::Variant* outputNames) override;
    int GetMachineIOValues(kyv::com::Variant* inputValues,
                           kyv::com::Variant* outputValues) override;
    int ToggleMachineOutput(const std::string& output) override;
    int GetSetMachineIOOutput(const std::string& sOutput, bool* bStatus, bool bSet) override;
    int PulseMachineIOOutput(const std::string& sOutput, int iTimeout) override;
    int GetMachineIOInput(const std::string& sInput, bool* bStatus) override;
    int GetMachineIOInputStatus(const std::string& sInput, bool* bStatus) override;
    // The named signal's state: an output, or else an input of that name
    // (the GUI asks the board-present inputs through it).
    int GetMachineIOOutputStatus(const std::string& sOutput, bool* bStatus) override;
    int ToggleRail1Stop(int nCode) override;
    int ToggleRail2Stop(int nCode) override;
    int ToggleRail1Clamp(int nCode) override;
    int ToggleRail2Clamp(int nCode) override;
    int GetMaintanenceStatus(int* StopRail1, int* StopRail2, int* ClampRail1,
                             int* ClampRail2) override;
    int ResetPLCAfterError(int nCode) override;

    // The PLC's data memory and the conveyor width (CalibrationPlcData.cpp).
    int GetPLCQueryResponse(int EPLCQuery_, std::string* sPLCResponse) override;
    int SetAWAWidth(int EPLCQuery_, double dWidth, double dOptionalWidth) override;
    int GetAWAMinMaxWidth(int* iMinWidth, int* iMaxWidth) override;
    int GetCurrentAWAConveyorWidth(int* iConveyorWidth) override;

    // Settings of the set-up screens (CalibrationSettings.cpp).
    int GetDisplayByPartNumberStatus(int* DisplayByPartNumber) override;
    int SetDisplayByPartNumberStatus(int DisplayByPartNumber) override;
    int GetCurrent2dCalibrationFilename(std::string* Filename) override;
    int ReloadCalibrationFile(const std::string& Filename) override;
    int GetAlwaysPromptForRefPlaneStatus(int* PromptStatus) override;
    int SetAlwaysPromptForRefPlaneStatus(int PromptStatus) override;

    // The lighting application and its sub-mode (CalibrationLighting.cpp).
    int GetLightingStatus(int* application, std::string* applicationName, int* submode,
                          std::string* submodeName, kyv::com::Variant* ledStatus) override;
    int ToggleApplicationMode() override;
    int ToggleSubMode() override;

    // Camera values, the height calibration and the options file
    // (CalibrationCamera.cpp).
    int LoadConfigurationFile() override;
    int GetIntegrationTime(int* iIntTime2D, int* iIntTime3D) override;
    int GetWOIHeight(int* iWOIHeight, int* iIntTime) override;
    int IsHeightCalibrationActive(bool* Active) override;

    // The OPTO22 digital I/O lines (CalibrationDigitalIO.cpp).
    int GetDigitalIONames(kyv::com::Variant* inputNames, kyv::com::Variant* inputPins,
                          kyv::com::Variant* inputLogic, kyv::com::Variant* outputNames,
                          kyv::com::Variant* outputPins, kyv::com::Variant* outputLogic) override;
    int GetDigitalIOValues(kyv::com::Variant* inputValues,
                           kyv::com::Variant* outputValues) override;
    int ToggleDigitalOutput(const std::string& output) override;
    // Reports every change of a line as EvDigitalIOChange until stopped.
    int StartMonitorDigitalIO(int* requestId, CRequestGuard& admission) override;
    int ReloadDigitalConfig() override;
    int EditLightMap() override;

    // The scales and the laser line array (CalibrationScales.cpp).
    int AutoScale() override;
    int ManualScale(int dx, int dy) override;
    int CalibrateLaserArray() override;
    int GetLaserLineProperties(int* nCount, double* dSlope) override;
    int SetMaxLaserRetest(int nCount) override;

    // Grey maps and the regional intensity measures (CalibrationIntensity.cpp).
    int SaveHighAndLowLevelIntensityMaps() override;
    int Regional2DIntensityMeasure() override;
    int RegionalImageIntensityDisplay() override;
    int RegionalImageContrastDisplay() override;
    int MultiRegionHist() override;
    int MeasureAndSaveIntensityOfAllImages() override;
    int StartBuildCalibrationFile(int* requestId, CRequestGuard& admission) override;
    // Measures the aperture mean about every 150 ms until stopped or killed.
    int StartGettingAperatureMean(int* requestId, CRequestGuard& admission) override;
    // Flips the light head's bit of the current light mode (0..7; others
    // change nothing) and sends the mode to the lights.
    int SetLedRing(int nLedRing) override;
    // A new image's 13 x 13 region means row by row, their mean (rounded),
    // sample sigma (truncated) and range.
    int GetLightIntensityValues(kyv::com::Variant* IntensityValues, int* meanIntensity,
                                int* sigmaIntensity, int* rangeIntensity) override;
    int BallbearingTest() override;

    // The laser alignment frame (CalibrationLaserAlignment.cpp).
    int DisplayAlignLaser(bool AutoIntTime, bool wrapImage, int* integrationTime,
                          bool bSaveLaserWOIBottomOffset, int iLaserPosNew, int* piLaserPosExisting,
                          int* piWindowHeight, bool* pbPromptForSaveOnExit,
                          bool bSaveChanges) override;

    // The rotation (0/90/180) calibration (CalibrationRotation.cpp): Success
    // only when the outside program ran and exited 0 (and, for the
    // calibration, the tables were reloaded).
    int CalibrateRotation(bool* Success) override;
    int ValidateRotationCalibration(bool* Success) override;
    int IsRotationCalibrationAvailable(bool* Available) override;
    int UseRotationCalibration(bool Enable) override;
    int SaveRotationCalibrationData(int zeroStart, int zeroEnd, int ninetyStart, int ninetyEnd,
                                    int oneEightyStart, int oneEightyEnd) override;

    // The scan (PAS) calibration (CalibrationScan.cpp): Success when the
    // request was submitted.
    int CalibrateScan(bool* Success, CRequestGuard& admission) override;
    int ValidateScanCalibration(bool* Success, CRequestGuard& admission) override;
    int IsScanCalibrationAvailable(bool* Available) override;
    int UseScanCalibration(bool Enable) override;

    // The reference planes and bare-board vendors (CalibrationRefPlanes.cpp).
    // A vendor name that is not a safe file name is refused (logged, nothing
    // changed).
    int CreateNewVendorForBareBoardScan(const std::string& VendorName) override;
    int GetBareBoardVendorList(kyv::com::Variant* VendorNames,
                               kyv::com::Variant* VendorDate) override;
    int ExitBareBoardTrainingMode(int AbortValue) override;
    int SetRefPlaneStatus(int RefFromPad, int RefPlaneEnable, int IsForcedRefPlane,
                          const std::string& ChoosenReferencePlane) override;
    int GetRefPlaneStatus(int* RefFromPad, int* RefPlaneEnable, int* IsForcedRefPlane,
                          std::string* ChoosenReferencePlane) override;
    int SetRefPlaneVendor(int VendorID) override;
    int DeleteRefPlaneVendor(const std::string& VendorName) override;
    int GetClosestRefPlaneVendor(int* VendorID) override;
    int GetRefPlaneVendorName(int VendorID, std::string* VendorName) override;
    int GetRefPlaneVendor(int* VendorID) override;
    int GetInspectBareBoardOnce(bool* bInspectBareBoardOnce) override;

    // The part mover (CalibrationPartMover.cpp): Direction 0 up, 1 down,
    // 2 left, 3 right by one row shift distance (others move nothing);
    // option 0 doubles, 1 halves that distance (others change nothing).
    int PartMover(int Direction) override;
    int IncreaseDecreaseShiftAmount(int option) override;

    // The dual-line positions (CalibrationLinePositions.cpp): lines 1 and 2
    // only; a point off the picture is logged and changes nothing.
    int SetLinePosition(int line, int nX, int nY) override;
    int TestLinePositions(int line) override;

    // Position in view and the crawl test (CalibrationPositionInView.cpp).
    // The crawl test takes elements 0-14 of the client's array, those it
    // does not hold as 0.
    int CreatePositionInViewFile(int size) override;
    int StartPositionInViewTest(int mode, int verbal) override;
    int SavePositionInViewRecords() override;
    int MultiInspectBox(const kyv::com::Variant& MultiBoxParams) override;
    int CopyOffsetFile() override;

private:
    // The report-file ranges of the rotation runs at 0, 90 and 180 degrees.
    using RotationReports = std::array<int, 6>;
    bool RunRotationProgram(bool build);

    // Kept for the client only: no step of the engine reads it.
    std::atomic<int> alwaysPromptForRefPlane_{0};
    std::mutex rotationLock_;
    RotationReports rotationReports_{0, 3, 0, 3, 0, 3};
};
