/*
 * Forwards the operator's board edits to the older edit routines and the table move to CIStage,
 * keeping no state.
 */
#include "engine/program/BoardEditsForOperator.h"

#include "engine/cominterfaces/stage/CIStage.h"

#include "engine/inspection/legacy/boardedits/OmitList.h"
#include "engine/inspection/legacy/boardedits/TypeAndTurnEdits.h"

namespace
{

constexpr int kTurn90 = 1;

} // namespace

void BoardEditsForOperator::OmitDeviceInAllPanels(int index, const std::string& comment)
{
    omit_device_in_all_panels(index, comment, 1);
}

void BoardEditsForOperator::ChangeComponentType(int index, int mode)
{
    // Only mode 1 asks for the turn; any other mode passes 0, not its own number.
    rotate_polarity(index, mode == kTurn90 ? 1 : 0);
}

bool BoardEditsForOperator::MoveStageToImagePoint(int x, int y)
{
    return CIStage::MoveStageToImagePoint(x, y);
}
