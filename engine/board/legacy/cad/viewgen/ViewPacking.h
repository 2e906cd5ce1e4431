#pragma once
// Packing component boxes into camera views: the boxes, the cell grid they
// are bucketed in, and the placement of one view on a cell (corner, collect,
// slide, merge with earlier views, re-centre) that the greedy strategies
// share.

#include "engine/board/legacy/cad/viewgen/GeneratorInputs.h"

#include <cstdint>
#include <vector>

namespace kyv::viewgen
{

struct Box
{
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;
    int device = 0;
};

struct View
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::vector<int> members; // box indices
    bool removed = false;     // emptied by a later view's merge
};

// A strategy's result: its views in list order (removed ones are skipped
// when written) and its score, which counts every view it placed.
struct Packing
{
    std::vector<View> views;
    int score = 0;
};

// The component boxes of the devices, in device order; a device without a
// box (an odd type without ruler) is logged by name.
std::vector<Box> BuildComponentBoxes(const BoardData& board, const OddPartRulers& odd,
                                     GeneratorMessages& log);

bool BoxInView(const Box& box, std::int64_t x, std::int64_t y, CameraView view);

// The cell grid over the boxes' bounding box; cells of XV x YV (or of the
// given cell size). Boxes as large as a view in either direction are in no
// cell (each logged by name when asked).
class CellGrid
{
public:
    // False, with the message, when the grid would be too large to hold.
    bool Build(const std::vector<Box>& boxes, std::int64_t cellWidth, std::int64_t cellHeight,
               CameraView view, const BoardData& board, GeneratorMessages& log);
    int nx = 0;
    int ny = 0;
    std::int64_t X0 = 0;
    std::int64_t Y0 = 0;
    std::int64_t cellWidth = 1;
    std::int64_t cellHeight = 1;
    std::vector<std::vector<int>> cells; // index ix * ny + iy
    int Index(int ix, int iy) const { return ix * ny + iy; }
    // The cell of a point, clamped to the grid.
    int CellOf(std::int64_t x, std::int64_t y) const;
    // The 3 x 3 block around a cell, clipped to the grid.
    std::vector<int> Neighbourhood(int cell) const;
};

// Places views on cells for the greedy strategies.
class ViewPlacer
{
public:
    ViewPlacer(const std::vector<Box>& boxes, CellGrid& grid, CameraView view, bool merge);
    // One view on a cell that holds boxes; the view's index.
    int PlaceOn(int cell);
    Packing Take();

private:
    void Corner(View& v, int cell) const;
    void Collect(View& v, const std::vector<int>& around);
    int CountInView(std::int64_t x, std::int64_t y, const std::vector<int>& around) const;
    // Slides a view onto its members' edges while that brings in more boxes
    // of the neighbourhood; true when it moved.
    bool Slide(View& v, const std::vector<int>& around);
    void Merge(int index, const std::vector<int>& around);
    void Recentre(View& v) const;
    void FileView(int index);
    void UnfileView(int index);

    const std::vector<Box>& boxes_;
    CellGrid& grid_;
    CameraView view_;
    bool merge_;
    Packing packing_;
    std::vector<std::vector<int>> viewsByCell_;
};

} // namespace kyv::viewgen
