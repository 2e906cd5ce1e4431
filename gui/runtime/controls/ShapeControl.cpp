/*
 * Draws a one-pixel outline as a transparent child widget over its container. The setters only
 * store a value and ask for a repaint; paintEvent reads them all. A new shape has no size and is
 * hidden, so its user must place, size and show it.
 */
#include "gui/runtime/controls/ShapeControl.h"

#include "gui/runtime/controls/VbColour.h"

#include <QPainter>

namespace gui
{

ShapeControl::ShapeControl(const QString& name, QWidget& container) : QWidget(&container)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(0, 0);
    hide();
}

ShapeControl* ShapeControl::Add(QWidget& window, const QString& name, QWidget& container)
{
    // findChild looks only at descendants, so the window's own name is compared separately.
    if (window.objectName() == name || window.findChild<QWidget*>(name) != nullptr)
        return nullptr;
    return new ShapeControl(name, container);
}

void ShapeControl::SetBorderColour(std::uint32_t colour)
{
    borderColour_ = colour;
    update();
}

void ShapeControl::SetBorderStyle(int style)
{
    borderStyle_ = style;
    update();
}

void ShapeControl::SetShape(int shape)
{
    shape_ = shape;
    update();
}

void ShapeControl::paintEvent(QPaintEvent*)
{
    static constexpr Qt::PenStyle kPens[] = {Qt::NoPen,   Qt::SolidLine,   Qt::DashLine,
                                             Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    // Guards the index into kPens as well as an empty area.
    if (borderStyle_ < 0 || borderStyle_ > 5 || width() < 1 || height() < 1)
        return;
    QPainter painter(this);
    painter.setPen(QPen(FromVbColour(borderColour_), 1, kPens[borderStyle_]));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so the last column
    // and row would be cut off.
    const QRect outline = rect().adjusted(0, 0, -1, -1);
    if (shape_ == Circle)
    {
        // The shorter side is the diameter: a 21 x 11 widget gives a circle 10 across, centred.
        const int side = std::min(outline.width(), outline.height());
        painter.drawEllipse(
            QRect(outline.center() - QPoint(side / 2, side / 2), QSize(side, side)));
    }
    else
        painter.drawRect(outline);
}

} // namespace gui
