/*
 * Shows captions and values with an in-place editor and raises the control's events around each
 * edit. A press, a double click or a typed key leads to BeginEdit, which asks BeforeEdit and has
 * the delegate create and fill the editor. EndEdit has the delegate hand the text to Finish, which
 * stores it and raises AfterEdit and Change; the delegate's close signal then clears the edit
 * state. The list and its delegate share editing_, committing_ and editor_, which tell each step
 * whether an edit is open or already ending.
 */
#include "gui/runtime/controls/propertylist/PropertyList.h"

#include "gui/runtime/controls/InputCodes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace gui
{

// The in-place editors: a line of text for a free-entry row, the choices
// for a drop-down row. Keys typed into them go through the list's key
// events first.
class PropertyEditors final : public QStyledItemDelegate
{
public:
    explicit PropertyEditors(PropertyList& list) : QStyledItemDelegate(&list), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        const PropertyRow* row = list_.rows_.RowOf(index);
        // Without an editor editor_ stays null, which BeginEdit takes as an edit that did not
        // open.
        if (!row || !row->IsEditable())
            return nullptr;
        QWidget* editor = nullptr;
        if (row->Kind() == RowKind::DropDown)
        {
            auto* choices = new QComboBox(parent);
            for (const PropertyChoice& choice : row->Choices())
                choices->addItem(choice.caption);
            editor = choices;
        }
        else
            editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("PropertyEditor"));
        // Recorded while the view's edit call is still running, so BeginEdit finds the editor when
        // that call returns and the key filter can recognise it.
        list_.editor_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const PropertyRow* row = list_.rows_.RowOf(index);
        if (!row)
            return;
        // A value that is not among the choices gives index -1, and the box opens with nothing
        // chosen.
        if (auto* choices = qobject_cast<QComboBox*>(editor))
            choices->setCurrentIndex(choices->findText(row->ValueText()));
        else if (auto* text = qobject_cast<QLineEdit*>(editor))
            text->setText(seed_.isEmpty() ? row->ValueText() : seed_);
    }

    // The text goes to Finish rather than into the model passed in, so that AfterEdit can still
    // refuse it.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        if (const auto* choices = qobject_cast<QComboBox*>(editor))
            list_.Finish(choices->currentText());
        else if (const auto* text = qobject_cast<QLineEdit*>(editor))
            list_.Finish(text->text());
    }

    void Seed(const QString& typed) { seed_ = typed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched == list_.editor_)
        {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            int charCode = 0;
            if (!list_.FilterKey(key, charCode))
                return true;
            // Enter and Escape end the edit here and now.
            if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
                key.key() == Qt::Key_Escape)
            {
                list_.EndEdit(key.key() != Qt::Key_Escape);
                return true;
            }
            // Asks again for the key's own character to see whether a KeyPress handler replaced
            // it. If a (97) became A (65), 65 is inserted and the key is swallowed, or both
            // letters would appear. A replacement below 0x20 is not inserted, and the original key
            // goes on to the editor.
            const int typed = KeyOf(key).charCode;
            if (charCode != typed && charCode >= 0x20)
            {
                // The handler typed another character in its place.
                if (auto* text = qobject_cast<QLineEdit*>(list_.editor_.data()))
                    text->insert(QString(QChar(charCode)));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    PropertyList& list_;
    QString seed_;
};

