/*
 * Moves the profile dialog's tag and value lists to and from the engine, and sets the deposit
 * assignment option. Tags and values travel as two separate arrays matched by position, so both
 * lists must keep the same order.
 */
#include "gui/preferences/client/ProfileClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

namespace gui
{

void ProfileClient::SetProXMLValues(const QStringList& tags, const QStringList& values) const
{
    Check(Need(&EngineInterfaces::options).SetProXMLValues(TextArray(tags), TextArray(values)));
}

ProfileClient::TagValues ProfileClient::AutoBridgeXMLValues() const
{
    kyv::com::Variant tags;
    kyv::com::Variant values;
    Check(Need(&EngineInterfaces::options).GetAutoBridgeXMLValues(&tags, &values));
    // Paired takes both arrays together, so that tags[k] and values[k] belong to each other in the
    // result.
    PairedTexts texts = Paired(tags, values);
    return {std::move(texts.first), std::move(texts.second)};
}

void ProfileClient::SetAutoBridgeXMLValues(const QStringList& tags, const QStringList& values) const
{
    Check(Need(&EngineInterfaces::options)
              .SetAutoBridgeXMLValues(TextArray(tags), TextArray(values)));
}

void ProfileClient::SetAutoAssignOfDeposits(int option) const
{
    Check(Need(&EngineInterfaces::database).SetAutoAssignOfDeposits(option));
}

} // namespace gui
