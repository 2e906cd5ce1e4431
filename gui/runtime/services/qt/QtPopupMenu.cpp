/*
 * Builds a QMenu from the entries, runs it and returns the id of the entry chosen. Fill stores
 * each id as its action's data, and Popup reads it back from the action that exec() returns.
 */
#include "gui/runtime/services/qt/QtPopupMenu.h"

#include "gui/runtime/forms/Twips.h"

#include <QCursor>
#include <QMenu>

namespace gui
{

namespace
{

void Fill(QMenu& menu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& entry : entries)
    {
        // Skipping a hidden heading drops its whole sub-menu.
        if (!entry.visible)
            continue;
        if (entry.separator)
        {
            menu.addSeparator();
            continue;
        }
        if (!entry.submenu.empty())
        {
            QMenu* sub = menu.addMenu(entry.text);
            sub->setEnabled(entry.enabled);
            Fill(*sub, entry.submenu);
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        action->setData(entry.id);
        action->setEnabled(entry.enabled);
        // A check mark shows only on a checkable action, so just the checked entries are made
        // checkable.
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
    }
}

} // namespace

std::optional<QString> QtPopupMenuService::Popup(const QString&,
                                                 const std::vector<MenuEntry>& entries,
                                                 std::optional<QPoint> screenTwips)
{
    QMenu menu;
    Fill(menu, entries);
    const QPoint at = screenTwips
                          ? QPoint(TwipsToPixels(screenTwips->x()), TwipsToPixels(screenTwips->y()))
                          : QCursor::pos();
    const QAction* chosen = menu.exec(at);
    // exec() returns null when the menu is dismissed; an entry with an empty id counts as no
    // choice too.
    if (!chosen || chosen->data().toString().isEmpty())
        return std::nullopt;
    return chosen->data().toString();
}

} // namespace gui
