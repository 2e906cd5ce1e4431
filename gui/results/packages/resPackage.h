#pragma once
// The captions of the package and reload windows in the current language;
// a step that fails is skipped.

namespace gui
{
class frmPackage;
class frmReload;
} // namespace gui

namespace gui::resPackage
{
void Resources_frmPackage(frmPackage& form, int& languageOffset);
} // namespace gui::resPackage

namespace gui::resReload
{
void Resources_frmReload(frmReload& form, int& languageOffset);
} // namespace gui::resReload
