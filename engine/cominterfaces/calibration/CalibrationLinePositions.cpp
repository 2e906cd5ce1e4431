// ICalibration's dual-line positions: a display point recorded as fiducial
// 1 of the front (1) or back (2) line's board, and the visit of a line's
// board.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/cominterfaces/stage/DisplayToTable.h"
#include "engine/frame/log/Log.h"
#include "engine/machineio/legacy/XyLinePositions.h"

#include <optional>

namespace
{

bool IsLine(int line)
{
    return line == 1 || line == 2;
}

} // namespace

int CICalibration::SetLinePosition(int line, int nX, int nY)
{
    if (!IsLine(line))
        return 0;
    const std::optional<kyv::cominterfaces::PicturePoint> point =
        kyv::cominterfaces::PointOnPicture(nX, nY);
    if (!point.has_value())
    {
        LogMessage("ICalibration::SetLinePosition", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "%d, %d is not on the picture: line %d kept", nX, nY, line);
        return 0;
    }
    set_line_position_at(line, point->table.x, point->table.y);
    return 0;
}

int CICalibration::TestLinePositions(int line)
{
    if (IsLine(line))
        visit_line_position(line);
    return 0;
}
