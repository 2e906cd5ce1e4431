#pragma once
// A private working folder and a dark current image (vram) of the test's
// size, on which the tests paint bright laser lines.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/image/display/ImagePlanes.h"

#include <cmath>
#include <vector>

namespace kyv::testing
{

class LaserImage : public OlderCodeFolder
{
protected:
    void UseImage(int width, int height)
    {
        image_.assign(static_cast<std::size_t>(width * height), 0);
        vram = image_.data();
        XS = width;
        YS = height;
        image_pitch = width;
    }
    ~LaserImage() override
    {
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
    }
    void Set(int x, int y, unsigned char value)
    {
        if (x >= 0 && y >= 0 && x < XS && y < YS)
            image_[static_cast<std::size_t>(y * XS + x)] = value;
    }
    // A line three rows thick centred on the nearest row of y = slope x +
    // intercept, over columns [x1, x2).
    void PaintLine(double slope, double intercept, int x1, int x2)
    {
        for (int x = x1; x < x2; ++x)
        {
            const int y = static_cast<int>(std::lround(slope * x + intercept));
            for (int dy = -1; dy <= 1; ++dy)
                Set(x, y + dy, 255);
        }
    }
    // One row (or column) of bright pixels.
    void PaintRow(int y, int x1, int x2)
    {
        for (int x = x1; x < x2; ++x)
            Set(x, y, 255);
    }
    void PaintColumn(int x, int y1, int y2)
    {
        for (int y = y1; y < y2; ++y)
            Set(x, y, 255);
    }

private:
    struct Saved
    {
        unsigned char* vram;
        int xs, ys, pitch;
    } saved_{vram, XS, YS, image_pitch};
    std::vector<unsigned char> image_;
};

} // namespace kyv::testing
