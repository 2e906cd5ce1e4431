#include "gui/dialogs/pages/PreferencePage.h"

#include "gui/runtime/forms/Twips.h"

namespace gui
{

void PreferencePageHost::SetSelectedItemInToolsMenu(const QString& /*targetKey*/,
                                                    PreferencePage* targetForm)
{
    if (targetForm)
        targetForm->ShowModeless();
}

PreferencePage::PreferencePage(const char* designName, PreferencePageHost& host, QPoint offsetTwips)
    : Form(designName), host_(host), offsetTwips_(offsetTwips)
{
    SizeTwips(*this, kWidthTwips, kHeightTwips);
}

QPoint PreferencePage::PlaceTwips() const
{
    const QRect title = host_.PanelTitleTwips();
    return {title.left() + offsetTwips_.x(), title.top() + title.height() + offsetTwips_.y()};
}

void PreferencePage::Form_Load()
{
    // A child of the window before anything else: no frame, no task-bar
    // entry, and the page's own load already sees its final parent.
    setParent(&host_.Window(), Qt::Widget | Qt::FramelessWindowHint);
    Place();
    Page_Load();
}

void PreferencePage::Form_Resize()
{
    Place();
}

void PreferencePage::Form_Unload()
{
    Page_Unload();
}

void PreferencePage::Place()
{
    const QPoint at = PlaceTwips();
    MoveTwips(*this, at.x(), at.y());
}

} // namespace gui
