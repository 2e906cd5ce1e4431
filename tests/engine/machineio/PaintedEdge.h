#pragma once
// The ruler teaching's view of a painted image: profiles sample a grey
// function (one pixel a micron) and the current view sits at the table's
// origin.

#include "engine/image/display/ImagePlanes.h"
#include "engine/machineio/links/XyMenuLink.h"

#include <functional>

class PaintedEdge : public XyMenuLink
{
public:
    int HorizontalProfile(int x, int y, int n, int* out) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = grey(x + i, y);
        return 0;
    }
    int VerticalProfile(int x, int y, int n, int* out) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = grey(x, y + i);
        return 0;
    }
    int CurrentViewPosition(int* x, int* y) override
    {
        *x = 0;
        *y = 0;
        return 0;
    }

    // One straight edge through the image centre, bright on the right.
    std::function<int(int, int)> grey = [](int x, int) { return x < XS / 2 ? 20 : 200; };
};
