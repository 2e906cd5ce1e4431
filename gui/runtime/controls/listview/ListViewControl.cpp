/*
 * Shows one ListModel through two stacked Qt views, a tree for the report and a list view for the
 * other three modes, and turns Qt input into the control's own events. Both views share the model
 * and one selection model, so a change of view keeps the selected row. Mouse and key input comes
 * in through an event filter on the views and their viewports, ahead of Qt's own handling; check
 * marks come by a callback from the model and header clicks by a signal.
 */
#include "gui/runtime/controls/listview/ListViewControl.h"

#include "gui/runtime/controls/InputCodes.h"
#include "gui/runtime/forms/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QTreeView>

namespace gui
{

ListViewControl::ListViewControl(const char* designName, QWidget* parent)
    : QStackedWidget(parent), items_(this), report_(new QTreeView(this)),
      icons_(new QListView(this))
{
    setObjectName(QString::fromLatin1(designName));
    report_->setModel(&items_);
    // One selection for both views.
    auto* selection = new QItemSelectionModel(&items_, this);
    // Must follow setModel, which gives a view a selection model of its own and would replace the
    // shared one.
    report_->setSelectionModel(selection);
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setSelectionBehavior(QAbstractItemView::SelectRows);
    icons_->setModel(&items_);
    icons_->setSelectionModel(selection);
    for (QAbstractItemView* shown :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)})
    {
        shown->setSelectionMode(QAbstractItemView::SingleSelection);
        shown->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Qt sends mouse events to the viewport and key events to the view itself, so the filter
        // has to sit on both.
        shown->viewport()->installEventFilter(this);
        shown->installEventFilter(this);
        addWidget(shown);
    }
    items_.OnUserCheck([this](ListItem& item)
                       { itemCheck_.RaiseFromUser(*this, "ItemCheck", item); });
    report_->header()->setSectionsClickable(true);
    // Qt counts sections from 0 and the handlers count columns from 1: a click on section 0 is
    // told as column 1.
    connect(report_->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { columnClick_.RaiseFromUser(*this, "ColumnClick", section + 1); });
    // The stack starts on the first page added, the report, so this call brings the page and the
    // model's picture size in line with view_.
    SetView(View::Icon);
}

ListViewControl::~ListViewControl() = default;

void ListViewControl::SetView(View view)
{
    view_ = view;
    items_.ShowLargeIcons(view == View::Icon);
    if (view == View::Report)
    {
        setCurrentWidget(report_);
        return;
    }
    // SmallIcon and List share Qt's ListMode and differ in flow: List fills downward and wraps
    // into the next column, the icon modes fill rows from left to right.
    icons_->setViewMode(view == View::Icon ? QListView::IconMode : QListView::ListMode);
    icons_->setFlow(view == View::List ? QListView::TopToBottom : QListView::LeftToRight);
    icons_->setWrapping(true);
    icons_->setResizeMode(QListView::Adjust);
    setCurrentWidget(icons_);
}

ListItem* ListViewControl::SelectedItem() const
{
    // The icon views select the first cell of a row, the report the row.
    const QModelIndexList cells = report_->selectionModel()->selectedIndexes();
    // Single selection keeps the selected cells within one row, so the first of them is enough to
    // name it.
    return cells.isEmpty() ? nullptr : items_.ItemOf(cells.front());
}

void ListViewControl::SetSelectedItem(ListItem* item)
{
    QItemSelectionModel* selection = report_->selectionModel();
    if (!item)
    {
        selection->clear();
        return;
    }
    // Rows takes in the whole row even when the extended style lets the report select single
    // cells.
    selection->setCurrentIndex(items_.IndexOf(*item),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListViewControl::EnsureVisible(const ListItem& item)
{
    ShownView()->scrollTo(items_.IndexOf(item));
}

bool ListViewControl::LabelWrap() const
{
    return icons_->wordWrap();
}

void ListViewControl::SetLabelWrap(bool wrap)
{
    icons_->setWordWrap(wrap);
}

void ListViewControl::SetExtendedStyle(int style)
{
    constexpr int kFullRowSelect = 0x20;
    extendedStyle_ = style;
    // Other bits are stored but change nothing here: 0x21 selects whole rows, 0x01 single cells.
    report_->setSelectionBehavior((style & kFullRowSelect) != 0 ? QAbstractItemView::SelectRows
                                                                : QAbstractItemView::SelectItems);
}

void ListViewControl::SetColumnWidth(int column, int width)
{
    if (view_ != View::Report || column < 1 || column > items_.ColumnCount())
        return;
    const int section = column - 1;
    // A negative width other than -1 and -2 matches no branch and leaves the column as it is.
    if (width == -1)
        report_->resizeColumnToContents(section);
    else if (width == -2)
    {
        report_->resizeColumnToContents(section);
        // The larger of the width just set and the header's own hint wins: 40 and 65 give 65.
        report_->setColumnWidth(section, std::max(report_->columnWidth(section),
                                                  report_->header()->sectionSizeHint(section)));
    }
    else if (width >= 0)
        report_->setColumnWidth(section, width);
}

int ListViewControl::ColumnWidth(int column) const
{
    // Asks the report whichever view is shown, so a width can be read, though not set, in the icon
    // views.
    return column < 1 ? 0 : report_->columnWidth(column - 1);
}

QAbstractItemView* ListViewControl::ShownView() const
{
    return view_ == View::Report ? static_cast<QAbstractItemView*>(report_) : icons_;
}

bool ListViewControl::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* shown = ShownView();
    if (watched == shown->viewport())
    {
        if (event->type() == QEvent::MouseButtonPress)
        {
            const auto* press = static_cast<QMouseEvent*>(event);
            const int button = VbButton(press->button());
            const QPoint at = press->position().toPoint();
            // Raised before the row is looked up, so ItemClick goes to the row that stands under
            // the pointer after the handler has run.
            mouseDown_.RaiseFromUser(*this, "MouseDown", button, VbShift(press->modifiers()),
                                     PixelsToTwips(at.x()), PixelsToTwips(at.y()));
            if (ListItem* item = items_.ItemOf(shown->indexAt(at)))
            {
                // Selected here because Qt's own press handling comes after this filter; an
                // ItemClick handler already finds the row in SelectedItem.
                SetSelectedItem(item);
                itemClick_.RaiseFromUser(*this, "ItemClick", *item, button);
            }
        }
        else if (event->type() == QEvent::MouseButtonRelease)
        {
            const auto* release = static_cast<QMouseEvent*>(event);
            const QPoint at = release->position().toPoint();
            mouseUp_.RaiseFromUser(*this, "MouseUp", VbButton(release->button()),
                                   VbShift(release->modifiers()), PixelsToTwips(at.x()),
                                   PixelsToTwips(at.y()));
        }
        else if (event->type() == QEvent::MouseButtonDblClick)
            dblClick_.RaiseFromUser(*this, "DblClick");
    }
    else if (watched == shown && event->type() == QEvent::KeyPress)
    {
        // A copy the handler can write to. A code of 0 at the start means there is nothing to
        // raise; 0 afterwards stops the event here. Another code has no effect, as the view still
        // gets the original event.
        VbKey key = KeyOf(*static_cast<QKeyEvent*>(event));
        if (key.keyCode != 0)
        {
            keyDown_.RaiseFromUser(*this, "KeyDown", key.keyCode, key.shift);
            if (key.keyCode == 0)
                return true; // the handler kept the key
        }
    }
    return QStackedWidget::eventFilter(watched, event);
}

} // namespace gui
