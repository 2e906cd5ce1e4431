#pragma once
// The property-list control of the windows: a list of PropertyListModel
// rows with an in-place editor for the value of a free-entry row (a line of
// text) or a drop-down row (its choices).
//
// Events, in the order they come:
//   Click(row)              a press on a row (it becomes the current row)
//   KeyDown(code, shift)    every key, on the list or inside the editor; a
//                           code set to 0 keeps the key from the list
//   KeyPress(char)          every typed character, on the list or inside the
//                           editor; 0 discards it, another code replaces it
//   BeforeEdit(row, cancel) before the editor opens; cancel keeps it closed
//   AfterEdit(row, cancel)  when an edit ends with the new value in place;
//                           cancel puts the old value back
//   Change(row)             the value changed: after an accepted edit, and
//                           whenever code sets a value (also while a window
//                           fills the list)
// An edit starts with a click on the value of the current row, a double
// click, or a character typed on a free-entry row (which starts the text).
// Escape not discarded by KeyPress closes the editor and keeps the old
// value. A value set by code inside AfterEdit is part of that edit: the one
// Change after it carries the final value.

#include "gui/runtime/controls/ControlEvent.h"
#include "gui/runtime/controls/propertylist/PropertyListModel.h"

#include <QPointer>
#include <QTreeView>

namespace gui
{

class PropertyEditors;

class PropertyList : public QTreeView
{
public:
    explicit PropertyList(const char* designName, QWidget* parent = nullptr);
    ~PropertyList() override;

    PropertyListModel& Rows() { return rows_; }
    const PropertyListModel& Rows() const { return rows_; }

    // Sets a row's value and raises Change.
    void SetValue(PropertyRow& row, const QVariant& value);
    // Opens or closes a heading (its rows show or hide).
    void SetOpened(PropertyRow& row, bool opened);

    // The current (selected) row; null when there is none.
    PropertyRow* Current() const;
    // Makes a row current (an open edit ends first, as if the user had
    // clicked there) and scrolls it into view; null: none.
    void SetCurrent(PropertyRow* row);
    // The position of the first row in view; 0 for an empty list.
    int TopPosition() const;
    void SetTopPosition(int position);

    // Starts an edit of a row as the user does (BeforeEdit first); false
    // when the row takes no edit or BeforeEdit cancelled it.
    bool BeginEdit(PropertyRow& row, const QString& typed = {});
    bool IsEditing() const { return editing_ != nullptr; }
    // The open editor (for the screen and for tests that type into it).
    QWidget* Editor() const { return editor_; }
    // Ends an open edit: with commit, as Enter does; without, as Escape.
    void EndEdit(bool commit);

    void OnClick(std::function<void(PropertyRow&)> handler) { click_.Connect(std::move(handler)); }
    void OnKeyDown(std::function<void(int& keyCode, int& shift)> handler)
    {
        keyDown_.Connect(std::move(handler));
    }
    void OnKeyPress(std::function<void(int& charCode)> handler)
    {
        keyPress_.Connect(std::move(handler));
    }
    void OnBeforeEdit(std::function<void(PropertyRow&, bool& cancel)> handler)
    {
        beforeEdit_.Connect(std::move(handler));
    }
    void OnAfterEdit(std::function<void(PropertyRow&, bool& cancel)> handler)
    {
        afterEdit_.Connect(std::move(handler));
    }
    void OnChange(std::function<void(PropertyRow&)> handler)
    {
        change_.Connect(std::move(handler));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class PropertyEditors;

    // KeyDown then KeyPress for a key; false when the list keeps the key.
    // charCode receives the character to type (0: none).
    bool FilterKey(const QKeyEvent& event, int& charCode);
    void Finish(const QString& text);
    void EditorClosed();
    void ShowRows();

    PropertyListModel rows_;
    PropertyEditors* editors_;
    PropertyRow* editing_ = nullptr;
    PropertyRow* committing_ = nullptr;
    QPointer<QWidget> editor_;
    ControlEvent<PropertyRow&> click_;
    ControlEvent<int&, int&> keyDown_;
    ControlEvent<int&> keyPress_;
    ControlEvent<PropertyRow&, bool&> beforeEdit_;
    ControlEvent<PropertyRow&, bool&> afterEdit_;
    ControlEvent<PropertyRow&> change_;
};

} // namespace gui
