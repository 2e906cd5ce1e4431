#pragma once
// A window's console list (lbConsoleOutput): a list view of its own lines,
// to which the engine's console lines go while its token is current.

#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/startup/models/ConsoleLineModel.h"

#include <QListView>

namespace gui
{

class ConsoleList final : public QListView, public ConsoleLineList
{
public:
    explicit ConsoleList(QWidget* parent = nullptr);

    ConsoleLineModel& Lines() { return lines_; }
    const ConsoleLineModel& Lines() const { return lines_; }
    int count() const { return lines_.rowCount(); }
    QString Line(int row) const { return lines_.Line(row); }
    // The selected row, -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);

    void AppendLine(const QString& line) override;

private:
    ConsoleLineModel lines_;
};

} // namespace gui
