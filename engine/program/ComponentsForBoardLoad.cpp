/*
 * Passes load_pad_table()'s result on unchanged, as an optional that holds a value.
 */
#include "engine/program/ComponentsForBoardLoad.h"

#include "engine/components/pads/PadTable.h"

std::optional<int> ComponentsForBoardLoad::LoadPadTable()
{
    return load_pad_table();
}
