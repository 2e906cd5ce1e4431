// The engine calls of the maintenance page.

#include "gui/preferences/client/PreferencesClient.h"

namespace gui
{

void PreferencesClient::SaveSystemSnapshot() const
{
    Check(Need(&EngineInterfaces::options).SaveSystemSnapshot());
}

} // namespace gui
