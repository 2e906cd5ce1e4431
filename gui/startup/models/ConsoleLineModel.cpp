/*
 * Backs a list view with a string list: an append announces one new row, while a copy from another
 * model resets the whole view.
 */
#include "gui/startup/models/ConsoleLineModel.h"

#include <algorithm>

namespace gui
{

ConsoleLineModel::ConsoleLineModel(QObject* parent) : QAbstractListModel(parent) {}

int ConsoleLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant ConsoleLineModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return lines_.at(index.row());
}

void ConsoleLineModel::Append(const QString& line)
{
    // The count before the append is the new row's index: with 3 lines, row 3 is announced.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    lines_.append(line);
    endInsertRows();
}

QString ConsoleLineModel::Line(int row) const
{
    return row >= 0 && row < rowCount() ? lines_.at(row) : QString();
}

int ConsoleLineModel::CopyFirstLines(const ConsoleLineModel& source, int count)
{
    if (source.lines_.isEmpty())
        return 0;
    // A negative count is taken as 0 and clears the lines; one beyond the source copies all of it.
    const QStringList first = source.lines_.mid(0, std::max(count, 0));
    beginResetModel();
    lines_ = first;
    endResetModel();
    return static_cast<int>(lines_.size());
}

} // namespace gui
