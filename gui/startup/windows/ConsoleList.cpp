/*
 * A read-only list view that owns its line model and takes new lines through the ConsoleLineList
 * interface.
 */
#include "gui/startup/windows/ConsoleList.h"

namespace gui
{

ConsoleList::ConsoleList(QWidget* parent) : QListView(parent)
{
    setModel(&lines_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets Qt measure one row for all, which keeps long lists quick.
    setUniformItemSizes(true);
}

int ConsoleList::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void ConsoleList::setCurrentRow(int row)
{
    setCurrentIndex(lines_.index(row));
}

void ConsoleList::AppendLine(const QString& line)
{
    lines_.Append(line);
}

} // namespace gui
