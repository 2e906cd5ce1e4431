#include "gui/runtime/controls/PictureButton.h"

#include <QIcon>

namespace gui
{

PictureButton::PictureButton(const char* designName, QWidget* parent) : QPushButton(parent)
{
    setObjectName(QString::fromLatin1(designName));
    setAutoDefault(false);
}

void PictureButton::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    Refresh();
}

void PictureButton::SetDisabledPicture(const QPixmap& picture)
{
    disabledPicture_ = picture;
    Refresh();
}

QPixmap PictureButton::ShownPicture() const
{
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    return icon().pixmap(iconSize(), mode);
}

void PictureButton::Refresh()
{
    QIcon shown;
    if (!picture_.isNull())
    {
        shown.addPixmap(picture_, QIcon::Normal);
        setIconSize(picture_.size());
    }
    if (!disabledPicture_.isNull())
        shown.addPixmap(disabledPicture_, QIcon::Disabled);
    setIcon(shown);
}

} // namespace gui
