#pragma once
// The result menus of the component search: one per kind of result, held
// by a toolbar without a visible bar.

#include "gui/runtime/controls/toolbar/ToolBarControl.h"

#include <QString>

namespace gui
{

inline const QString kShapeMenu = QStringLiteral("ID_ShapeStandard");
inline const QString kDeviceTypeMenu = QStringLiteral("ID_DeviceTypeStandard");
inline const QString kLocationMenu = QStringLiteral("ID_LocationStandard");

// The menus on one hidden toolbar (band) of the given name.
ToolBarControl* SearchResultMenus(const char* designName, const QString& band, QWidget* parent);

// A result's node text split at its first tab: the name before it and the
// status after it (a trailing tab kept); both empty without a tab.
struct SearchResult
{
    QString name;
    QString status;
    bool hasTab = false;
};
SearchResult SplitSearchResult(const QString& text);

} // namespace gui
