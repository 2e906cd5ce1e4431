#pragma once
// The flex grid of the windows: a table view over a FlexGridModel without
// headers of its own (the heading is row 0 of the cells), with the current
// cell (Row, Col), the cell under the mouse at the last press (MouseRow,
// MouseCol), a Click event after each press and a KeyDown event.

#include "gui/runtime/controls/ControlEvent.h"
#include "gui/runtime/controls/grid/FlexGridModel.h"

#include <QTableView>

namespace gui
{

class FlexGrid : public QTableView
{
public:
    explicit FlexGrid(const char* designName, QWidget* parent = nullptr);

    FlexGridModel& Cells() { return cells_; }
    const FlexGridModel& Cells() const { return cells_; }

    int Row() const { return currentIndex().isValid() ? currentIndex().row() : 0; }
    int Col() const { return currentIndex().isValid() ? currentIndex().column() : 0; }
    void SetRowCol(int row, int col);
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    // Twips.
    int RowHeight(int row) const;

    void OnClick(std::function<void()> handler) { click_.Connect(std::move(handler)); }
    void OnKeyDown(std::function<void(int& keyCode, int& shift)> handler)
    {
        keyDown_.Connect(std::move(handler));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyWidths();

    FlexGridModel cells_;
    int mouseRow_ = 0;
    int mouseCol_ = 0;
    ControlEvent<> click_;
    ControlEvent<int&, int&> keyDown_;
};

} // namespace gui
