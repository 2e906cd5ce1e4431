#pragma once
// The ILightingController implementation object (interface place 16): the
// lighting controller's set-up screen over the engine's lighting controller.
// Without a controller every method but SetLightingBackToPrimary does
// nothing and answers 0 (the two calibrations answer the code -1).

#include "Veskor/ILightingControllerOperations.h"

#include <mutex>
#include <string>
#include <vector>

class LightingController_IO;

class CILightingController : public kyv::comobject::ILightingControllerOperations
{
public:
    using ILightingControllerOperations::ILightingControllerOperations;

    int InitialiseLQC410MinimumAndMaximumCurrents(kyv::com::Variant* raiMinimumCurrents,
                                                  kyv::com::Variant* raiMaximumCurrents,
                                                  int* iMaxCurrentToController) override;
    int GetLightingControllerValues(kyv::com::Variant* raiLightingValues,
                                    kyv::com::Variant* raiTargetGreyValues,
                                    kyv::com::Variant* raiCalibratedValues) override;
    int SetLightingValues(const kyv::com::Variant& raiLedsEnabled,
                          const kyv::com::Variant& raiRingSegmentsEnabled,
                          const kyv::com::Variant& raiLightingValues, bool bSendSerial,
                          bool bExitingLightingMenu) override;
    int ResetLightingValues(kyv::com::Variant* raiLightingValues) override;
    int SaveLightingChanges(const kyv::com::Variant& raiLightingValues, bool bSave) override;
    int GetLightingControllerFileAndRingNames(std::string* sConfigurationFilename,
                                              std::string* sTargetMeansFilename,
                                              kyv::com::Variant* raiLightingRingNames) override;
    // With no sub-mode for the application: an empty name and list, nothing
    // sent.
    int ToggleThroughSubModesForCurrentApplicationMode(
        const std::string& sCurrentSubmode, std::string* sNewSubMode,
        kyv::com::Variant* raiNewSubmodeRingValues) override;
    int GetSubModesForCurrentApplicationMode(std::string* sSubModeName,
                                             kyv::com::Variant* raiLightingValues) override;
    int GetLQCQueryResponse(int eLQCQuery, std::string* sLQCResponse) override;
    // The quick switch to the primary lighting, with or without a controller.
    int SetLightingBackToPrimary() override;
    int SetLightingRingsForQM(bool ringsActive) override;

    // The grey card's table position, written to its location file.
    int SetGrayCardLocation(int iPosX, int iPosY, double dConveyorWidth) override;
    // Moves the table onto the grey card and calibrates every ring: 0 when
    // calibrated, else the controller's error. While the machine is in use
    // or stopped nothing moves and the code is -1; without a controller -1.
    int AutoCalibrate(kyv::com::Variant* raiAchievedTargets,
                      kyv::com::Variant* raiCalibratedCurrents, int* iReturnCode) override;
    // The same where the camera stands now (nothing moves).
    int CalibrateOnLocation(kyv::com::Variant* raiAchievedTargets,
                            kyv::com::Variant* raiCalibratedCurrents, int* iReturnCode) override;
    int GetRingImagesOverBallbearing() override;
    int LogLightingRingStatsToFileForLQC410() override;

private:
    using Calibration = int (LightingController_IO::*)(std::vector<int>&, std::vector<int>&);
    // One calibration under the lock: the achieved means and currents and
    // its code (-1 without a controller).
    int RunCalibration(Calibration calibration, kyv::com::Variant* raiAchievedTargets,
                       kyv::com::Variant* raiCalibratedCurrents, int* iReturnCode);

    // The controller's values and files are one client's at a time.
    std::mutex controllerLock_;
};
