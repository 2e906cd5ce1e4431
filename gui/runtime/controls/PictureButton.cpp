#include "gui/runtime/controls/PictureButton.h"

#include <QIcon>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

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

void PictureButton::SetCaptionBelowPicture(bool below)
{
    captionBelow_ = below;
    update();
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    if (!captionBelow_ || icon().isNull() || text().isEmpty())
    {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QPixmap picture = ShownPicture();
    const int lineHeight = option.fontMetrics.height();
    const int top = std::max(0, (height() - picture.height() - lineHeight) / 2);
    painter.drawPixmap((width() - picture.width()) / 2, top, picture);
    const QRect captionRect(0, top + picture.height(), width(), lineHeight);
    painter.drawItemText(captionRect, Qt::AlignHCenter | Qt::TextShowMnemonic, option.palette,
                         isEnabled(), text(), QPalette::ButtonText);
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
