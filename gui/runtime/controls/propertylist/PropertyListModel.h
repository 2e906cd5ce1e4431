#pragma once
// The rows of a property list, as the window code addresses them: by key
// (unique in the list when given, compared exactly) and by list position,
// counted from 1 over every row, headings included, whether or not a
// closed heading hides the row. A row belongs to the nearest heading above
// it; a closed heading hides its rows on the screen only. The choices of a
// drop-down row are entries of its drop-down, not rows: they have no
// position.
//
// Row kinds: a heading, a free-entry row (typed text), a drop-down row (one
// of its choices), a read-only text row. Each row has a caption, a name, a
// value, a number the window keeps (data), a tool tip, a text colour, an
// opened state and a picture (an index into the list's image list; -1
// none).
//
// It is the Qt item model the list shows (column 0 the caption, 1 the
// value); the control (PropertyList) edits it and raises the events.

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gui
{

class ImageList;
class PropertyListModel;

enum class RowKind
{
    Heading,
    FreeEntry,
    DropDown,
    ReadOnlyText,
};

struct PropertyChoice
{
    QString caption;
    int picture = -1;
};

class PropertyRow
{
public:
    const QString& Key() const { return key_; }
    const QString& Caption() const { return caption_; }
    const QString& Name() const { return name_; }
    RowKind Kind() const { return kind_; }
    int Picture() const { return picture_; }
    const QVariant& Value() const { return value_; }
    // The value as the window code reads it as text ("True"/"False" for a
    // Boolean, the plain number text for a number).
    QString ValueText() const;
    std::int64_t Data() const { return data_; }
    const QString& ToolTip() const { return toolTip_; }
    std::optional<std::uint32_t> TextColour() const { return textColour_; }
    bool Opened() const { return opened_; }
    const std::vector<PropertyChoice>& Choices() const { return choices_; }
    bool IsHeading() const { return kind_ == RowKind::Heading; }
    bool IsEditable() const { return kind_ == RowKind::FreeEntry || kind_ == RowKind::DropDown; }
    // 1-based list position.
    int Position() const { return row_ + 1; }

private:
    friend class PropertyListModel;

    QString key_;
    QString caption_;
    QString name_;
    RowKind kind_ = RowKind::FreeEntry;
    int picture_ = -1;
    QVariant value_;
    std::int64_t data_ = 0;
    QString toolTip_;
    std::optional<std::uint32_t> textColour_;
    bool opened_ = false;
    std::vector<PropertyChoice> choices_;
    int row_ = 0;
};

class PropertyListModel : public QAbstractTableModel
{
public:
    explicit PropertyListModel(QObject* parent = nullptr);
    ~PropertyListModel() override;

    // A new last row; a key the list holds already raises error 35602 and
    // adds nothing.
    PropertyRow& Add(const QString& key, const QString& caption, RowKind kind, int picture = -1);
    // A choice of a drop-down row; error 5 for another kind of row.
    void AddChoice(PropertyRow& row, const QString& caption, int picture = -1);

    int Count() const { return static_cast<int>(rows_.size()); }
    // By key or position; error 35601 when there is none.
    PropertyRow& Item(const QString& key) const;
    PropertyRow& Item(int position) const;
    PropertyRow* Find(const QString& key) const;
    PropertyRow* At(int position) const;

    // Moves a row to the end of a heading's rows (just before the next
    // heading, or last).
    void PutUnder(PropertyRow& row, const PropertyRow& heading);
    // Moves a row so that it stands at a position (1..Count; error 35601
    // outside).
    void Move(PropertyRow& row, int position);
    void Clear();

    // The heading a row belongs to; null for a heading and for rows above
    // the first heading.
    const PropertyRow* HeadingOf(const PropertyRow& row) const;
    // False for a row under a closed heading.
    bool IsShown(const PropertyRow& row) const;

    void SetCaption(PropertyRow& row, const QString& caption);
    void SetName(PropertyRow& row, const QString& name) { row.name_ = name; }
    void SetData(PropertyRow& row, std::int64_t data) { row.data_ = data; }
    void SetToolTip(PropertyRow& row, const QString& toolTip);
    void SetTextColour(PropertyRow& row, std::optional<std::uint32_t> colour);
    void SetPicture(PropertyRow& row, int picture);
    void SetOpened(PropertyRow& row, bool opened);
    // The value alone; the control raises the events.
    void StoreValue(PropertyRow& row, const QVariant& value);

    void SetImageList(const ImageList* images) { images_ = images; }
    const ImageList* Images() const { return images_; }

    QModelIndex IndexOf(const PropertyRow& row, int column = 0) const;
    PropertyRow* RowOf(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void Renumber(int from, int to);
    void RowChanged(const PropertyRow& row);

    std::vector<std::unique_ptr<PropertyRow>> rows_;
    QHash<QString, PropertyRow*> byKey_;
    const ImageList* images_ = nullptr;
};

} // namespace gui
