#include "gui/preferences/client/PreferencesClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

bool PreferencesClient::IsDualFilesEnabled() const
{
    VARIANT_BOOL enabled = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::board).IsDualFilesEnabled(&enabled));
    return enabled != VARIANT_FALSE;
}

void PreferencesClient::StartRandR(bool shift, int iterations) const
{
    int requestId = 0;
    Check(Need(&EngineInterfaces::kt4).StartRandR(ToEngineBool(shift), iterations, &requestId));
}

void PreferencesClient::ResetBoardCounter() const
{
    Check(Need(&EngineInterfaces::options).ResetBoardCounter());
}

QString PreferencesClient::GetCurrent2dCalibrationFilename() const
{
    kyv::com::Bstr name;
    Check(Need(&EngineInterfaces::calibration).GetCurrent2dCalibrationFilename(&name));
    return FromEngineText(name);
}

void PreferencesClient::ReloadCalibrationFile(const QString& path) const
{
    Check(Need(&EngineInterfaces::calibration).ReloadCalibrationFile(ToEngineText(path)));
}

} // namespace gui
