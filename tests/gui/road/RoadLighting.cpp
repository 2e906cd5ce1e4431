/*
 * Reads results back from two sides: the pixels of one cell in a grid picture, and the lines of
 * the simulated controller's log. The two functions share no state.
 */
#include "RoadLighting.h"

#include "gui/setup/lighting/IntensityGrid.h"

#include <QColor>
#include <QFile>

#include <algorithm>
#include <map>

namespace guitest
{

GridCell ShownGridCell(const QImage& grid, int column, int row)
{
    // Integer division drops the remainder: a picture 135 pixels wide gives 10-pixel cells, column
    // 2 covers x 20 to 29, and the last 5 pixels belong to no cell.
    const int width = grid.width() / gui::IntensityGrid::kCells;
    const int height = grid.height() / gui::IntensityGrid::kCells;
    std::map<QRgb, int> counts;
    GridCell cell;
    for (int y = row * height; y < (row + 1) * height; ++y)
        for (int x = column * width; x < (column + 1) * width; ++x)
        {
            const QColor c = grid.pixelColor(x, y);
            ++counts[c.rgb()];
            if (c.green() - c.red() > 40 && c.blue() - c.red() > 40)
                ++cell.cyanTextPixels;
        }
    // Empty when the picture is null or has fewer pixels than cells; the iterator dereferenced
    // below would then be end().
    if (counts.empty())
        return cell;
    const QColor fill = QColor::fromRgb(std::max_element(counts.begin(), counts.end(),
                                                         [](const auto& a, const auto& b)
                                                         { return a.second < b.second; })
                                            ->first);
    // A tinted fill leaves -1, distinct from black's 0.
    if (fill.red() == fill.green() && fill.green() == fill.blue())
        cell.fillGrey = fill.red();
    return cell;
}

QStringList LightingPeerFrames()
{
    QFile log(qEnvironmentVariable("SIMMACHINE_FOLDER") + QStringLiteral("/run/sim_lighting.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QString prefix = QStringLiteral("sim_lighting: received ");
    QStringList frames;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n'))
        if (line.startsWith(prefix))
            frames << line.mid(prefix.size()).trimmed();
    return frames;
}

} // namespace guitest
