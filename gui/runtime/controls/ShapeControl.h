#pragma once
// The window runtime's outline shape: a rectangle or circle outline drawn
// over its container (a picture box or a window), added at run time and
// addressed by its name. It never takes the mouse: presses reach the
// container beneath it. Places and sizes are in the container's pixels.

#include <QWidget>

#include <cstdint>

namespace gui
{

class ShapeControl : public QWidget
{
public:
    enum Kind
    {
        Rectangle = 0,
        Circle = 3,
    };

    // Starts hidden, a rectangle outline with a solid black border.
    ShapeControl(const QString& name, QWidget& container);

    // Adds a shape named name inside container, a child of window's
    // controls; null when window already holds a control of that name.
    static ShapeControl* Add(QWidget& window, const QString& name, QWidget& container);

    std::uint32_t BorderColour() const { return borderColour_; }
    void SetBorderColour(std::uint32_t colour);
    // 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    int Shape() const { return shape_; }
    void SetShape(int shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t borderColour_ = 0;
    int borderStyle_ = 1;
    int shape_ = Rectangle;
};

} // namespace gui
