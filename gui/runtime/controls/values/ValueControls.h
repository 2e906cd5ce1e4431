#pragma once
// The value controls of the windows with the one event the window code
// hangs on each of them ("value set": the Click of a check box, an option or
// a list, the Change of a text box). Setting the value from code raises that
// event as the user's action does, in the cases the window runtime raised
// it:
//
//   check box   Value changes                     (same value: no event)
//   option      Value set to true, also when it was already true
//   combo box   ListIndex set, also to the entry already chosen
//   text box    Text changes                      (same text: no event)
//
// A window that must not react while it fills its controls guards its own
// handler with a flag, as it did before.

#include "gui/runtime/controls/ControlEvent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace gui
{

class CheckBox : public QCheckBox
{
public:
    // 0 unchecked, 1 checked, 2 grey.
    enum Value
    {
        Unchecked = 0,
        Checked = 1,
        Grey = 2,
    };

    explicit CheckBox(const char* designName, QWidget* parent = nullptr);
    int Value() const;
    void SetValue(int value);
    void OnValueSet(std::function<void()> handler) { valueSet_.Connect(std::move(handler)); }

private:
    ControlEvent<> valueSet_;
};

// Options with the same parent form one group: choosing one clears the others.
class OptionButton : public QRadioButton
{
public:
    explicit OptionButton(const char* designName, QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void SetValue(bool value);
    void OnValueSet(std::function<void()> handler) { valueSet_.Connect(std::move(handler)); }

private:
    ControlEvent<> valueSet_;
};

class ComboBox : public QComboBox
{
public:
    explicit ComboBox(const char* designName, QWidget* parent = nullptr);
    // The chosen entry, counted from 0; -1 when none is.
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int index);
    void AddItem(const QString& text) { addItem(text); }
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    QString Text() const { return currentText(); }
    void OnValueSet(std::function<void()> handler) { valueSet_.Connect(std::move(handler)); }

private:
    ControlEvent<> valueSet_;
};

class TextBox : public QLineEdit
{
public:
    explicit TextBox(const char* designName, QWidget* parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString& text);
    void OnValueSet(std::function<void()> handler) { valueSet_.Connect(std::move(handler)); }

private:
    ControlEvent<> valueSet_;
};

} // namespace gui
