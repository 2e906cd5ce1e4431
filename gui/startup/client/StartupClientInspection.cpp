/*
 * Forwards inspection requests to the engine: each method picks one interface through Need, makes
 * a single call on it and hands the result to Check. Values come back through out parameters.
 */
#include "gui/startup/client/StartupClient.h"

#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/engine/EngineText.h"

namespace gui
{

std::int32_t StartupClient::StartInspectBoard() const
{
    std::int32_t requestId = 0;
    Check(Need(&EngineInterfaces::kt4).StartInspectBoard(&requestId));
    return requestId;
}

void StartupClient::ReleaseBoard() const
{
    Check(Need(&EngineInterfaces::actionOnFailure).ReleaseBoard());
}

void StartupClient::Snap() const
{
    Check(Need(&EngineInterfaces::display).Snap());
}

QStringList StartupClient::ErrorNames() const
{
    kyv::com::Variant names;
    kyv::com::Variant codes;
    // GetErrorStrings takes three out parameters together; only the names go to the caller, and
    // the codes and colours are dropped here.
    kyv::com::Variant colours;
    Check(Need(&EngineInterfaces::display).GetErrorStrings(&names, &codes, &colours));
    return Texts(names);
}

int StartupClient::DisplayByPartNumberStatus() const
{
    std::int32_t status = 0;
    Check(Need(&EngineInterfaces::calibration).GetDisplayByPartNumberStatus(&status));
    return status;
}

} // namespace gui
