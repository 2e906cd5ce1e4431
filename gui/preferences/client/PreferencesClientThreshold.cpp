// The engine calls of the threshold page.

#include "gui/preferences/client/PreferencesClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

QStringList PreferencesClient::DeviceTypeNames() const
{
    kyv::com::Variant names;
    Check(Need(&EngineInterfaces::database)
              .Find(ToEngineText(QString()), kyvDeviceType, kyvNormal, &names));
    return Texts(names);
}

} // namespace gui
