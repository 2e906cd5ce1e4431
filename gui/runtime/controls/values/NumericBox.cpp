/*
 * Extends a Qt spin box so that a change of value raises the change event whether it comes from
 * input or from code. Input arrives through valueChanged; the setters block that signal, compare
 * the value before and after, and raise the event themselves.
 */
#include "gui/runtime/controls/values/NumericBox.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace gui
{

NumericBox::NumericBox(const char* designName, QWidget* parent) : QDoubleSpinBox(parent)
{
    setObjectName(QString::fromLatin1(designName));
    setDecimals(0);
    ApplyLimits();
    connect(this, &QDoubleSpinBox::valueChanged, this,
            [this](double) { change_.RaiseFromUser(*this, "Change"); });
}

void NumericBox::SetValue(double value)
{
    const double before = this->value();
    {
        const QSignalBlocker quiet(this);
        setValue(value);
    }
    // Compared after Qt has rounded and clamped: with a maximum of 100 on and 100 shown, setting
    // 150 raises nothing.
    if (this->value() != before)
        change_.RaiseFromCode();
}

void NumericBox::SetDecimals(int decimals)
{
    const double before = value();
    {
        const QSignalBlocker quiet(this);
        setDecimals(std::max(0, decimals));
    }
    if (value() != before)
        change_.RaiseFromCode();
}

void NumericBox::SetMinimum(double minimum)
{
    minimum_ = minimum;
    ApplyLimits();
}

void NumericBox::SetMaximum(double maximum)
{
    maximum_ = maximum;
    ApplyLimits();
}

void NumericBox::SetMinimumEnabled(bool on)
{
    minimumOn_ = on;
    ApplyLimits();
}

void NumericBox::SetMaximumEnabled(bool on)
{
    maximumOn_ = on;
    ApplyLimits();
}

void NumericBox::ApplyLimits()
{
    const double before = value();
    const double low = minimumOn_ ? minimum_ : -kUnbounded;
    // A maximum below the minimum leaves the minimum as the only value.
    const double high = std::max(low, maximumOn_ ? maximum_ : kUnbounded);
    {
        const QSignalBlocker quiet(this);
        setRange(low, high);
    }
    // A limit can move the value: 50 becomes 20 when a maximum of 20 is switched on, which counts
    // as a change from code.
    if (value() != before)
        change_.RaiseFromCode();
}

void NumericBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        // Takes over the typed text first, so the Enter handler reads the finished value.
        interpretText();
        enter_.RaiseFromUser(*this, "KeyDown");
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

} // namespace gui
