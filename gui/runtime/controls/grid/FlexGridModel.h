#pragma once
// The cells of a flex grid, as the window code addresses them: rows and
// columns counted from 0, the first FixedRows rows a heading (row 0 when
// there is one), every cell a text with its own background and text
// colours, column widths in twips and column alignments. Rows are added as
// one text with the cells separated by tabs; the data rows sort by a column
// with the grid's own comparison (cells that read as numbers compare as
// numbers, others as text), the heading rows staying in place.
//
// It is the Qt item model the grid shows.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace gui
{

class FlexGridModel : public QAbstractTableModel
{
public:
    enum class Alignment
    {
        Left,
        Centre,
        Right,
        General, // text to the left, numbers to the right
    };

    explicit FlexGridModel(QObject* parent = nullptr);

    int Rows() const { return static_cast<int>(cells_.size()); }
    int Cols() const { return cols_; }
    // Error 5 (invalid call) for a negative count or fewer rows than the
    // heading takes.
    void SetRows(int rows);
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);

    // Error 9 (subscript) outside the grid.
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // Colours as the window code gives them (0x00BBGGRR); nothing: the grid's.
    std::optional<std::uint32_t> CellBackColour(int row, int col) const;
    void SetCellBackColour(int row, int col, std::uint32_t colour);
    void SetCellForeColour(int row, int col, std::uint32_t colour);

    // Twips; -1 the grid's default.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    Alignment ColAlignment(int col) const;
    void SetColAlignment(int col, Alignment alignment);
    // "^Dev Type|<Name|>Size": one column per part, its heading text in row
    // 0, "<" left, "^" centre, ">" right; sets the column count.
    void SetFormatString(const QString& format);

    // A new row from tab-separated cells, last or at a row index.
    void AddItem(const QString& cells, std::optional<int> row = std::nullopt);
    void RemoveItem(int row);
    // Empties every cell's text.
    void Clear();
    void Sort(int col, bool ascending);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Cell
    {
        QString text;
        std::optional<std::uint32_t> back;
        std::optional<std::uint32_t> fore;
    };

    const Cell& At(int row, int col) const;
    Cell& At(int row, int col);
    void CellChanged(int row, int col);

    std::vector<std::vector<Cell>> cells_;
    int cols_ = 2;
    int fixedRows_ = 1;
    std::vector<int> widths_;
    std::vector<Alignment> alignments_;
};

} // namespace gui