PropertyList::PropertyList(const char* designName, QWidget* parent)
    : QTreeView(parent), rows_(this), editors_(new PropertyEditors(*this))
{
    setObjectName(QString::fromLatin1(designName));
    setModel(&rows_);
    setItemDelegate(editors_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // With no triggers Qt opens no editor by itself, so keys and clicks have to pass through
    // BeginEdit and its BeforeEdit event.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This also catches an editor that Qt closes on its own, for example when it loses the focus;
    // without it editing_ would stay set.
    connect(editors_, &QAbstractItemDelegate::closeEditor, this, [this] { EditorClosed(); });
    // Hidden and spanned rows are state of the view, not of the model, so they are worked out
    // again when the set or order of rows changes.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&rows_, signal, this, [this] { ShowRows(); });
    connect(&rows_, &QAbstractItemModel::rowsMoved, this, [this] { ShowRows(); });
    connect(&rows_, &QAbstractItemModel::modelReset, this, [this] { ShowRows(); });
}

PropertyList::~PropertyList() = default;

void PropertyList::SetValue(PropertyRow& row, const QVariant& value)
{
    rows_.StoreValue(row, value);
    // Finish raises the one Change itself, after comparing the final text with the old one.
    if (&row == committing_)
        return; // part of the edit that is ending
    // An open line editor must follow the new value, or its commit would write the earlier text
    // back.
    if (&row == editing_)
        if (auto* text = qobject_cast<QLineEdit*>(editor_.data()))
            text->setText(row.ValueText());
    change_.RaiseFromCode(row);
}

void PropertyList::SetOpened(PropertyRow& row, bool opened)
{
    rows_.SetOpened(row, opened);
    if (row.IsHeading())
        ShowRows();
}

PropertyRow* PropertyList::Current() const
{
    return rows_.RowOf(currentIndex());
}

void PropertyList::SetCurrent(PropertyRow* row)
{
    // While AfterEdit runs, committing_ is set and the edit is already ending, so it is not ended
    // a second time. Choosing the row under edit leaves its editor open.
    if (editing_ && !committing_ && editing_ != row)
        EndEdit(true);
    if (!row)
    {
        clearSelection();
        setCurrentIndex({});
        return;
    }
    const QModelIndex at = rows_.IndexOf(*row, 0);
    setCurrentIndex(at);
    scrollTo(at);
}

int PropertyList::TopPosition() const
{
    // A point just inside the top left corner falls on the first row in view; Qt's row 0 is
    // position 1.
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() + 1 : 0;
}

void PropertyList::SetTopPosition(int position)
{
    if (const PropertyRow* row = rows_.At(position))
        scrollTo(rows_.IndexOf(*row, 0), QAbstractItemView::PositionAtTop);
}

bool PropertyList::BeginEdit(PropertyRow& row, const QString& typed)
{
    if (!row.IsEditable())
        return false;
    if (editing_)
        EndEdit(true);
    // Made current before BeforeEdit, so the handler finds the row in Current.
    setCurrentIndex(rows_.IndexOf(row, 0));
    bool cancel = false;
    beforeEdit_.RaiseFromUser(*this, "BeforeEdit", row, cancel);
    if (cancel)
        return false;
    editing_ = &row;
    editors_->Seed(typed);
    // Column 1 holds the value and is the one column the model marks as editable.
    edit(rows_.IndexOf(row, 1));
    // Cleared at once, so that a later fill of an editor takes the row's value and not this
    // character.
    editors_->Seed({});
    if (!editor_)
    {
        editing_ = nullptr;
        return false;
    }
    // A typed first character goes on from its end; otherwise the whole
    // value is selected, so typing replaces it.
    if (auto* text = qobject_cast<QLineEdit*>(editor_.data()); text && !typed.isEmpty())
        text->deselect();
    editor_->setFocus();
    return true;
}

void PropertyList::EndEdit(bool commit)
{
    // committing_ blocks a handler of AfterEdit from committing the same edit again.
    if (!editor_ || committing_)
        return;
    QWidget* editor = editor_;
    // The view answers commitData by calling setModelData, so Finish has run before the editor is
    // closed below.
    if (commit)
        emit editors_->commitData(editor);
    emit editors_->closeEditor(editor, commit ? QAbstractItemDelegate::NoHint
                                              : QAbstractItemDelegate::RevertModelCache);
}

void PropertyList::Finish(const QString& text)
{
    if (!editing_ || committing_)
        return;
    PropertyRow& row = *editing_;
    // The old value is kept as it was, so a cancel restores its type too; the text is kept to tell
    // whether anything visible changed.
    const QVariant old = row.Value();
    const QString oldText = row.ValueText();
    // Stored before AfterEdit so the handler reads the new value from the row; a cancel undoes it
    // and raises no Change.
    rows_.StoreValue(row, text);
    committing_ = &row;
    bool cancel = false;
    afterEdit_.RaiseFromUser(*this, "AfterEdit", row, cancel);
    committing_ = nullptr;
    if (cancel)
    {
        rows_.StoreValue(row, old);
        return;
    }
    // Texts are compared, not values: a Bool shown as True and committed unchanged is now stored
    // as the text True, yet raises no Change.
    if (row.ValueText() != oldText)
        change_.RaiseFromUser(*this, "Change", row);
}

void PropertyList::EditorClosed()
{
    editing_ = nullptr;
    editor_ = nullptr;
}

bool PropertyList::FilterKey(const QKeyEvent& event, int& charCode)
{
    VbKey key = KeyOf(event);
    if (key.keyCode != 0)
    {
        keyDown_.RaiseFromUser(*this, "KeyDown", key.keyCode, key.shift);
        if (key.keyCode == 0)
            return false;
    }
    // Taken from the key as it was read, so a KeyDown handler that writes another code does not
    // alter the character.
    charCode = key.charCode;
    if (charCode != 0)
    {
        keyPress_.RaiseFromUser(*this, "KeyPress", charCode);
        if (charCode == 0)
            return false;
    }
    return true;
}

void PropertyList::keyPressEvent(QKeyEvent* event)
{
    if (editing_)
    {
        // A key the editor passed on: its events were raised on the way in.
        QTreeView::keyPressEvent(event);
        return;
    }
    int charCode = 0;
    if (!FilterKey(*event, charCode))
        return;
    PropertyRow* row = Current();
    // Codes from 0x20 on, except 0x7F, count as text; control codes such as 13 for Enter go on to
    // the tests below.
    if (charCode >= 0x20 && charCode != 0x7F)
    {
        // A character starts the text of a free-entry row; the list itself
        // does nothing with characters.
        if (row && row->Kind() == RowKind::FreeEntry)
            BeginEdit(*row, QString(QChar(charCode)));
        return;
    }
    if (charCode == 13 && row && row->IsEditable())
    {
        BeginEdit(*row);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void PropertyList::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    PropertyRow* row = rows_.RowOf(index);
    if (!row)
    {
        QTreeView::mousePressEvent(event);
        return;
    }
    // Read before the row is made current; afterwards the test would hold for every press, and the
    // first click on a value would open its editor.
    const bool wasCurrent = Current() == row;
    if (editing_ && editing_ != row)
        EndEdit(true);
    setCurrentIndex(rows_.IndexOf(*row, 0));
    setFocus();
    // The target state is fixed before Click is raised: a closed heading ends up open even if the
    // handler has opened it already.
    const bool openHeading = !row->Opened();
    click_.RaiseFromUser(*this, "Click", *row);
    if (row->IsHeading())
        SetOpened(*row, openHeading);
    else if (wasCurrent && index.column() == 1 && !editing_)
        BeginEdit(*row);
}

void PropertyList::mouseDoubleClickEvent(QMouseEvent* event)
{
    PropertyRow* row = rows_.RowOf(indexAt(event->position().toPoint()));
    // The first press of the double click may already have opened the editor, which must not be
    // restarted.
    if (row && row->IsEditable() && !editing_)
        BeginEdit(*row);
}

// Goes from top to bottom, carrying the open state of the last heading to the rows below it; rows
// above the first heading stay visible. With a closed heading at 0 and an open one at 3, rows 1
// and 2 are hidden and row 4 is shown.
void PropertyList::ShowRows()
{
    bool shown = true;
    for (int r = 0; r < rows_.Count(); ++r)
    {
        const PropertyRow& row = *rows_.At(r + 1);
        if (row.IsHeading())
        {
            shown = row.Opened();
            setRowHidden(r, {}, false);
            // A heading has its caption across both columns; other rows need the span taken off
            // again, since a move can put them where a heading stood.
            setFirstColumnSpanned(r, {}, true);
            continue;
        }
        setFirstColumnSpanned(r, {}, false);
        setRowHidden(r, {}, !shown);
    }
}

} // namespace gui
