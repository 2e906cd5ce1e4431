#pragma once
// The insertion window's captions, tooltips and pictures in the interface
// language; a step that fails is skipped and the design's text stays.

namespace gui
{
class frmInsertRefDes;
}

namespace gui::resInsertRefDes
{

void Resources_frmInsertRefDes(frmInsertRefDes& form, int& languageOffset);

} // namespace gui::resInsertRefDes
