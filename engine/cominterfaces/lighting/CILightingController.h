#pragma once
// The ILightingController implementation object (interface place 16): the
// lighting controller's set-up screen over the engine's lighting controller.
// Without a controller every method but SetLightingBackToPrimary does
// nothing and answers 0.

#include "Veskor/ILightingControllerOperations.h"

#include <mutex>
#include <string>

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

private:
    // The controller's values and files are one client's at a time.
    std::mutex controllerLock_;
};
