#pragma once
// The training assistant's texts in the interface language.

namespace gui
{
class frmNewTrainingAssistant;
}

namespace gui::resNewTrainingAssistant
{

void Resources_frmNewTrainingAssistant(frmNewTrainingAssistant& form, int languageOffset);

} // namespace gui::resNewTrainingAssistant
