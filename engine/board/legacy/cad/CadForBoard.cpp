#include "engine/board/legacy/cad/CadForBoard.h"

#include "engine/board/legacy/cad/BoardPartNames.h"
#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/legacy/cad/OddParts.h"

std::optional<std::string> CadForBoard::MakePartKey(const std::string& name,
                                                    const std::string& viewFile)
{
    return make_board_part_name(name, viewFile);
}

std::optional<int> CadForBoard::DeleteOddType(const std::string& type)
{
    return delete_odd_part(type);
}

std::optional<int> CadForBoard::FindOddType(const std::string& type)
{
    return find_odd_part(type, 1);
}

std::optional<int> CadForBoard::UpdateCadRemakeFile()
{
    return ::UpdateCadRemakeFile();
}
