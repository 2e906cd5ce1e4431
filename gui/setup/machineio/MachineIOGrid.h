#pragma once
// A live I/O grid: one line per row from row 0, no header row, the name in
// column 0 and the state in column 1 ("Active" on red, "Inactive" on
// white). A refresh rewrites only the cells whose value changed and keeps
// the grid's selected cell.

#include "gui/runtime/controls/grid/FlexGrid.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace gui
{

class MachineIOGrid
{
public:
    explicit MachineIOGrid(FlexGrid& grid) : grid_(grid) {}

    // One row per name; the values shown are forgotten.
    void InsertMachineNames(const QStringList& names);
    // Shows every value (row i from value i), rows past the names excepted.
    void InsertMachineValues(const std::vector<std::int32_t>& values);
    // Shows the values that differ from those shown; the selection stays.
    void Refresh(const std::vector<std::int32_t>& values);

private:
    void ShowValue(int row, std::int32_t value);

    FlexGrid& grid_;
    std::vector<std::int32_t> shown_;
};

} // namespace gui
