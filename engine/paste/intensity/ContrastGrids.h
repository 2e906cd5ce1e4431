#pragma once
// The contrast grids in force: the low and top grids of the grey map file,
// as differences from their centre cell, which shift the 2-D paste's low and
// top thresholds per region of the image. Loaded at start-up and after every
// grey-map save; read by the inspector threads, so every member takes the
// object's lock, and a lookup allocates nothing.

#include "engine/paste/intensity/GreyMapText.h"

#include <shared_mutex>

class ContrastGrids
{
public:
    // The low row count (0: no grid, outputs untouched); the cell of the
    // image position (x, y) in an image of width x height pixels.
    int Lookup(int x, int y, int width, int height, int* low, int* top) const;
    void Replace(const ContrastGridSet& grids);
    ContrastGridSet Current() const;

private:
    mutable std::shared_mutex lock_;
    ContrastGridSet grids_;
};

// The weight rule of the threshold lookups: with a weight of 8 or more a
// grid value counts value x 10 / weight.
int weighted_grid_value(int value, int weight);
