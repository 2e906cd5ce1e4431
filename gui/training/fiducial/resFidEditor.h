#pragma once
// The fiducial editor's caption procedure: the language's font, the button
// pictures, then the labels, tool tips, option, button and inspection-value
// texts in the language of the offset. Each step stands alone: a missing
// text, picture or control keeps its design text and the next step runs.
// The window's own caption is not set here. Running it again sets the same
// texts again.

namespace gui
{
class frmFidEditor;
}

namespace gui::resFidEditor
{

void Resources_frmFidEditor(frmFidEditor& form, const int& languageOffset);

} // namespace gui::resFidEditor
