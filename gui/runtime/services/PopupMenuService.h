#pragma once
// The service that shows a pop-up menu and returns the entry the user chose
// (the toolbar control's pop-up). The program uses the Qt form; tests
// install the scripted form, which records every menu with the state of its
// entries and answers from a script.

#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace gui
{

// One entry of a menu as it is about to be shown.
struct MenuEntry
{
    QString id; // the tool id; empty for a separator
    QString text;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    std::vector<MenuEntry> submenu{}; // the entries of a menu tool
};

class PopupMenuService
{
public:
    virtual ~PopupMenuService() = default;
    // Shows the entries at a screen position in twips (nothing: at the
    // mouse) and returns the id of the chosen entry; nothing when the menu
    // was dismissed.
    virtual std::optional<QString> Popup(const QString& menuId,
                                         const std::vector<MenuEntry>& entries,
                                         std::optional<QPoint> screenTwips) = 0;
};

} // namespace gui
