#include "platform/sim/scene/BoardScene.h"

#include "platform/sim/scene/PartPainter.h"
#include "platform/sim/scene/SceneNoise.h"
#include "platform/sim/scene/SnapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace kyv::sim
{

namespace
{

// Grid cells hold the deposits that touch them; a cell is at least this many
// microns a side and the grid at most kMaxCells cells. A deposit over more
// than kMaxCellsPerDeposit cells is kept aside and looked at for every
// pixel: no input can make the grid's lists grow beyond the deposits' count
// times that.
constexpr double kMinCell = 1000;
constexpr double kMaxCells = 250'000;
constexpr long long kMaxCellsPerDeposit = 16;
constexpr unsigned char kBoardGrey = 60;
constexpr unsigned char kPasteGrey = 200;
constexpr unsigned char kFiducialGrey = 240;
constexpr int kFiducialSamples = 4; // a side, within a snap pixel
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180;

// The description with its placement applied: deposits and marks where the
// board lies on the table.
SceneDescription Placed(SceneDescription description)
{
    if (!description.placement)
        return description;
    const ScenePlacement& placement = *description.placement;
    for (SceneDeposit& d : description.deposits)
    {
        double cx = (d.x1 + d.x2) / 2;
        double cy = (d.y1 + d.y2) / 2;
        const double halfX = (d.x2 - d.x1) / 2;
        const double halfY = (d.y2 - d.y1) / 2;
        PlaceBoardPoint(placement, cx, cy);
        d = {cx - halfX, cy - halfY, cx + halfX, cy + halfY, d.height};
    }
    for (SceneFiducial& f : description.fiducials)
        PlaceBoardPoint(placement, f.x, f.y);
    return description;
}

// The share of the rectangle inside one of the marks.
double FiducialShare(const std::vector<SceneFiducial>& marks, double x1, double y1, double x2,
                     double y2)
{
    double share = 0;
    for (const SceneFiducial& f : marks)
    {
        if (x2 < f.x - f.halfX || x1 > f.x + f.halfX || y2 < f.y - f.halfY || y1 > f.y + f.halfY)
            continue;
        int inside = 0;
        for (int i = 0; i < kFiducialSamples; ++i)
            for (int j = 0; j < kFiducialSamples; ++j)
            {
                const double u = (x1 + (x2 - x1) * (i + 0.5) / kFiducialSamples - f.x) / f.halfX;
                const double v = (y1 + (y2 - y1) * (j + 0.5) / kFiducialSamples - f.y) / f.halfY;
                inside += u * u + v * v < 1 ? 1 : 0;
            }
        share += static_cast<double>(inside) / (kFiducialSamples * kFiducialSamples);
    }
    return std::min(1.0, share);
}

// The pixel [x1, x2) x [y1, y2) with the rectangles painted over its grey,
// each by the share of the pixel it covers.
double PaintRectangles(const std::vector<SceneRectangle>& rectangles, double grey, double x1,
                       double y1, double x2, double y2)
{
    const double area = (x2 - x1) * (y2 - y1);
    for (const SceneRectangle& r : rectangles)
    {
        const double w = std::min(x2, r.x2) - std::max(x1, r.x1);
        const double h = std::min(y2, r.y2) - std::max(y1, r.y1);
        if (w <= 0 || h <= 0 || area <= 0)
            continue;
        const double share = std::min(1.0, w * h / area);
        grey = grey * (1 - share) + r.grey * share;
    }
    return grey;
}

// Positions to the nearest 1/16 micron, as keys of the noise.
std::uint64_t PositionKey(double micron)
{
    return static_cast<std::uint64_t>(std::llround(micron * 16));
}

double Overlap(double a1, double a2, double b1, double b2)
{
    return std::max(0.0, std::min(a2, b2) - std::max(a1, b1));
}

} // namespace

double ScalesMicronsPerRow(const SceneLaser& laser)
{
    constexpr double kEngineLaserAngleDegrees = 60;
    return 1.0 / (laser.rowsPerMicron * std::tan(kEngineLaserAngleDegrees * kDegreesToRadians));
}

double LaserLineOffset(const SceneLaser& laser)
{
    return ScalesMicronsPerRow(laser) * (laser.zeroHeightRow - kSceneCameraMiddleRow);
}

void PlaceBoardPoint(const ScenePlacement& placement, double& x, double& y)
{
    const double turn = placement.degrees * kDegreesToRadians;
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    const double px = c * x - s * y + placement.dx;
    const double py = s * x + c * y + placement.dy;
    x = px;
    y = py;
}

BoardScene::BoardScene(SceneDescription description)
    : m_description(Placed(std::move(description))),
      m_laserLineOffset(m_description.laser ? LaserLineOffset(*m_description.laser) : 0.0)
{
    BuildIndex();
}

void BoardScene::BuildIndex()
{
    const auto& deposits = m_description.deposits;
    if (deposits.empty())
        return;
    double minX = deposits.front().x1, maxX = deposits.front().x2;
    double minY = deposits.front().y1, maxY = deposits.front().y2;
    for (const SceneDeposit& d : deposits)
    {
        minX = std::min(minX, d.x1);
        maxX = std::max(maxX, d.x2);
        minY = std::min(minY, d.y1);
        maxY = std::max(maxY, d.y2);
    }
    const double width = maxX - minX;
    const double length = maxY - minY;
    m_cell = std::max(kMinCell, std::sqrt(width * length / kMaxCells));
    m_originX = minX;
    m_originY = minY;
    m_columns = static_cast<int>(width / m_cell) + 1;
    m_rows = static_cast<int>(length / m_cell) + 1;
    m_cells.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), {});
    for (std::size_t i = 0; i < deposits.size(); ++i)
    {
        const SceneDeposit& d = deposits[i];
        const int cx1 = CellColumn(d.x1), cx2 = CellColumn(d.x2);
        const int cy1 = CellRow(d.y1), cy2 = CellRow(d.y2);
        if (static_cast<long long>(cx2 - cx1 + 1) * (cy2 - cy1 + 1) > kMaxCellsPerDeposit)
        {
            m_large.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (int y = cy1; y <= cy2; ++y)
            for (int x = cx1; x <= cx2; ++x)
                m_cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_columns) +
                        static_cast<std::size_t>(x)]
                    .push_back(static_cast<std::uint32_t>(i));
    }
}

