#pragma once
// The bands, menus and tools of the engineering window's toolbar control, as
// one table: "Board" holds the window's menus and the display's pop-ups,
// "Tree" the pop-ups of the side panel's trees and file list. Every tool
// keeps one id wherever it stands; "ID_MenuBreak" is the separator.

#include <QString>
#include <QStringList>

#include <vector>

namespace gui
{

class ToolBarControl;

// One tool as laid out: its id, its design caption (the caption loader puts
// the localised texts over many of them), and for an option its group.
struct EngineerToolDef
{
    const char* id;
    const char* caption;
    const char* group = nullptr; // an option of this group; nullptr: no option
};

// A menu tool and its entries in order.
struct EngineerMenuDef
{
    const char* band;
    EngineerToolDef menu;
    std::vector<const char*> entries;
};

// The menus, pop-ups and sub-menus (a sub-menu's band is that of its menu).
const std::vector<EngineerMenuDef>& EngineerMenus();
// The command tools and the tools of no command, menus excepted.
const std::vector<EngineerToolDef>& EngineerTools();

// Every id a click can carry: the tools and the menus.
QStringList EngineerToolIds();

// Builds the bands, menus and tools, marks the options chosen at start and
// disables the entries whose windows this program does not have yet.
void AddEngineerMenus(ToolBarControl& bar);

} // namespace gui
