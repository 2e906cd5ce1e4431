#pragma once
// The animation dialog's font and captions in a language; each step is set
// on its own, and one that fails keeps its design text.

namespace gui
{
class frmAnimateParams;
}

namespace gui::resAnimateParams
{

void Resources_frmAnimateParams(frmAnimateParams& form, int languageOffset);

} // namespace gui::resAnimateParams
