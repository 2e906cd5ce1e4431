/*
 * Keeps the grid as a vector of rows, each cols_ cells wide, with widths_ and alignments_ holding
 * one entry per column. Changes go through the setters, which check their arguments, alter the
 * vectors and tell the view by the matching Qt signal. SetFormatString and the row methods build
 * on the same storage, and data works out what a cell looks like from its own values, its column
 * and whether its row is a heading.
 */
#include "gui/runtime/controls/grid/FlexGridModel.h"

#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/text/Conversions.h"

#include <QBrush>

#include <algorithm>

namespace gui
{

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Two rows of two columns at the start: one heading row, as fixedRows_ is 1, and one empty
    // data row.
    cells_.assign(2, std::vector<Cell>(static_cast<std::size_t>(cols_)));
    widths_.assign(static_cast<std::size_t>(cols_), -1);
    alignments_.assign(static_cast<std::size_t>(cols_), Alignment::General);
}

void FlexGridModel::SetRows(int rows)
{
    if (rows < 0 || rows < fixedRows_)
        Raise(kErrInvalidCall);
    if (rows == Rows())
        return;
    if (rows > Rows())
    {
        // The announced range is inclusive: growing from 2 to 5 rows announces rows 2 to 4. It
        // must be announced before cells_ changes size, because Rows() reads that size.
        beginInsertRows({}, Rows(), rows - 1);
        cells_.resize(static_cast<std::size_t>(rows),
                      std::vector<Cell>(static_cast<std::size_t>(cols_)));
        endInsertRows();
        return;
    }
    beginRemoveRows({}, rows, Rows() - 1);
    cells_.resize(static_cast<std::size_t>(rows));
    endRemoveRows();
}

void FlexGridModel::SetCols(int cols)
{
    if (cols < 0)
        Raise(kErrInvalidCall);
    // A reset covers both growing and shrinking, and makes the view drop its current cell. Texts
    // and colours in the columns that remain are kept, and new columns start blank with the
    // default width and General alignment.
    beginResetModel();
    cols_ = cols;
    for (auto& row : cells_)
        row.resize(static_cast<std::size_t>(cols));
    widths_.resize(static_cast<std::size_t>(cols), -1);
    alignments_.resize(static_cast<std::size_t>(cols), Alignment::General);
    endResetModel();
}

void FlexGridModel::SetFixedRows(int rows)
{
    if (rows < 0 || rows > Rows())
        Raise(kErrInvalidCall);
    fixedRows_ = rows;
    // The heading background in data depends on fixedRows_, so cells must be drawn again although
    // none was altered. The test keeps index from being asked for row or column -1.
    if (Rows() > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(Rows() - 1, cols_ - 1));
}

const FlexGridModel::Cell& FlexGridModel::At(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= cols_)
        Raise(kErrSubscript);
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

FlexGridModel::Cell& FlexGridModel::At(int row, int col)
{
    // Shares the bounds check of the const overload. The cast only takes off the const added on
    // this line, as the object itself is not const here.
    return const_cast<Cell&>(static_cast<const FlexGridModel&>(*this).At(row, col));
}

QString FlexGridModel::TextMatrix(int row, int col) const
{
    return At(row, col).text;
}

void FlexGridModel::SetTextMatrix(int row, int col, const QString& text)
{
    At(row, col).text = text;
    CellChanged(row, col);
}

std::optional<std::uint32_t> FlexGridModel::CellBackColour(int row, int col) const
{
    return At(row, col).back;
}

void FlexGridModel::SetCellBackColour(int row, int col, std::uint32_t colour)
{
    At(row, col).back = colour;
    CellChanged(row, col);
}

void FlexGridModel::SetCellForeColour(int row, int col, std::uint32_t colour)
{
    At(row, col).fore = colour;
    CellChanged(row, col);
}

int FlexGridModel::ColWidth(int col) const
{
    if (col < 0 || col >= cols_)
        Raise(kErrSubscript);
    return widths_[static_cast<std::size_t>(col)];
}

void FlexGridModel::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= cols_)
        Raise(kErrSubscript);
    widths_[static_cast<std::size_t>(col)] = twips;
    // No cell changes with a width; FlexGrid listens for this signal to resize its columns.
    emit headerDataChanged(Qt::Horizontal, col, col);
}

FlexGridModel::Alignment FlexGridModel::ColAlignment(int col) const
{
    if (col < 0 || col >= cols_)
        Raise(kErrSubscript);
    return alignments_[static_cast<std::size_t>(col)];
}

void FlexGridModel::SetColAlignment(int col, Alignment alignment)
{
    if (col < 0 || col >= cols_)
        Raise(kErrSubscript);
    alignments_[static_cast<std::size_t>(col)] = alignment;
    if (Rows() > 0)
        emit dataChanged(index(0, col), index(Rows() - 1, col), {Qt::TextAlignmentRole});
}

