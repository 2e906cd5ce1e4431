#pragma once
// The task chooser's font, texts and pictures in the current language.

namespace gui
{
class frmTaskchooser;
}

namespace gui::resTaskchooser
{

// Each step that fails is skipped and the next one runs.
void Resources_frmTaskchooser(frmTaskchooser& form, int languageOffset);

} // namespace gui::resTaskchooser
