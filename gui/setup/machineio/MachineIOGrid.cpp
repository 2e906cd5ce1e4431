/*
 * Fills a two-column grid with names and on/off states and keeps it up to date. InsertMachineNames
 * sizes the grid and must come first, as values without a row are not drawn; InsertMachineValues
 * then draws every line and Refresh the changed ones. The remembered values in shown_ decide what
 * counts as changed.
 */
#include "gui/setup/machineio/MachineIOGrid.h"

#include "gui/runtime/forms/Twips.h"

namespace gui
{

namespace
{

constexpr std::uint32_t kRed = 0x0000FF; // RGB 255, 0, 0 as the grid stores colours
constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace

MachineIOGrid::Look MachineIOGrid::MachineLook()
{
    return {QStringLiteral("Active"), QStringLiteral("Inactive"), {5, 8}, {7, 8}};
}

void MachineIOGrid::InsertMachineNames(const QStringList& names)
{
    FlexGridModel& cells = grid_.Cells();
    cells.SetFixedRows(0);
    cells.SetRows(0);
    cells.SetCols(2);
    const int width = PixelsToTwips(grid_.width());
    // Multiplies before dividing, since 5 / 8 alone is 0 in integers. With the machine look a grid
    // 2880 twips wide gets 1800 for the names and 2520 - 20 = 2500 for the states.
    cells.SetColWidth(0, width * look_.nameWidth.numerator / look_.nameWidth.denominator);
    cells.SetColWidth(1, width * look_.stateWidth.numerator / look_.stateWidth.denominator - 20);
    cells.SetRows(static_cast<int>(names.size()));
    for (int row = 0; row < names.size(); ++row)
        cells.SetTextMatrix(row, 0, names[row]);
    // Refresh takes a line it has no value for as 0, so InsertMachineValues has to follow to draw
    // the inactive lines.
    shown_.clear();
}

void MachineIOGrid::InsertMachineValues(const std::vector<std::int32_t>& values)
{
    shown_.assign(values.size(), 0);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        ShowValue(static_cast<int>(i), values[i]);
        shown_[i] = values[i];
    }
}

void MachineIOGrid::Refresh(const std::vector<std::int32_t>& values)
{
    if (values.size() > shown_.size())
        shown_.resize(values.size(), 0);
    // Lines beyond a shorter reading keep what they show.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != shown_[i])
        {
            ShowValue(static_cast<int>(i), values[i]);
            shown_[i] = values[i];
        }
}

bool MachineIOGrid::ShowChange(int row, std::int32_t value)
{
    if (row < 0 || row >= grid_.Cells().Rows())
        return false;
    grid_.SetRowCol(row, 1);
    ShowValue(row, value);
    if (static_cast<std::size_t>(row) < shown_.size())
        shown_[static_cast<std::size_t>(row)] = value;
    return true;
}

void MachineIOGrid::ShowValue(int row, std::int32_t value)
{
    FlexGridModel& cells = grid_.Cells();
    // The engine's arrays may be longer than the names: such lines have no
    // row to show them in.
    if (row >= cells.Rows())
        return;
    // Exactly 1 is active; any other value, 2 or -1 included, shows as inactive.
    cells.SetTextMatrix(row, 1, value == 1 ? look_.activeText : look_.inactiveText);
    cells.SetCellBackColour(row, 1, value == 1 ? kRed : kWhite);
}

} // namespace gui
