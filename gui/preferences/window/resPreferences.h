#pragma once
// The preference window's captions and tree, and its interface page's
// captions, in the language of an offset.

namespace gui
{
class frmPreferences;
class frmPrefInterface;
} // namespace gui

namespace gui::resPreferences
{

// Every step is skipped when it fails; the tree is rebuilt without
// changing the page shown.
void Resources_frmPreferences(frmPreferences& form, int languageOffset);
// The interface page's captions and tool tips alone (its load sets them
// too).
void Resources_frmPrefInterface(frmPrefInterface& page, int languageOffset);

} // namespace gui::resPreferences
