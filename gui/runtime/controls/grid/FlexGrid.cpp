/*
 * Shows a FlexGridModel as a table and turns presses and keys into the grid's events. Column
 * widths are kept in the model in twips, and its signals bring them to the view through
 * ApplyWidths. A press is handled by the table before its event is raised, a key after it.
 */
#include "gui/runtime/controls/grid/FlexGrid.h"

#include "gui/runtime/controls/InputCodes.h"
#include "gui/runtime/forms/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace gui
{

FlexGrid::FlexGrid(const char* designName, QWidget* parent) : QTableView(parent), cells_(this)
{
    setObjectName(QString::fromLatin1(designName));
    setModel(&cells_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(&cells_, &QAbstractItemModel::headerDataChanged, this, [this] { ApplyWidths(); });
    // SetCols resets the model, so the widths are applied again here too.
    connect(&cells_, &QAbstractItemModel::modelReset, this, [this] { ApplyWidths(); });
    ApplyWidths();
}

void FlexGrid::SetRowCol(int row, int col)
{
    setCurrentIndex(cells_.index(row, col));
}

int FlexGrid::RowHeight(int row) const
{
    return PixelsToTwips(rowHeight(row));
}

void FlexGrid::ApplyWidths()
{
    for (int col = 0; col < cells_.Cols(); ++col)
    {
        const int twips = cells_.ColWidth(col);
        setColumnWidth(col,
                       twips < 0 ? horizontalHeader()->defaultSectionSize() : TwipsToPixels(twips));
    }
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // rowAt gives -1 below the last row; that becomes row 0.
    mouseRow_ = std::max(0, rowAt(at.y()));
    mouseCol_ = std::max(0, columnAt(at.x()));
    QTableView::mousePressEvent(event);
    // Raised last, so a handler reads Row and Col as the press has left them.
    click_.RaiseFromUser(*this, "Click");
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    VbKey key = KeyOf(*event);
    if (key.keyCode != 0)
    {
        // The handler gets the code by reference; setting it to 0 keeps the key from the table.
        keyDown_.RaiseFromUser(*this, "KeyDown", key.keyCode, key.shift);
        if (key.keyCode == 0)
            return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace gui
