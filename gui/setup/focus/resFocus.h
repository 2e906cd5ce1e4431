#pragma once
// The focus window's captions in the current language; each caption is set
// on its own, and one that fails keeps its design text.

namespace gui
{
class frmFocus;
}

namespace gui::resFocus
{

void Resources_frmFocus(frmFocus& form);

} // namespace gui::resFocus
