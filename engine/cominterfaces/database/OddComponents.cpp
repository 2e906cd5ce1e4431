// Teaching odd components: rulers placed on the displayed component, then
// kept with the new type in the odd-parts file; the parameters and rulers of
// a taught type read and changed.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/legacy/cad/OddParts.h"
#include "engine/cominterfaces/database/oldercode/ScopedRequestContext.h"
#include "engine/machineio/legacy/OddRulers.h"

using kyv::cominterfaces::ScopedRequestContext;

namespace
{

// Offsets are kept on a 100 micron grid; rulers point one of four ways.
constexpr int kOffsetGrid = 100;

bool OnGrid(int offset)
{
    return offset % kOffsetGrid == 0;
}

bool QuarterTurn(int angle)
{
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

kyv::cad::OddPartType* OddType(const std::string& name)
{
    const int index = find_odd_part(name, 1);
    kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    return index < 0 || index >= table.typeCount ? nullptr
                                                 : &table.types[static_cast<std::size_t>(index)];
}

kyv::cad::OddRuler* Ruler(int index)
{
    kyv::cad::OddPartsTable& table = kyv::cad::odd_parts_table();
    if (table.loadNeeded)
        load_odd_parts();
    return index < 0 || index >= table.rulerCount ? nullptr
                                                  : &table.rulers[static_cast<std::size_t>(index)];
}

} // namespace

int CIDatabase::CreateOddComponent(const std::string& /*name*/, const std::string& OddComponentName)
{
    // The older code asks for the new type's name: the call answers it.
    const ScopedRequestContext context(0, OddComponentName);
    odd_type_start();
    return 0;
}

int CIDatabase::AddBoxForOddComponent(int x, int y, int* ori)
{
    if (odd_ruler_add(x, y, 0, 0) == 0)
        *ori = odd_rulers().back().angle;
    return 0;
}

int CIDatabase::StopAddingBoxesForOddComponent()
{
    // The taught rulers stay as they are until committed; only the display
    // of the adding ends.
    odd_rulers_draw(0, 0, static_cast<int>(odd_rulers().size()), 0);
    return 0;
}

int CIDatabase::DisplayOddComponentBoxes()
{
    odd_rulers_draw(0, 0, static_cast<int>(odd_rulers().size()), 0);
    return 0;
}

int CIDatabase::DelteteOddComponentBox()
{
    odd_ruler_delete();
    return 0;
}

int CIDatabase::GetOddComponentParams(const std::string& OddAlgName, int* Start, int* NoRulers,
                                      int* x_offset, int* y_offset, int* ori)
{
    const kyv::cad::OddPartType* type = OddType(OddAlgName);
    if (type == nullptr)
        return 0;
    *Start = type->firstRuler;
    *NoRulers = type->rulerEnd - type->firstRuler;
    *x_offset = type->xOffset;
    *y_offset = type->yOffset;
    *ori = type->angle;
    return 0;
}

int CIDatabase::SetOddComponentParams(const std::string& OddAlgName, int x_offset, int y_offset,
                                      int ori)
{
    kyv::cad::OddPartType* type = OddType(OddAlgName);
    if (type == nullptr || !OnGrid(x_offset) || !OnGrid(y_offset) || !QuarterTurn(ori))
        return 0;
    type->xOffset = x_offset;
    type->yOffset = y_offset;
    type->angle = ori;
    kyv::cad::odd_parts_table().changed = true;
    return 0;
}

int CIDatabase::GetOddComponentRuler(int index, std::string* pbstrName, int* x, int* y, int* x_size,
                                     int* y_size, int* ori)
{
    const kyv::cad::OddRuler* ruler = Ruler(index);
    if (ruler == nullptr)
        return 0;
    *pbstrName = ruler->name;
    *x = ruler->x;
    *y = ruler->y;
    *x_size = ruler->dx;
    *y_size = ruler->dy;
    *ori = ruler->angle;
    return 0;
}

int CIDatabase::SetOddComponentRuler(int index, int x, int y, int x_size, int y_size, int ori)
{
    kyv::cad::OddRuler* ruler = Ruler(index);
    if (ruler == nullptr || !OnGrid(x) || !OnGrid(y) || x_size <= 0 || y_size <= 0 ||
        !QuarterTurn(ori))
        return 0;
    *ruler = {x, y, x_size, y_size, ori, ruler->name};
    kyv::cad::odd_parts_table().changed = true;
    return 0;
}

int CIDatabase::CommitOddComponentChanges()
{
    // A newly taught type is created with its rulers and saved; otherwise
    // the changed parameters and rulers are saved.
    if (!odd_rulers().empty())
        odd_type_save(0);
    else
        save_odd_parts();
    return 0;
}
