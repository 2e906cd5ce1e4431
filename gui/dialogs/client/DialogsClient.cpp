/*
 * Passes two questions to the engine: the board query's result goes through Check, while the point
 * query relies on zeros set beforehand.
 */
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

QPoint DialogsClient::RealPoint(int x, int y) const
{
    std::int32_t realX = 0;
    std::int32_t realY = 0;
    (void)Need(&EngineInterfaces::database).GetRealPoint(x, y, &realX, &realY);
    return {realX, realY};
}

} // namespace gui
