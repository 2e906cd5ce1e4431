// The engine calls of the machine set-up pages: laser, camera, scales, XY
// table and the repeatability page.

#include "gui/preferences/client/PreferencesClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

int PreferencesClient::StartRandRScript(const QString& scriptFile) const
{
    // An id of 0 or more identifies the running study; -1 survives only when the engine assigned
    // none.
    int requestId = -1;
    Check(Need(&EngineInterfaces::kt4).StartRandRScript(ToEngineText(scriptFile), &requestId));
    return requestId;
}

void PreferencesClient::HomeXYTable() const
{
    // Returning without an error means the request was accepted, not that the table has arrived.
    // No id comes back to follow it by; GetXYTableHome reads the homed state.
    Check(Need(&EngineInterfaces::stage).Home());
}

bool PreferencesClient::GetXYTableHome() const
{
    VARIANT_BOOL homed = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::stage).GetXYTableHome(&homed));
    return homed != VARIANT_FALSE;
}

void PreferencesClient::HomeZAxis() const
{
    Check(Need(&EngineInterfaces::stage).HomeZAxis());
}

int PreferencesClient::StartSettingSoftwareLimits() const
{
    // Preset to -1 so that a refused search is told apart from request id 0.
    int requestId = -1;
    Check(Need(&EngineInterfaces::stage).StartSettingSoftwareLimits(&requestId));
    return requestId;
}

PreferencesClient::Accelerations PreferencesClient::GetAccelerations(Accelerations current) const
{
    // The parameter is a copy that doubles as the result buffer. Called with {500, 300} and left
    // unwritten, it returns {500, 300}; if the engine writes only x, y stays 300. The caller's own
    // object is not touched.
    Check(Need(&EngineInterfaces::stage).GetAccelerations(&current.x, &current.y));
    return current;
}

void PreferencesClient::SetAccelerations(Accelerations values) const
{
    Check(Need(&EngineInterfaces::stage).SetAccelerations(values.x, values.y));
}

PreferencesClient::XYCoordinates PreferencesClient::GetXYCoordinates() const
{
    // The fields start at 0, so a refused read returns all zeros; zeros alone do not prove that
    // the table stands at the origin.
    XYCoordinates at;
    Check(Need(&EngineInterfaces::stage)
              .GetXYCoordinates(&at.physicalX, &at.physicalY, &at.logicalX, &at.logicalY));
    return at;
}

PreferencesClient::IntegrationTimes PreferencesClient::GetIntegrationTime() const
{
    IntegrationTimes times;
    Check(Need(&EngineInterfaces::calibration).GetIntegrationTime(&times.twoD, &times.threeD));
    return times;
}

PreferencesClient::WOIHeight PreferencesClient::GetWOIHeight() const
{
    WOIHeight window;
    Check(
        Need(&EngineInterfaces::calibration).GetWOIHeight(&window.height, &window.integrationTime));
    return window;
}

// Values travel both ways. The engine can change integrationTime, laserPositionExisting and
// windowHeight directly through their addresses, and promptForSaveOnExit through a local. The
// remaining fields, laserPosition among them, are passed by value and come back unchanged.
void PreferencesClient::DisplayAlignLaser(AlignLaser& values) const
{
    // VARIANT_BOOL is a 16-bit integer, so the engine cannot be given the address of the struct's
    // bool; this local takes its place.
    VARIANT_BOOL prompt = ToEngineBool(values.promptForSaveOnExit);
    Check(Need(&EngineInterfaces::calibration)
              .DisplayAlignLaser(
                  ToEngineBool(values.autoIntegrationTime), ToEngineBool(values.invertDisplay),
                  &values.integrationTime, ToEngineBool(values.saveSettings), values.laserPosition,
                  &values.laserPositionExisting, &values.windowHeight, &prompt, VARIANT_FALSE));
    // Reached only when Check raises nothing. After a failed call promptForSaveOnExit keeps its
    // old value, although the three fields passed by address may already have been written.
    values.promptForSaveOnExit = prompt != VARIANT_FALSE;
}

void PreferencesClient::ManualScale(int dx, int dy) const
{
    Check(Need(&EngineInterfaces::calibration).ManualScale(dx, dy));
}

void PreferencesClient::AutoScale() const
{
    Check(Need(&EngineInterfaces::calibration).AutoScale());
}

int PreferencesClient::StartGettingAperatureMean() const
{
    // The mean itself is not returned here, only the id of the request that measures it, or -1.
    int requestId = -1;
    Check(Need(&EngineInterfaces::calibration).StartGettingAperatureMean(&requestId));
    return requestId;
}

void PreferencesClient::Regional2DIntensityMeasure() const
{
    Check(Need(&EngineInterfaces::calibration).Regional2DIntensityMeasure());
}

void PreferencesClient::SaveHighAndLowLevelIntensityMaps() const
{
    Check(Need(&EngineInterfaces::calibration).SaveHighAndLowLevelIntensityMaps());
}

void PreferencesClient::CreatePositionInViewFile(int size) const
{
    Check(Need(&EngineInterfaces::calibration).CreatePositionInViewFile(size));
}

void PreferencesClient::StartPositionInViewTest(int mode, int verbal) const
{
    Check(Need(&EngineInterfaces::calibration).StartPositionInViewTest(mode, verbal));
}

void PreferencesClient::SavePositionInViewRecords() const
{
    Check(Need(&EngineInterfaces::calibration).SavePositionInViewRecords());
}

int PreferencesClient::StartBuildCalibrationFile() const
{
    // As with the other Start calls, -1 has to be in place before the call, because the engine may
    // leave the id unwritten.
    int requestId = -1;
    Check(Need(&EngineInterfaces::calibration).StartBuildCalibrationFile(&requestId));
    return requestId;
}

} // namespace gui