int BoardScene::CellColumn(double x) const
{
    return std::clamp(static_cast<int>(std::floor((x - m_originX) / m_cell)), 0, m_columns - 1);
}

int BoardScene::CellRow(double y) const
{
    return std::clamp(static_cast<int>(std::floor((y - m_originY) / m_cell)), 0, m_rows - 1);
}

BoardScene::Cover BoardScene::Covered(double x1, double y1, double x2, double y2) const
{
    Cover cover;
    if (m_cells.empty())
        return cover;
    const double area = (x2 - x1) * (y2 - y1);
    if (!(area > 0))
        return cover;
    const auto& deposits = m_description.deposits;
    const auto add = [&](const SceneDeposit& d)
    {
        const double share = Overlap(d.x1, d.x2, x1, x2) * Overlap(d.y1, d.y2, y1, y2) / area;
        if (share <= 0)
            return;
        cover.height += share * d.height;
        cover.share += share;
    };
    for (const std::uint32_t index : m_large)
        add(deposits[index]);
    const double outside = m_cell * 0.5;
    if (x2 < m_originX - outside || y2 < m_originY - outside ||
        x1 > m_originX + m_columns * m_cell + outside || y1 > m_originY + m_rows * m_cell + outside)
        return cover;
    // A pixel is smaller than a cell: it touches at most four cells, and a
    // deposit in two of them must be counted once.
    const int cx1 = CellColumn(x1), cx2 = CellColumn(x2);
    const int cy1 = CellRow(y1), cy2 = CellRow(y2);
    for (int y = cy1; y <= cy2; ++y)
        for (int x = cx1; x <= cx2; ++x)
            for (const std::uint32_t index :
                 m_cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_columns) +
                         static_cast<std::size_t>(x)])
            {
                const SceneDeposit& d = deposits[index];
                // Counted in the cell of its overlap's lower corner only.
                if (CellColumn(std::max(d.x1, x1)) == x && CellRow(std::max(d.y1, y1)) == y)
                    add(d);
            }
    return cover;
}

double BoardScene::PixelHeight(double boardX, double boardY) const
{
    const StageMapping& m = m_description.mapping;
    const double halfX = m.micronsPerColumn / 2;
    const double halfY = m.micronsPerLine / 2;
    return m_description.boardLevel +
           Covered(boardX - halfX, boardY - halfY, boardX + halfX, boardY + halfY).height;
}

double BoardScene::Noise(double boardX, double boardY) const
{
    if (!(m_description.noiseSigma > 0))
        return 0;
    return SeededGaussian(m_description.noiseSigma, m_description.noiseSeed, PositionKey(boardX),
                          PositionKey(boardY));
}

double BoardScene::HeightAt(int column, double stageY) const
{
    return HeightAtStage(column, 0.0, stageY);
}

