#pragma once
// The result charts of the last board the engine draws into its display
// image for the GUI: the results graph (histograms of area, height and
// volume, or of the X and Y offsets) and the grid of bulls-eye charts, one
// offset scatter per stencil with its process window.

// The results graph of the last board.
void halvaro_graph();

// The grid of bulls-eye charts; the index of the last stencil drawn.
int draw_bullseye_charts();

namespace kyv::results
{

// The grid of mc charts: rows and columns.
struct BullseyeGrid
{
    int charts = 1;
    int rows = 1;
    int columns = 2;
};
// mc from the stencil count (the empty name included): a board without
// stencils gets one chart.
BullseyeGrid BullseyeGridFor(int stencilCount);

// The colours of the X and Y captions under a chart.
inline constexpr int kChartColourX = 5;
inline constexpr int kChartColourY = 6;

} // namespace kyv::results
