#pragma once
// The new-device-type window's texts in the interface language.

namespace gui
{
class frmNewAlgo;
}

namespace gui::resNewAlgo
{

void Resources_frmNewAlgo(frmNewAlgo& form, int languageOffset);

} // namespace gui::resNewAlgo
