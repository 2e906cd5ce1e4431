#pragma once
// The device editor's recently visited device types: the popup menu
// "ID_MRU" of its toolbar tlbMRU, at most six types, newest first, each
// with the location where it was last visited; kept between runs in the
// list file of the window and the toolbar. "n0000" stands for no type and
// never enters the list.

#include "gui/dialogs/mru/MRU.h"

#include <QString>

namespace gui
{

class ToolBarControl;

inline constexpr const char* kRecentTypesMenu = "ID_MRU";
inline constexpr int kRecentTypesCount = 6;
inline constexpr const char* kNoDeviceType = "n0000";

class RecentTypes
{
public:
    // Reads the list file and fills the menu.
    void Attach(ToolBarControl& tlbMRU);
    // The type becomes the newest entry, with its location.
    void Visit(const QString& type, const QString& location);
    // The location stored for a type; empty when it has none.
    QString LocationOf(const QString& type);
    // Writes the list file.
    void Persist() { list_.Persist(); }

private:
    MRU list_;
};

} // namespace gui
