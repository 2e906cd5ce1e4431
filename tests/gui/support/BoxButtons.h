#pragma once
// Answering a box of the shared message box as the user would.

namespace gui
{
class Form;
}

namespace guitest
{

// Presses the button of a box of the shared message box by its caption
// (without its access-key mark); a failure of the test when it has none.
void PressBoxButton(gui::Form& box, const char* caption);

} // namespace guitest
