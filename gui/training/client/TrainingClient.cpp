#include "gui/training/client/TrainingClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

QStringList TrainingClient::Find(const QString& target, int designator, int flags) const
{
    kyv::com::Variant results;
    Check(Need(&EngineInterfaces::database)
              .Find(ToEngineText(target), static_cast<::Designator>(designator),
                    static_cast<::SearchFlags>(flags), &results));
    QStringList names;
    if (!results.IsArray())
        return names;
    for (const kyv::com::Variant& name : results.GetArray().Variants())
        names.append(name.Type() == kyv::com::VT_BSTR ? FromEngineText(name.GetBstr()) : QString());
    return names;
}

} // namespace gui
