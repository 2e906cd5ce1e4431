/*
 * Fetches the panel results and board name from the board interface object, which is looked up
 * afresh on each call; without one the answer is an empty string.
 */
#include "engine/program/results/BoardObjectForResults.h"

#include "engine/cominterfaces/board/CIBoard.h"
#include "engine/frame/control/Control.h"

namespace
{

CIBoard* BoardObject()
{
    CControl* control = TheControl();
    // The cast also gives null for an object of another type.
    return control != nullptr
               ? dynamic_cast<CIBoard*>(control->GetInterface(CIBoard::Operations::kPlace))
               : nullptr;
}

} // namespace

std::string BoardObjectForResults::PanelResults()
{
    std::string text;
    if (CIBoard* board = BoardObject())
        board->GetPanelResults(&text);
    return text;
}

std::string BoardObjectForResults::BoardName()
{
    std::string text;
    if (CIBoard* board = BoardObject())
        board->GetBoardTemplate(&text);
    return text;
}
