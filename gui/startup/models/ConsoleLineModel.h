#pragma once
// The lines of a console list: the engine's messages in arrival order, one
// row each (the display text of the row). A window's console list shows
// one such model; moving the console between windows copies the first lines
// of one model into another.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

namespace gui
{

class ConsoleLineModel final : public QAbstractListModel
{
public:
    explicit ConsoleLineModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void Append(const QString& line);
    // Row `row` from 0; an empty text outside the rows.
    QString Line(int row) const;
    // Replaces the lines by the first `count` of the source's, when the
    // source has any (an empty source leaves the lines as they are); the
    // number of lines copied.
    int CopyFirstLines(const ConsoleLineModel& source, int count);

private:
    QStringList lines_;
};

} // namespace gui
