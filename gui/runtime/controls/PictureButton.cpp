/*
 * A push button that keeps its normal and disabled pictures in one QIcon and lets Qt choose
 * between them by the enabled state. With the caption below, it draws the bevel, picture and text
 * itself, and PictureRect and CaptionRect supply the places.
 */
#include "gui/runtime/controls/PictureButton.h"

#include <QIcon>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace gui
{

namespace
{
// The bevel's width: a picture drawn smaller keeps clear of it.
constexpr int kEdge = 2;
} // namespace

PictureButton::PictureButton(const char* designName, QWidget* parent) : QPushButton(parent)
{
    setObjectName(QString::fromLatin1(designName));
    // Keeps Enter in a dialog from pressing this button merely because it has the focus.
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

QRect PictureButton::PictureRect() const
{
    const int lineHeight = fontMetrics().height();
    const QSize picture = ShownPicture().size();
    // The room left after one caption line and both edges. With a 60 x 50 button and a 14-pixel
    // line it is 56 x 32, so a 32 x 32 picture keeps its size, starts at y = 2, and its caption
    // starts at y = 34.
    const QSize room(std::max(0, width() - 2 * kEdge),
                     std::max(0, height() - lineHeight - 2 * kEdge));
    const QSize shown = picture.width() <= room.width() && picture.height() <= room.height()
                            ? picture
                            : picture.scaled(room, Qt::KeepAspectRatio);
    const int top = std::max(kEdge, (height() - shown.height() - lineHeight) / 2);
    return {(width() - shown.width()) / 2, top, shown.width(), shown.height()};
}

QRect PictureButton::CaptionRect() const
{
    return {0, PictureRect().bottom() + 1, width(), fontMetrics().height()};
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    // With either part missing there is nothing to stack, so the standard painting serves.
    if (!captionBelow_ || icon().isNull() || text().isEmpty())
    {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(PictureRect(), ShownPicture());
    painter.drawItemText(CaptionRect(), Qt::AlignHCenter | Qt::TextShowMnemonic, option.palette,
                         isEnabled(), text(), QPalette::ButtonText);
}

void PictureButton::Refresh()
{
    // Built afresh each time, so a picture replaced by a null one does not linger in the icon.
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
