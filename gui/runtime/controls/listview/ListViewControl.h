#pragma once
// The list view of the windows: one ListModel shown either as a report
// (columns under headers) or as icons, small icons or a list, with one
// selected row. A press on a row raises MouseDown, selects the row and
// raises ItemClick with the button that is down; the release raises
// MouseUp. A click on a column header raises ColumnClick with the column
// counted from 1.

#include "gui/runtime/controls/ControlEvent.h"
#include "gui/runtime/controls/listview/ListModel.h"

#include <QStackedWidget>

class QAbstractItemView;
class QListView;
class QTreeView;

namespace gui
{

class ListViewControl : public QStackedWidget
{
public:
    enum class View
    {
        Icon = 0,
        SmallIcon = 1,
        List = 2,
        Report = 3,
    };

    explicit ListViewControl(const char* designName, QWidget* parent = nullptr);
    ~ListViewControl() override;

    ListModel& ListItems() { return items_; }
    const ListModel& ListItems() const { return items_; }

    View CurrentView() const { return view_; }
    void SetView(View view);

    ListItem* SelectedItem() const;
    // Selects a row (null: none) without raising ItemClick.
    void SetSelectedItem(ListItem* item);
    bool IsSelected(const ListItem& item) const { return SelectedItem() == &item; }
    void EnsureVisible(const ListItem& item);

    // A column's width in pixels (1-based column); -1 sizes it to its
    // contents, -2 to its contents and header. Ignored outside the report
    // view and for a column the list does not have.
    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;

    // Long texts wrap under their icons in the icon views. Labels are never
    // edited by the user's click (the manual mode of label editing).
    bool LabelWrap() const;
    void SetLabelWrap(bool wrap);

    // The extended style bits; 0x20 selects whole rows in the report view.
    int ExtendedStyle() const { return extendedStyle_; }
    void SetExtendedStyle(int style);

    using MouseHandler = std::function<void(int button, int shift, int x, int y)>;
    void OnMouseDown(MouseHandler handler) { mouseDown_.Connect(std::move(handler)); }
    void OnMouseUp(MouseHandler handler) { mouseUp_.Connect(std::move(handler)); }
    void OnItemClick(std::function<void(ListItem&, int button)> handler)
    {
        itemClick_.Connect(std::move(handler));
    }
    void OnDblClick(std::function<void()> handler) { dblClick_.Connect(std::move(handler)); }
    // The user set or cleared an item's check mark (SetCheckboxes on the list).
    void OnItemCheck(std::function<void(ListItem&)> handler)
    {
        itemCheck_.Connect(std::move(handler));
    }
    void OnColumnClick(std::function<void(int column)> handler)
    {
        columnClick_.Connect(std::move(handler));
    }
    // The key code and shift state; a code set to 0 keeps the key from the list.
    void OnKeyDown(std::function<void(int& keyCode, int& shift)> handler)
    {
        keyDown_.Connect(std::move(handler));
    }

    // The view now shown (for the screen and for tests that click it).
    QAbstractItemView* ShownView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListModel items_;
    QTreeView* report_;
    QListView* icons_;
    View view_ = View::Icon;
    int extendedStyle_ = 0;
    ControlEvent<int, int, int, int> mouseDown_;
    ControlEvent<int, int, int, int> mouseUp_;
    ControlEvent<ListItem&, int> itemClick_;
    ControlEvent<> dblClick_;
    ControlEvent<ListItem&> itemCheck_;
    ControlEvent<int> columnClick_;
    ControlEvent<int&, int&> keyDown_;
};

} // namespace gui
