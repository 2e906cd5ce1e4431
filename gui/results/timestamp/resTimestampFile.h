#pragma once
// The time-stamp file window's captions in the current language; a step
// that fails is skipped.

namespace gui
{
class frmTimestampFile;
}

namespace gui::resTimestampFile
{

void Resources_frmTimestampFile(frmTimestampFile& form, int& languageOffset);

} // namespace gui::resTimestampFile
