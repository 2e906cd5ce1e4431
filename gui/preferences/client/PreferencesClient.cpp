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

} // namespace gui
