#pragma once
// The Qt form of the pop-up menu: a QMenu of the visible entries, run until
// the user chooses one or dismisses it.

#include "gui/runtime/services/PopupMenuService.h"

namespace gui
{

class QtPopupMenuService final : public PopupMenuService
{
public:
    std::optional<QString> Popup(const QString& menuId, const std::vector<MenuEntry>& entries,
                                 std::optional<QPoint> screenTwips) override;
};

} // namespace gui
