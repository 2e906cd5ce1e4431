#pragma once
// What the lighting windows show and send, as a road case reads it back: a
// cell of the camera's grey-level grid on the screen, and the frames the
// simulated lighting controller received.

#include <QImage>
#include <QStringList>

namespace guitest
{

struct GridCell
{
    int fillGrey = -1;      // the cell's most common colour, when it is a grey
    int cyanTextPixels = 0; // pixels where green and blue stand well above red
};

// The cell (column, row) of a picture of the 13 x 13 grid.
GridCell ShownGridCell(const QImage& grid, int column, int row);

// The frames the simulated lighting controller received, in order.
QStringList LightingPeerFrames();

} // namespace guitest
