#pragma once
// The picture of the camera's grey levels: a 13 x 13 grid, each cell filled
// with the grey of its value and the value written in light cyan at the
// cell's top. The cells are painted into a cached image, which the widget
// copies to the screen; a list of any other length paints nothing.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace gui
{

class IntensityGrid final : public QWidget
{
public:
    static constexpr int kCells = 13;
    static constexpr int kValues = kCells * kCells;

    explicit IntensityGrid(QWidget* parent = nullptr);

    // False (nothing painted) unless there are exactly 169 values.
    bool Paint(const std::vector<std::int32_t>& values);
    const QImage& Image() const { return image_; }

    // Paints the values into an image of this size; the grid's own work,
    // open to the benchmark.
    static void PaintInto(QImage& image, const std::vector<std::int32_t>& values);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
};

} // namespace gui
