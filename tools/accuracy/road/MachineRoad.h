#pragma once
// The machine's inspection road in one process on the scaled clock: the
// board through the board entry to the engine's inspection unit, the MEI
// stage and strobe on the simulated motion controller, and the camera on the
// simulated grabber looking at the given scene. Each inspection builds the
// road afresh (temporary drives, devices at power-on) and takes it down.

#include "tools/accuracy/road/RoadBoard.h"

#include "platform/sim/grabber/SceneProviders.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace accuracy
{

// Where the board lies under the camera in the road's one scan: the scan is
// centred at board X `centreXUm` on camera column `centreColumn`, a column
// is `micronsPerColumn` wide; the controller's scan axis counts
// `countsPerMicron` a micron and reads `scanAxisOffsetUm` microns more than
// the board's Y (the scene's heights are asked at the controller's reported
// scan position, in its counts: one 3-D line every 40 counts for the
// strobe's 20 microns). The offset is the one under which the deposits of a
// noiseless clean board come out centred along the scan (mean offset error
// under a micron); the centre X follows from the plan (RoadMapping::For).
struct RoadMapping
{
    // The plan centres the one scan of a board narrower than the camera's
    // field on its locations' search boxes, 130 microns to the right.
    static RoadMapping For(const RoadBoard& board);

    double centreXUm = 6130;
    int centreColumn = 640;
    double micronsPerColumn = 20;
    // The strobe pulses (one 3-D line each) every 20 microns of the scan.
    double micronsPerLine = 20;
    double countsPerMicron = 2;
    double scanAxisOffsetUm = 4896;

    double BoardX(int column) const
    {
        return centreXUm + (column - centreColumn) * micronsPerColumn;
    }
    double BoardY(double stageY) const { return stageY / countsPerMicron - scanAxisOffsetUm; }
};

// The widest board (search boxes included) the road's one scan covers.
inline constexpr int kMaxBoardWidthUm = 24000;

// The board X range of the locations' search boxes, microns.
std::pair<int, int> SearchExtentX(const RoadBoard& board);

class MachineRoad
{
public:
    // Waits run `1 / clockScale` times faster than real time.
    explicit MachineRoad(double clockScale = 0.005);

    // Inspects the board (one panel, at most kMaxBoardWidthUm wide) once with the grabber looking
    // at `scene`: every committed record in commit order, or nullopt with `failure` saying why the
    // road did not complete.
    std::optional<std::vector<Measurement>>
    Inspect(const RoadBoard& board, std::shared_ptr<const kyv::sim::HeightProvider> scene,
            std::string& failure) const;

private:
    double clockScale_;
};

} // namespace accuracy
