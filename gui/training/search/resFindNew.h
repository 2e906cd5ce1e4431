#pragma once
// The component search window's caption module: its caption, buttons, tabs,
// labels, options, tooltips, the texts of its menus' tools by place and the
// search-type pictures, from the string table at a language offset.

namespace gui
{
class frmFindNew;
}

namespace gui::resFindNew
{

// Each assignment stands alone: one that fails (a string id without text, a
// control, toolbar, menu tool or tool that is not there) is skipped and the
// designed text stays.
void Resources_frmFindNew(frmFindNew& form, const int& languageOffset);

} // namespace gui::resFindNew
