/*
 * Answers threshold lookups from one set of low and top grids held in memory. Lookups share the
 * lock while Replace takes it alone, so a reader gets both values from the same set, never from a
 * half-copied one.
 */
#include "engine/paste/intensity/ContrastGrids.h"

#include <cstdint>
#include <mutex>

int ContrastGrids::Lookup(int x, int y, int width, int height, int* low, int* top) const
{
    std::shared_lock guard(lock_);
    if (grids_.lowRows == 0)
        return 0;
    if (width <= 0 || height <= 0)
        return 0;
    const std::int64_t r = static_cast<std::int64_t>(y) * kGreyGridCells / height;
    const std::int64_t k = static_cast<std::int64_t>(x) * kGreyGridCells / width;
    // A position outside the image has no cell of its own: the nearest
    // cell inside the grid's room answers.
    const auto cell = [](std::int64_t i)
    { return static_cast<std::size_t>(i < 0 ? 0 : (i >= kGreyGridRoom ? kGreyGridRoom - 1 : i)); };
    if (low)
        *low = grids_.low[cell(r)][cell(k)];
    if (top)
        *top = grids_.top[cell(r)][cell(k)];
    return grids_.lowRows;
}

void ContrastGrids::Replace(const ContrastGridSet& grids)
{
    std::unique_lock guard(lock_);
    grids_ = grids;
}

ContrastGridSet ContrastGrids::Current() const
{
    std::shared_lock guard(lock_);
    return grids_;
}

// A weight of 8 turns 20 into 25 and a weight of 16 turns it into 12; below 8 the value passes
// unchanged.
int weighted_grid_value(int value, int weight)
{
    if (weight >= 8)
        return static_cast<int>(static_cast<std::int64_t>(value) * 10 / weight);
    return value;
}
