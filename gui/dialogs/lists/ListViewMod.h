#pragma once
// List-view helpers over the runtime's ListViewControl: extended style bits,
// column widths, and sorting the rows by one column as text, as numbers or
// as dates, the last two by a comparison over values read once per sort.

#include <cstdint>

namespace gui
{
class ListViewControl;
}

namespace gui::ListViewMod
{

// Sort kinds of LVSortC.
inline constexpr int kSortByDate = 0;
inline constexpr int kSortByNumber = 1;
inline constexpr int kSortByText = 3;

// set: the bits are added; otherwise they are toggled. True when the style
// before the change was not 0.
bool LVSetStyleEx(ListViewControl& list, int styleBits, bool set);
// Column from 1; only in the report view and for a column the list has.
void LVSetColWidth(ListViewControl& list, int column, int width);
void LVSetAllColWidths(ListViewControl& list, int width);
// Column from 0; order 0 ascending, 1 descending. Text sorts are left to the
// list; dates and numbers are read once per row (a cell that is empty is 0,
// a date that does not read takes the last date read, a number that does
// not read is 0); any other kind leaves the rows as they are. Returns 0.
int LVSortC(ListViewControl& list, int column, int sortKind, int sortOrder);
// The comparison of two rows by their application values during a sort:
// -1, 0 or 1, reversed for order 1.
int LVCompare(std::int64_t first, std::int64_t second, int sortOrder);

} // namespace gui::ListViewMod
