#pragma once
// The caption procedure of the automatic training wizard: its texts in the
// interface language. Each text is one step; a step that fails (a string
// the table lacks) keeps the laid-out text and the next step runs.

namespace gui
{
class frmAutoTrainWiz;
}

namespace gui::Resources
{

// languageOffset is only read (the wizard passes a copy of the global).
void Resources_frmAutoTrainWiz(frmAutoTrainWiz& window, int& languageOffset);

} // namespace gui::Resources
