#pragma once
// The operator screen's captions, tool tips, button pictures and help file
// in the interface language.

namespace gui
{
class frmOperator;
}

namespace gui::resOperator
{

void Resources_frmOperator(frmOperator& form, int languageOffset);

} // namespace gui::resOperator