double BoardScene::HeightAtStage(int column, double stageX, double stageY) const
{
    const StageMapping& m = m_description.mapping;
    const double boardX = m.crossOffset + m.crossScale * stageX +
                          m.columnSign * (column - m.centreColumn) * m.micronsPerColumn;
    const double boardY = m.scanOffset + m.scanScale * stageY - m_laserLineOffset;
    return PixelHeight(boardX, boardY) + Noise(boardX, boardY);
}

void BoardScene::Snap(unsigned char* pixels, int width, int height, double stageX, double stageY,
                      int light, std::optional<double> cardGrey) const
{
    const StageMapping& m = m_description.mapping;
    const double centreX = m.crossOffset + m.crossScale * stageX + m.snapOffsetX;
    const double centreY = m.scanOffset + m.scanScale * stageY + m.snapOffsetY;
    const double sizeX = m.snapMicronsPerPixel;
    const double sizeY = m.snapMicronsPerRow > 0 ? m.snapMicronsPerRow : m.snapMicronsPerPixel;
    // The rectangles' extent: pixels outside it keep their grey.
    SceneRectangle extent{1e300, 1e300, -1e300, -1e300, 0};
    for (const SceneRectangle& r : m_description.rectangles)
        extent = {std::min(extent.x1, r.x1), std::min(extent.y1, r.y1), std::max(extent.x2, r.x2),
                  std::max(extent.y2, r.y2), 0};
    const SnapGeometry geometry(width, height, centreX, centreY, sizeX, sizeY,
                                m.snapSkewDegrees * std::numbers::pi / 180.0);
    if (width <= 0 || height <= 0)
        return;
    // The board the whole snap sees, a pixel wider all round: a mark or a
    // deposit outside it touches no pixel, so each pixel looks only at
    // those within.
    SceneRectangle seen{1e300, 1e300, -1e300, -1e300, 0};
    for (const int x : {0, width - 1})
        for (const int y : {0, height - 1})
        {
            const auto [bx, by] = geometry.BoardCorner(x, y);
            seen = {std::min(seen.x1, bx - sizeX), std::min(seen.y1, by - sizeY),
                    std::max(seen.x2, bx + 2 * sizeX), std::max(seen.y2, by + 2 * sizeY), 0};
        }
    // The pixels a mark in view may cover; the others see none.
    const auto pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<SceneFiducial> marks;
    // The snap's flag planes stay on the grabber's thread between snaps (see
    // the part painter's plane).
    thread_local std::vector<unsigned char> nearMark;
    nearMark.assign(pixelCount, 0);
    for (const SceneFiducial& f : m_description.fiducials)
        if (!(seen.x2 < f.x - f.halfX || seen.x1 > f.x + f.halfX || seen.y2 < f.y - f.halfY ||
              seen.y1 > f.y + f.halfY))
        {
            marks.push_back(f);
            geometry.MarkReach(nearMark, f.x - f.halfX, f.y - f.halfY, f.x + f.halfX,
                               f.y + f.halfY);
        }
    // The pixels a deposit in view may cover; the others are bare board.
    thread_local std::vector<unsigned char> mayCover;
    mayCover.assign(pixelCount, 0);
    for (const SceneDeposit& d : m_description.deposits)
        if (Overlap(d.x1, d.x2, seen.x1, seen.x2) * Overlap(d.y1, d.y2, seen.y1, seen.y2) > 0)
            geometry.MarkReach(mayCover, d.x1, d.y1, d.x2, d.y2);
    // Row by row through plain pointers: the snaps of every test and of the
    // virtual machine pass here, also in the instrumented build.
    std::vector<double> rowCorners(2 * static_cast<std::size_t>(width));
    double* const rowX = rowCorners.data();
    double* const rowY = rowX + width;
    for (int y = 0; y < height; ++y)
    {
        geometry.RowCorners(y, rowX, rowY);
        const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const unsigned char* coverRow = mayCover.data() + rowStart;
        const unsigned char* markRow = nearMark.data() + rowStart;
        unsigned char* out = pixels + rowStart;
        for (int x = 0; x < width; ++x)
        {
            const double bx = rowX[x];
            const double by = rowY[x];
            const double share =
                coverRow[x] ? std::min(1.0, Covered(bx, by, bx + sizeX, by + sizeY).share) : 0.0;
            const double mark =
                markRow[x] ? FiducialShare(marks, bx, by, bx + sizeX, by + sizeY) : 0.0;
            double grey = (kBoardGrey + share * (kPasteGrey - kBoardGrey)) * (1 - mark) +
                          kFiducialGrey * mark;
            if (bx + sizeX > extent.x1 && bx < extent.x2 && by + sizeY > extent.y1 &&
                by < extent.y2)
                grey =
                    PaintRectangles(m_description.rectangles, grey, bx, by, bx + sizeX, by + sizeY);
            out[x] = static_cast<unsigned char>(std::lround(grey));
        }
    }
    if (!m_description.parts.empty())
        PaintParts(pixels, width, height, centreX, centreY, light);
    if (m_description.greyCard)
        PaintGreyCard(pixels, width, height, centreX, centreY,
                      cardGrey.value_or(m_description.greyCard->ambient));
}

