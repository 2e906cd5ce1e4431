/*
 * Ties the MRU list to the toolbar's menu and filters what enters it; each type carries its
 * location as the entry's extra value.
 */
#include "gui/deviceeditor/recent/RecentTypes.h"

#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/resources/Pictures.h"

namespace gui
{

namespace
{

// The picture of every entry of the menu.
constexpr int kRecentEntryPictureId = 103;

} // namespace

void RecentTypes::Attach(ToolBarControl& tlbMRU)
{
    list_.Attach(tlbMRU, QString::fromLatin1(kRecentTypesMenu), kRecentTypesCount,
                 ProgramPicture(kRecentEntryPictureId).value_or(QPixmap()));
}

void RecentTypes::Visit(const QString& type, const QString& location)
{
    // The comparison is case-sensitive, so only this exact spelling is kept out.
    if (type == QLatin1String(kNoDeviceType))
        return;
    list_.AddValue(type, location);
}

QString RecentTypes::LocationOf(const QString& type)
{
    return list_.GetExtraValue(type);
}

} // namespace gui