void FlexGridModel::SetFormatString(const QString& format)
{
    const QStringList parts = format.split(u'|');
    // The parts decide the column count, empty ones included: "A|B|" makes three columns, the last
    // without a heading. This must come before the loop, which indexes parts by column.
    SetCols(static_cast<int>(parts.size()));
    // The headings are written to row 0, so there must be one.
    if (Rows() == 0)
        SetRows(1);
    for (int col = 0; col < cols_; ++col)
    {
        QString heading = parts[col];
        Alignment alignment = Alignment::General;
        if (heading.startsWith(u'<'))
            alignment = Alignment::Left;
        else if (heading.startsWith(u'^'))
            alignment = Alignment::Centre;
        else if (heading.startsWith(u'>'))
            alignment = Alignment::Right;
        // Only one leading mark is taken off: "^Dev Type" becomes "Dev Type", centred, while "<<A"
        // keeps "<A". A part without a mark puts its column back to General.
        if (alignment != Alignment::General)
            heading.remove(0, 1);
        SetColAlignment(col, alignment);
        SetTextMatrix(0, col, heading);
    }
}

void FlexGridModel::AddItem(const QString& cells, std::optional<int> row)
{
    // An index equal to Rows() also appends; a smaller one pushes the rows from there down by one.
    const int at = row.value_or(Rows());
    if (at < 0 || at > Rows())
        Raise(kErrSubscript);
    std::vector<Cell> added(static_cast<std::size_t>(cols_));
    const QStringList texts = cells.split(u'\t');
    // The shorter side sets the limit: with three columns, two texts leave the last cell blank,
    // and a fourth text is dropped.
    for (int col = 0; col < cols_ && col < texts.size(); ++col)
        added[static_cast<std::size_t>(col)].text = texts[col];
    beginInsertRows({}, at, at);
    cells_.insert(cells_.begin() + at, std::move(added));
    endInsertRows();
}

void FlexGridModel::RemoveItem(int row)
{
    if (row < 0 || row >= Rows())
        Raise(kErrSubscript);
    beginRemoveRows({}, row, row);
    cells_.erase(cells_.begin() + row);
    endRemoveRows();
}

void FlexGridModel::Clear()
{
    // Heading texts go too, while colours, widths, alignments and the row count stay.
    for (auto& row : cells_)
        for (Cell& cell : row)
            cell.text.clear();
    if (Rows() > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(Rows() - 1, cols_ - 1));
}

void FlexGridModel::Sort(int col, bool ascending)
{
    if (col < 0 || col >= cols_)
        Raise(kErrSubscript);
    if (Rows() <= fixedRows_)
        return;
    // Each row's key is read once; the rows are then ordered through a
    // permutation and moved once, so a sort of many rows costs comparisons
    // of parsed keys rather than parsing and moving whole rows each time.
    struct Key
    {
        std::optional<double> number;
        // Points into cells_, so the rows may not be moved until the sorting of the keys is done.
        const QString* text;
        std::size_t row;
    };
    const auto first = static_cast<std::size_t>(fixedRows_);
    std::vector<Key> keys;
    keys.reserve(cells_.size() - first);
    for (std::size_t row = first; row < cells_.size(); ++row)
    {
        const QString& text = cells_[row][static_cast<std::size_t>(col)].text;
        keys.push_back({NumberFromText(text), &text, row});
    }
    // Numbers before texts; numbers by value, texts without regard to case.
    auto before = [](const Key& a, const Key& b)
    {
        if (a.number && b.number)
            return *a.number < *b.number;
        // Exactly one of the two is a number here, and it goes first: ascending gives 2, 10, abc.
        if (a.number || b.number)
            return a.number.has_value();
        return a.text->compare(*b.text, Qt::CaseInsensitive) < 0;
    };
    if (ascending)
        std::stable_sort(keys.begin(), keys.end(), before);
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [&before](const Key& a, const Key& b) { return before(b, a); });
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::vector<Cell>> sorted;
    sorted.reserve(cells_.size());
    // Heading rows go over first and so keep their places; the keys hold only the rows after them.
    for (std::size_t row = 0; row < first; ++row)
        sorted.push_back(std::move(cells_[row]));
    for (const Key& key : keys)
        sorted.push_back(std::move(cells_[key.row]));
    cells_ = std::move(sorted);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    // Qt also asks for the children of a cell; a table cell has none.
    return parent.isValid() ? 0 : Rows();
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    // At raises an error outside the grid, so an index that no longer fits is answered with
    // nothing before it gets there.
    if (!index.isValid() || index.row() >= Rows() || index.column() >= cols_)
        return {};
    const Cell& cell = At(index.row(), index.column());
    switch (role)
    {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::BackgroundRole:
        // A cell's own colour wins over the heading colour.
        if (cell.back)
            return QBrush(FromVbColour(*cell.back));
        if (index.row() < fixedRows_)
            return QBrush(FromVbColour(kButtonFace));
        return {};
    case Qt::ForegroundRole:
        return cell.fore ? QVariant(QBrush(FromVbColour(*cell.fore))) : QVariant();
    case Qt::TextAlignmentRole:
    {
        Alignment alignment = alignments_[static_cast<std::size_t>(index.column())];
        // General is settled for each cell, so one column can hold numbers to the right and texts
        // to the left.
        if (alignment == Alignment::General)
            alignment = IsNumeric(cell.text) ? Alignment::Right : Alignment::Left;
        const Qt::Alignment horizontal = alignment == Alignment::Left     ? Qt::AlignLeft
                                         : alignment == Alignment::Centre ? Qt::AlignHCenter
                                                                          : Qt::AlignRight;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

void FlexGridModel::CellChanged(int row, int col)
{
    const QModelIndex at = index(row, col);
    // No roles are named, so the view takes them all as changed; under General a new text can also
    // change the cell's alignment.
    emit dataChanged(at, at);
}

} // namespace gui
