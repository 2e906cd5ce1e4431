// The value controls raise their one event when code sets their value, in
// the cases the window code relies on, and when the user acts.

#include "GuiTest.h"

#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QTest>

using namespace gui;
using guitest::GuiTest;

namespace
{

class ValueControls : public GuiTest
{
};

// Makes a control whose one event counts into events.
template <class Control> std::unique_ptr<QWidget> Counting(int& events)
{
    // The handler keeps a reference to the caller's counter, which therefore has to outlive the
    // control.
    auto control = std::make_unique<Control>("ctlProbe");
    if constexpr (std::is_same_v<Control, NumericBox>)
        control->OnChange([&events] { ++events; });
    else
        control->OnValueSet([&events] { ++events; });
    if constexpr (std::is_same_v<Control, ComboBox>)
    {
        // Added after the handler is attached, yet filling the list must not count: the combo case
        // below expects exactly the two events of its two sets.
        control->AddItem("a");
        control->AddItem("b");
    }
    return control;
}

// Wraps one set call so that controls with different setters fit in one table. The value is copied
// into the function and can be used after the table row is built.
template <class Control> std::function<void(QWidget&)> Set(auto value)
{
    return [value](QWidget& control)
    {
        // The cast is not checked, so a row must name the same control type in Set as in Counting.
        auto& typed = static_cast<Control&>(control);
        if constexpr (std::is_same_v<Control, CheckBox> || std::is_same_v<Control, OptionButton> ||
                      std::is_same_v<Control, NumericBox>)
            typed.SetValue(value);
        else if constexpr (std::is_same_v<Control, ComboBox>)
            typed.SetListIndex(value);
        else
            typed.SetText(value);
    };
}

struct SetCase
{
    const char* what;
    std::function<std::unique_ptr<QWidget>(int&)> make;
    std::function<void(QWidget&)> first;  // brings the control to a value
    std::function<void(QWidget&)> second; // sets it again
    // The total over both calls, so a control that raises only on a change gives 1 when the same
    // value is set twice.
    int eventsAfterBoth;
};

TEST_F(ValueControls, SettingFromCodeRaisesTheEventWhereTheRuntimeDid)
{
    // The rules differ by control. Check box, text box and numeric box raise only on a change. An
    // option raises each time it is set to true, even when already chosen, and not when cleared. A
    // combo raises for each index set, even the current one.
    const std::vector<SetCase> cases = {
        {"check box to its own value", Counting<CheckBox>, Set<CheckBox>(1), Set<CheckBox>(1), 1},
        {"check box to grey", Counting<CheckBox>, Set<CheckBox>(1), Set<CheckBox>(2), 2},
        {"option already chosen", Counting<OptionButton>, Set<OptionButton>(true),
         Set<OptionButton>(true), 2},
        {"option cleared", Counting<OptionButton>, Set<OptionButton>(true),
         Set<OptionButton>(false), 1},
        {"combo to its current entry", Counting<ComboBox>, Set<ComboBox>(1), Set<ComboBox>(1), 2},
        {"text box to its own text", Counting<TextBox>, Set<TextBox>(QStringLiteral("12")),
         Set<TextBox>(QStringLiteral("12")), 1},
        {"numeric box to another value", Counting<NumericBox>, Set<NumericBox>(5.0),
         Set<NumericBox>(6.0), 2},
        {"numeric box to its own value", Counting<NumericBox>, Set<NumericBox>(5.0),
         Set<NumericBox>(5.0), 1},
    };
    for (const SetCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the control so that it is destroyed after it, and fresh for each row so
        // that counts do not add up between cases.
        int events = 0;
        const std::unique_ptr<QWidget> control = c.make(events);
        c.first(*control);
        c.second(*control);
        EXPECT_EQ(events, c.eventsAfterBoth);
    }
}

TEST_F(ValueControls, OptionsOfOneParentExcludeEachOtherAndUserClicksCount)
{
    QWidget frame;
    // The parent is what makes the two a group, and it also deletes them, so the test does not.
    auto* a = new OptionButton("optA", &frame);
    auto* b = new OptionButton("optB", &frame);
    int clicksOfB = 0;
    b->OnValueSet([&] { ++clicksOfB; });
    a->SetValue(true);
    b->SetValue(true);
    EXPECT_FALSE(a->Value());
    EXPECT_TRUE(b->Value());
    frame.show();
    QTest::mouseClick(b, Qt::LeftButton);
    // One event from SetValue and one from the click, though the option was already chosen when it
    // was clicked.
    EXPECT_EQ(clicksOfB, 2);
}

TEST_F(ValueControls, NumericBoxKeepsItsValueInsideTheLimitsThatAreOn)
{
    NumericBox box("NumBoxWidth");
    int changes = 0;
    int enters = 0;
    box.OnChange([&] { ++changes; });
    box.OnEnter([&] { ++enters; });
    box.SetDecimals(1);
    box.SetValue(-40.25);
    // The half is rounded away from zero, so -40.25 becomes -40.3 and not -40.2.
    EXPECT_DOUBLE_EQ(box.Value(), -40.3); // one decimal; no minimum yet
    box.SetMinimum(50);
    box.SetMaximum(1000);
    // A limit is stored while off and acts once switched on, and then also on the value already
    // held: -40.3 moves up to 50 here.
    box.SetMinimumEnabled(true);
    EXPECT_DOUBLE_EQ(box.Value(), 50); // the limit moved past the value
    box.SetValue(20000);
    EXPECT_DOUBLE_EQ(box.Value(), 20000); // the maximum is off
    box.SetMaximumEnabled(true);
    EXPECT_DOUBLE_EQ(box.Value(), 1000);
    // Moves made by a limit count like values set from code: to -40.3, to 50 by the minimum, to
    // 20000, and to 1000 by the maximum.
    EXPECT_EQ(changes, 4);
    box.show();
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
}

} // namespace
