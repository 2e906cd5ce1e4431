#pragma once
// Removes the Close command from a window's window menu, so that the user
// cannot close the window from its title bar.

namespace gui
{
class Form;
}

namespace gui::System
{

// Removes the last two items of the window menu (Close and the separator
// above it on the standard menu).
void DisableFormCloseOption(Form& window);

} // namespace gui::System
