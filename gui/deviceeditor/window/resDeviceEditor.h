#pragma once
// The device editor's captions in the current language.

namespace gui
{
class frmDeviceEditor;
}

namespace gui::resDeviceEditor
{

// The window's font for the language, then each text of the window from the
// string table (a text that cannot be loaded keeps its designed text). The
// tab captions, the label "Algorithm" and the buttons panel keep their
// designed English texts.
void Resources_frmDeviceEditor(frmDeviceEditor& form, int languageOffset);

} // namespace gui::resDeviceEditor
