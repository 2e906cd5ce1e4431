#pragma once
// The numeric entry box of the windows: a whole or real number with a step,
// a minimum and a maximum that are each switched on or off, a change event
// that setting the value from code raises too (when the value changes), and
// an Enter event. The value always lies within the limits that are on: a
// value from code or a limit moved past it is brought to the limit.

#include "gui/runtime/controls/ControlEvent.h"

#include <QDoubleSpinBox>

namespace gui
{

class NumericBox : public QDoubleSpinBox
{
public:
    explicit NumericBox(const char* designName, QWidget* parent = nullptr);

    double Value() const { return value(); }
    void SetValue(double value);

    // 0 for whole numbers (the start), else the number of decimals.
    void SetDecimals(int decimals);
    void SetStep(double step) { setSingleStep(step); }

    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    bool MinimumEnabled() const { return minimumOn_; }
    bool MaximumEnabled() const { return maximumOn_; }
    void SetMinimum(double minimum);
    void SetMaximum(double maximum);
    void SetMinimumEnabled(bool on);
    void SetMaximumEnabled(bool on);

    void OnChange(std::function<void()> handler) { change_.Connect(std::move(handler)); }
    void OnEnter(std::function<void()> handler) { enter_.Connect(std::move(handler)); }

    // The bound of a limit that is off.
    static constexpr double kUnbounded = 1e15;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyLimits();

    double minimum_ = 0;
    double maximum_ = 100;
    bool minimumOn_ = false;
    bool maximumOn_ = false;
    ControlEvent<> change_;
    ControlEvent<> enter_;
};

} // namespace gui
