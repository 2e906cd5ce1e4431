#pragma once
// The login window's captions in the current language.

namespace gui
{
class frmLogin;
}

namespace gui::resLogin
{

// Sets every caption of the window from the string table (a text that
// cannot be loaded is skipped) and the user-manager button's picture.
void Resources_frmLogin(frmLogin& form, int languageOffset);

} // namespace gui::resLogin
