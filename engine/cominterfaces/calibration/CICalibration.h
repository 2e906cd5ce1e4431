#pragma once
// The ICalibration implementation object (interface place 11): the GUI's
// start-up call, the machine I/O and PLC of the set-up screens, the
// lighting application modes, the display option in the registry and the
// 2-D grid file. Further ICalibration methods add their bodies here.

#include "Veskor/ICalibrationOperations.h"

#include <atomic>
#include <string>

class CICalibration : public kyv::comobject::ICalibrationOperations
{
public:
    using ICalibrationOperations::ICalibrationOperations;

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

private:
    // Kept for the client only: no step of the engine reads it.
    std::atomic<int> alwaysPromptForRefPlane_{0};
};
