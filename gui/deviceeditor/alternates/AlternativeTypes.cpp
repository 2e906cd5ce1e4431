/*
 * Moves the alternatives of a primary type between the engine's table and a grid, where row 0 is
 * the header and the cells hold marks. Load turns each engine mode into marks, ToggleCell and
 * Append edit the grid alone, and Save turns the marks back into modes. Remove is the exception:
 * it changes the grid and the engine together. The functions keep no state of their own, so the
 * grid carries the edits until Save.
 */
#include "gui/deviceeditor/alternates/AlternativeTypes.h"

#include "gui/deviceeditor/client/DeviceTypesClient.h"
#include "gui/runtime/controls/grid/FlexGridModel.h"
#include "gui/startup/client/StartupClient.h"

#include <array>

namespace gui::AlternativeTypes
{

namespace
{

const QString kMark = QStringLiteral("x");

// The marks of modes 0..7, as the engine numbers AlternativeModes.
constexpr std::array<Marks, 8> kModes = {{
    {false, false, false}, // Missing
    {false, true, false},  // Missing_Polarity
    {true, false, false},  // Missing_offset
    {false, false, true},  // Missing_Skew
    {true, true, false},   // Missing_Polarity_offset
    {false, true, true},   // Missing_Polarity_Skew
    {true, false, true},   // Missing_offset_Skew
    {true, true, true},    // All
}};

bool Same(const Marks& a, const Marks& b)
{
    return a.offset == b.offset && a.polarity == b.polarity && a.skew == b.skew;
}

bool HasNoAlternatives(const QString& primary)
{
    return primary.isEmpty() || primary == QLatin1String("n0000");
}

} // namespace

int ModeOf(const Marks& marks)
{
    // The position in the table is the mode: offset and skew without polarity match entry 6. The
    // eight entries cover every combination of the three marks, so the search finds one.
    for (std::size_t mode = 0; mode < kModes.size(); ++mode)
        if (Same(kModes[mode], marks))
            return static_cast<int>(mode);
    return 0;
}

Marks MarksOf(int mode)
{
    if (mode < 0 || mode >= static_cast<int>(kModes.size()))
        return {};
    return kModes[static_cast<std::size_t>(mode)];
}

void Load(FlexGridModel& grid, const QString& primary)
{
    // The engine's table must be loaded before SecondaryTypes is asked, and the old rows go before
    // new ones are added.
    StartupClient().LoadAlternativeTypes();
    const auto alternatives = DeviceTypesClient().SecondaryTypes(primary);
    grid.SetRows(1);
    // Tabs separate the cells, so this fills the name in column 0 and the "missing" mark in column
    // 1.
    for (const DeviceTypesClient::Alternative& alternative : alternatives)
        grid.AddItem(alternative.name + QLatin1Char('\t') + kMark);
    for (std::size_t i = 0; i < alternatives.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        const Marks marks = MarksOf(alternatives[i].mode);
        grid.SetTextMatrix(row, kOffColumn, marks.offset ? kMark : QString());
        grid.SetTextMatrix(row, kPolColumn, marks.polarity ? kMark : QString());
        grid.SetTextMatrix(row, kSkewColumn, marks.skew ? kMark : QString());
    }
}

void Save(const FlexGridModel& grid, const QString& primary)
{
    if (HasNoAlternatives(primary))
        return;
    const DeviceTypesClient engine;
    // The old entry is deleted first, so rows taken out of the grid do not survive. With only the
    // header row left, the primary is not inserted again, and the table is still saved without it.
    engine.DeletePrimaryAlternativeType(primary);
    if (grid.Rows() > 1)
    {
        engine.InsertPrimaryAlternativeType(primary);
        for (int row = 1; row < grid.Rows(); ++row)
        {
            // Any text counts as a set mark, since Append takes its mark text from the caller.
            const Marks marks{!grid.TextMatrix(row, kOffColumn).isEmpty(),
                              !grid.TextMatrix(row, kPolColumn).isEmpty(),
                              !grid.TextMatrix(row, kSkewColumn).isEmpty()};
            engine.InsertAlternativeType(primary, grid.TextMatrix(row, 0), ModeOf(marks));
        }
    }
    StartupClient().SaveAlternativeTypes();
}

void ToggleCell(FlexGridModel& grid, int row, int col)
{
    // Columns 0 and 1 hold the name and the "missing" mark, which are not toggled.
    if (row <= 0 || col <= 1 || row >= grid.Rows() || col >= grid.Cols())
        return;
    grid.SetTextMatrix(row, col, grid.TextMatrix(row, col) == kMark ? QString() : kMark);
}

bool Append(FlexGridModel& grid, const QString& name, const QString& mark)
{
    // Rows counts the header too: with four alternatives it is 5, which is above 4, so a fifth is
    // refused.
    if (grid.Rows() > kMaxAlternatives)
        return false;
    QString cells = name;
    for (int col = 1; col <= kSkewColumn; ++col)
        cells += QLatin1Char('\t') + mark;
    grid.AddItem(cells);
    return true;
}

QString Remove(FlexGridModel& grid, int row, const QString& primary)
{
    if (row <= 0 || row >= grid.Rows())
        return QString();
    const QString name = grid.TextMatrix(row, 0);
    if (grid.Rows() == 2)
        grid.SetRows(1);
    else
        grid.RemoveItem(row);
    // The name comes first here, while InsertAlternativeType takes the primary first. The table is
    // not saved at this point; Save does that.
    DeviceTypesClient().DeleteAlternativeType(name, primary);
    return name;
}

} // namespace gui::AlternativeTypes
