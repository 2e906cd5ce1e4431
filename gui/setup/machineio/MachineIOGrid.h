#pragma once
// A live I/O grid: one line per row from row 0, no header row, the name in
// column 0 and the state in column 1 (the active text on red, the inactive
// one on white). A refresh rewrites only the cells whose value changed and
// keeps the grid's selected cell. The machine I/O page and the digital I/O
// page share it, each with its own texts and column widths.

#include "gui/runtime/controls/grid/FlexGrid.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace gui
{

class MachineIOGrid
{
public:
    // A part of the grid's width.
    struct Fraction
    {
        int numerator;
        int denominator;
    };
    // How the grid shows its lines.
    struct Look
    {
        QString activeText;
        QString inactiveText;
        Fraction nameWidth;
        // Less 20 twips.
        Fraction stateWidth;
    };
    // The machine I/O page's: "Active" and "Inactive", five eighths and
    // seven eighths (together wider than the grid).
    static Look MachineLook();

    explicit MachineIOGrid(FlexGrid& grid, Look look = MachineLook())
        : grid_(grid), look_(std::move(look))
    {
    }

    // One row per name; the values shown are forgotten.
    void InsertMachineNames(const QStringList& names);
    // Shows every value (row i from value i), rows past the names excepted.
    void InsertMachineValues(const std::vector<std::int32_t>& values);
    // Shows the values that differ from those shown; the selection stays.
    void Refresh(const std::vector<std::int32_t>& values);
    // Shows one line's new value and leaves the grid's selection on its
    // state cell; false, and nothing changes, for a row the grid does not
    // have.
    bool ShowChange(int row, std::int32_t value);

private:
    void ShowValue(int row, std::int32_t value);

    FlexGrid& grid_;
    Look look_;
    std::vector<std::int32_t> shown_;
};

} // namespace gui
