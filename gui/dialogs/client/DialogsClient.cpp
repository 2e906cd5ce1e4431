#include "gui/dialogs/client/DialogsClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

QString DialogsClient::LoadedBoardTemplate() const
{
    kyv::com::Bstr board;
    Check(Need(&EngineInterfaces::board).GetBoardTemplate(&board));
    return FromEngineText(board);
}

} // namespace gui
