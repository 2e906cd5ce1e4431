/*
 * Follows a mouse drag with an outline over a picture and leaves its rectangle, centre and radius
 * in the public fields. The calls run StartDraw, then Draw for each move, then StopDraw; started
 * guards that order, so a second press, or a move or release without a press, changes nothing. The
 * outline itself is optional: without bandShape_ the setters do nothing and the getters give 0 or
 * false, but the coordinates are still kept.
 */
#include "gui/dialogs/drawbox/DrawBox.h"

#include "gui/runtime/controls/ShapeControl.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceScope.h"

#include "Veskor/VeskorTypes.h"

#include <QRandomGenerator>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace gui
{

namespace
{

constexpr std::uint32_t kBandGreen = 0xFF00;

// Moves and sizes the band (units of its container), in whole pixels.
void PlaceBand(ShapeControl& band, float left, float top, float width, float height)
{
    band.setGeometry(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                     static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

} // namespace

void DrawBox::CreateBand(QWidget& pic, QWidget& frm)
{
    TraceScope trace("DrawBox::CreateBand", Procedure::Sub, "Entering with parameters (%, %)",
                     pic.objectName(), frm.objectName());
    // The number runs from 0 to 9999, so that two bands on one form seldom share a name.
    bandName_ = QStringLiteral("shapeDrawBox") +
                QString::number(QRandomGenerator::global()->bounded(10000));
    bandShape_ = ShapeControl::Add(frm, bandName_, pic);
    if (bandShape_)
        bandShape_->SetBorderColour(kBandGreen);
}

std::int32_t DrawBox::Colour() const
{
    return bandShape_ ? static_cast<std::int32_t>(bandShape_->BorderColour()) : 0;
}

void DrawBox::SetColour(std::int32_t colour)
{
    if (bandShape_)
        bandShape_->SetBorderColour(static_cast<std::uint32_t>(colour));
}

std::int32_t DrawBox::BorderStyle() const
{
    return bandShape_ ? bandShape_->BorderStyle() : 0;
}

void DrawBox::SetBorderStyle(std::int32_t style)
{
    if (bandShape_)
        bandShape_->SetBorderStyle(style);
}

bool DrawBox::Visible() const
{
    // Asks about the band relative to its parent, so a shown band counts as visible even while the
    // window is hidden.
    return bandShape_ && bandShape_->isVisibleTo(bandShape_->parentWidget());
}

void DrawBox::SetVisible(bool visible)
{
    if (bandShape_)
        bandShape_->setVisible(visible);
}

std::int32_t DrawBox::Shape() const
{
    return bandShape_ ? bandShape_->Shape() : 0;
}

void DrawBox::SetShape(std::int32_t shape)
{
    if (bandShape_)
        bandShape_->SetShape(shape);
}

void DrawBox::StartDraw(float x, float y)
{
    TraceScope trace("DrawBox::StartDraw", Procedure::Sub, "Entering with parameters (%, %)", x, y);
    if (started)
        return trace.Exit();
    // Draw shows the band before it has a new size, so the outline of the last drag would appear
    // again without this.
    if (bandShape_)
        bandShape_->resize(0, 0);
    startX = CInt(x);
    startY = CInt(y);
    started = true;
}

void DrawBox::Draw(float x, float y, std::int32_t xMove, std::int32_t yMove, int moveDirection)
{
    TraceScope trace("DrawBox::Draw", Procedure::Sub, "Entering with parameters (%, %, %, %, %)", x,
                     y, xMove, yMove, moveDirection);
    if (!started)
        return trace.Exit();
    SetVisible(true);
    // When the view moves by 20 along x, a start at 100 becomes 80 and stays on the same spot of
    // the board. Each axis has its own step, so an error in one does not hold back the other.
    if (xMove != 0 || yMove != 0)
    {
        SkipOnError([&]
                    { startY = CInt(startY - static_cast<double>(MoveY(yMove, moveDirection))); });
        SkipOnError([&]
                    { startX = CInt(startX - static_cast<double>(MoveX(xMove, moveDirection))); });
    }
    // The box is normalised for drags to the left or upwards: from 100 to 60 gives left 60 and
    // width 40.
    float left = x < startX ? x : startX;
    float width = std::abs(x - startX);
    float top = y < startY ? y : startY;
    float height = std::abs(y - startY);
    // A circle has its centre at the start point and passes through the pointer: offsets of 30 and
    // 40 give a radius of 50 and a square of side 100.
    if (Shape() == ShapeControl::Circle)
    {
        const float r = std::sqrt(width * width + height * height);
        left = startX - r;
        top = startY - r;
        width = height = 2 * r;
    }
    // Up to 3 units on either side the band keeps its former place and size.
    if (width > 3 && height > 3 && bandShape_)
        PlaceBand(*bandShape_, left, top, width, height);
}

void DrawBox::StopDraw(float x, float y)
{
    TraceScope trace("DrawBox::StopDraw", Procedure::Sub, "Entering with parameters (%, %)", x, y);
    if (!started)
        return trace.Exit();
    stopX = CInt(x);
    stopY = CInt(y);
    // Cleared before SetDimensions, so the drag is over even when its result is too small to be
    // taken.
    started = false;
    SetDimensions();
}

// East and west move the view along the screen's x, north and south along
// its y (the engine's compass on the display).
std::int32_t DrawBox::MoveX(std::int32_t xMove, int moveDirection)
{
    // Only pure north and south drop the x part; diagonal directions keep both parts.
    return moveDirection == kyvN || moveDirection == kyvS ? 0 : xMove;
}

std::int32_t DrawBox::MoveY(std::int32_t yMove, int moveDirection)
{
    return moveDirection == kyvE || moveDirection == kyvW ? 0 : yMove;
}

void DrawBox::SetDimensions()
{
    TraceScope trace("DrawBox::SetDimensions", Procedure::Sub);
    // Both axes must be short for the drag to be ignored: 2 by 40 is still taken and gives a Width
    // of 2.
    if (std::abs(startY - stopY) < 3 && std::abs(startX - stopX) < 3)
        return trace.Exit();
    Left = std::min(startX, stopX);
    Right = std::max(startX, stopX);
    Width = static_cast<std::int16_t>(Right - Left);
    Top = std::min(startY, stopY);
    bot = std::max(startY, stopY);
    Height = static_cast<std::int16_t>(bot - Top);
    // The centre is the point of the press, not the middle of the rectangle, and the radius is the
    // diagonal, which agrees with the circle in Draw: 30 by 40 gives 50.
    centreX = startX;
    centreY = startY;
    radius =
        CInt(std::sqrt(static_cast<double>(Width) * Width + static_cast<double>(Height) * Height));
}

} // namespace gui
