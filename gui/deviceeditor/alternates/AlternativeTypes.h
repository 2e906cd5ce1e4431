#pragma once
// The alternatives grid of the device editor as a model: one header row,
// then one row per alternative type of the edited (primary) type: its name,
// the "missing" mark every alternative has, and the offset, polarity and
// skew marks that make up its mode. Loading and saving go through the
// engine's alternative-types table; at most four alternatives per primary.

#include <QString>

namespace gui
{

class FlexGridModel;

namespace AlternativeTypes
{

inline constexpr int kMaxAlternatives = 4;
// The columns of the marks.
inline constexpr int kOffColumn = 2;
inline constexpr int kPolColumn = 3;
inline constexpr int kSkewColumn = 4;

struct Marks
{
    bool offset = false;
    bool polarity = false;
    bool skew = false;
};
// The engine's AlternativeModes value of a set of marks, and back; a mode
// outside 0..7 marks nothing.
int ModeOf(const Marks& marks);
Marks MarksOf(int mode);

// The grid becomes the header row and the alternatives of the primary as
// the engine holds them, in its order.
void Load(FlexGridModel& grid, const QString& primary);
// The engine's entry of the primary replaced by the grid's rows, in order,
// and the table saved; nothing for "n0000" or an empty primary.
void Save(const FlexGridModel& grid, const QString& primary);
// Toggles the mark of a cell of an alternative's offset, polarity or skew
// column; any other cell stays as it is.
void ToggleCell(FlexGridModel& grid, int row, int col);
// Appends an alternative with every mark set (mode 7); false, adding
// nothing, when the grid holds the most alternatives already.
bool Append(FlexGridModel& grid, const QString& name, const QString& mark);
// Removes an alternative's row (the last one leaves the header row alone)
// and its place in the engine's entry; its name, or empty for row 0.
QString Remove(FlexGridModel& grid, int row, const QString& primary);

} // namespace AlternativeTypes

} // namespace gui