void BoardScene::PaintGreyCard(unsigned char* pixels, int width, int height, double centreX,
                               double centreY, double grey) const
{
    const SceneGreyCard& card = *m_description.greyCard;
    const StageMapping& m = m_description.mapping;
    const double sizeX = m.snapMicronsPerPixel;
    const double sizeY = m.snapMicronsPerRow > 0 ? m.snapMicronsPerRow : m.snapMicronsPerPixel;
    const auto value = static_cast<unsigned char>(std::clamp(std::lround(grey), 0L, 255L));
    for (int y = 0; y < height; ++y)
    {
        const double by = centreY - (y + 0.5 - height / 2.0) * sizeY;
        if (by < card.y1 || by >= card.y2)
            continue;
        for (int x = 0; x < width; ++x)
        {
            const double bx = centreX + (x + 0.5 - width / 2.0) * sizeX;
            if (bx >= card.x1 && bx < card.x2)
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = value;
        }
    }
}

void BoardScene::PaintParts(unsigned char* pixels, int width, int height, double centreX,
                            double centreY, int light) const
{
    const bool underLight = light >= 0 && light < 3;
    const StageMapping& m = m_description.mapping;
    const double sizeX = m.snapMicronsPerPixel;
    const double sizeY = m.snapMicronsPerRow > 0 ? m.snapMicronsPerRow : m.snapMicronsPerPixel;
    const double placedTurn = m_description.placement ? m_description.placement->degrees : 0;
    PartPainter painter(width, height);
    for (const ScenePart& part : m_description.parts)
    {
        // The patch's centre turned with its part, then placed with the board.
        const double radians = part.degrees * kDegreesToRadians;
        const double cosine = part.degrees == 0 ? 1.0 : std::cos(radians);
        const double sine = part.degrees == 0 ? 0.0 : std::sin(radians);
        const double dx = part.x - part.pivotX;
        const double dy = part.y - part.pivotY;
        double x = part.pivotX + dx * cosine - dy * sine;
        double y = part.pivotY + dx * sine + dy * cosine;
        if (m_description.placement)
            PlaceBoardPoint(*m_description.placement, x, y);
        // The picture's rows run down the board; a turn anticlockwise on the
        // board is clockwise on the picture.
        PaintedRectangle patch{width / 2.0 + (x - centreX) / sizeX,
                               height / 2.0 + (centreY - y) / sizeY,
                               part.width / sizeX,
                               part.length / sizeY,
                               -(part.degrees + placedTurn),
                               part.grey};
        // A patch that cannot reach the picture, however it is turned,
        // paints nothing: the painter is spared it.
        const double reach = std::hypot(patch.width, patch.height) / 2 + 1;
        if (patch.centreX + reach < 0 || patch.centreX - reach > width ||
            patch.centreY + reach < 0 || patch.centreY - reach > height)
            continue;
        double rampGrey = part.rampGrey;
        if (underLight && part.lights)
        {
            const auto plane = static_cast<std::size_t>(light);
            patch.grey = part.lights->grey[plane];
            rampGrey = part.lights->rampGrey[plane];
        }
        if (part.kind == ScenePartKind::Fillet)
        {
            // Up on the board is up on the picture: the sides keep their numbers.
            patch.colour = PaintedColour{patch.grey, patch.grey, patch.grey};
            patch.ramp = PaintedRamp{{rampGrey, rampGrey, rampGrey}, part.towards};
        }
        painter.Add(patch);
    }
    // The sensor's noise on the painted picture: the scene's sigma in grey
    // levels, its seed moved with the snap's place.
    if (m_description.noiseSigma > 0)
        painter.SetNoise(m_description.noiseSigma,
                         m_description.noiseSeed ^ (PositionKey(centreX) * 0x9E3779B97F4A7C15ULL) ^
                             PositionKey(centreY));
    painter.PaintOver(pixels, width);
}

} // namespace kyv::sim
