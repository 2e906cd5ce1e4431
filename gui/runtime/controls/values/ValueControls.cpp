/*
 * Gives each value control one event for a value set by the user or by code. User actions come in
 * through a Qt signal; the setters block the control's own signals, change it, and raise the event
 * only after the blocker is gone, so the handler runs with signals working.
 */
#include "gui/runtime/controls/values/ValueControls.h"

#include "gui/runtime/errors/RuntimeError.h"

#include <QSignalBlocker>

namespace gui
{

CheckBox::CheckBox(const char* designName, QWidget* parent) : QCheckBox(parent)
{
    setObjectName(QString::fromLatin1(designName));
    // A click moves between unchecked and checked; grey is set by code only.
    connect(this, &QCheckBox::clicked, this, [this] { valueSet_.RaiseFromUser(*this, "Click"); });
}

int CheckBox::Value() const
{
    switch (checkState())
    {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Grey;
    default:
        return Unchecked;
    }
}

void CheckBox::SetValue(int value)
{
    if (value < Unchecked || value > Grey)
        Raise(kErrInvalidCall);
    if (value == Value())
        return;
    {
        const QSignalBlocker quiet(this);
        if (value == Grey)
            setTristate(true);
        setCheckState(value == Checked ? Qt::Checked
                      : value == Grey  ? Qt::PartiallyChecked
                                       : Qt::Unchecked);
        // Grey needs tristate on; a plain value turns it off, so that clicks then move between
        // unchecked and checked alone.
        if (value != Grey)
            setTristate(false);
    }
    valueSet_.RaiseFromCode();
}

OptionButton::OptionButton(const char* designName, QWidget* parent) : QRadioButton(parent)
{
    setObjectName(QString::fromLatin1(designName));
    connect(this, &QRadioButton::clicked, this,
            [this] { valueSet_.RaiseFromUser(*this, "Click"); });
}

void OptionButton::SetValue(bool value)
{
    {
        const QSignalBlocker quiet(this);
        // Clearing raises no event and can leave the group with no choice at all.
        if (!value)
        {
            // An exclusive group never unchecks its chosen button by itself.
            setAutoExclusive(false);
            setChecked(false);
            setAutoExclusive(true);
            return;
        }
        setChecked(true);
    }
    valueSet_.RaiseFromCode();
}

ComboBox::ComboBox(const char* designName, QWidget* parent) : QComboBox(parent)
{
    setObjectName(QString::fromLatin1(designName));
    connect(this, &QComboBox::activated, this,
            [this](int) { valueSet_.RaiseFromUser(*this, "Click"); });
}

void ComboBox::SetListIndex(int index)
{
    // With three entries, -1 to 2 are accepted; -1 clears the choice and still raises the event.
    if (index < -1 || index >= count())
        Raise(kErrInvalidCall);
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    valueSet_.RaiseFromCode();
}

TextBox::TextBox(const char* designName, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QString::fromLatin1(designName));
    // textEdited leaves out text set from code, which SetText reports itself.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString&) { valueSet_.RaiseFromUser(*this, "Change"); });
}

void TextBox::SetText(const QString& text)
{
    // Returning early also keeps a handler that writes the same text back from setting itself off
    // again.
    if (text == this->text())
        return;
    {
        const QSignalBlocker quiet(this);
        setText(text);
    }
    valueSet_.RaiseFromCode();
}

} // namespace gui
