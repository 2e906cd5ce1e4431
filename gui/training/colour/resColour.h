#pragma once
// The colour tools' captions, tooltips and pictures in the interface
// language; a step that fails is skipped and the design's text stays.

namespace gui
{
class frmColour;
}

namespace gui::resColour
{

void Resources_frmColour(frmColour& form, int& languageOffset);

} // namespace gui::resColour
