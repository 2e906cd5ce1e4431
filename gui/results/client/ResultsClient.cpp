/*
 * Fetches one text from the board interface and converts it once Check has passed the call.
 */
#include "gui/results/client/ResultsClient.h"

#include "gui/runtime/engine/EngineText.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

QString ResultsClient::LastBoardInspectedName() const
{
    kyv::com::Bstr name;
    Check(Need(&EngineInterfaces::board).GetLastBoardInspectedName(&name));
    return FromEngineText(name);
}

} // namespace gui
