#pragma once
// A rubber-band box over a picture box while the user drags the mouse: an
// outline shape added inside the picture at run time, and the normalised
// rectangle of the finished drag. When a drag at the display's edge jogs
// the table and the view scrolls, Draw shifts the start point by the view's
// move, so the band stays anchored to the board. Units are the picture's
// (pixels on the display).

#include <QPointer>
#include <QString>

#include <cstdint>

class QWidget;

namespace gui
{

class ShapeControl;

class DrawBox
{
public:
    // Adds the band inside pic among frm's controls, green; when it cannot
    // be added the box has no band and draws nothing (its results still
    // follow the drags).
    void CreateBand(QWidget& pic, QWidget& frm);

    // The band's border colour (0x00BBGGRR), border style, visibility and
    // shape (0 rectangle, 3 circle); 0 or false without a band.
    std::int32_t Colour() const;
    void SetColour(std::int32_t colour);
    std::int32_t BorderStyle() const;
    void SetBorderStyle(std::int32_t style);
    bool Visible() const;
    void SetVisible(bool visible);
    std::int32_t Shape() const;
    void SetShape(std::int32_t shape);

    // At the press; nothing while a band is started.
    void StartDraw(float x, float y);
    // At each move while started: the view's shift from a table jog at this
    // move (0, 0 without one) and the jog's direction.
    void Draw(float x, float y, std::int32_t xMove, std::int32_t yMove, int moveDirection);
    // At the release; a release within 2 units of the start on both axes
    // keeps the previous band's results.
    void StopDraw(float x, float y);

    std::int16_t startX = 0;
    std::int16_t startY = 0;
    std::int16_t stopX = 0;
    std::int16_t stopY = 0;
    std::int16_t Left = 0;
    std::int16_t Top = 0;
    std::int16_t Right = 0;
    std::int16_t bot = 0;
    std::int16_t Width = 0;
    std::int16_t Height = 0;
    std::int16_t centreX = 0;
    std::int16_t centreY = 0;
    std::int16_t radius = 0;
    bool started = false;

private:
    static std::int32_t MoveX(std::int32_t xMove, int moveDirection);
    static std::int32_t MoveY(std::int32_t yMove, int moveDirection);
    void SetDimensions();

    QPointer<ShapeControl> bandShape_;
    QString bandName_;
};

} // namespace gui
