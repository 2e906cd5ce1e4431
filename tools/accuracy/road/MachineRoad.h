#pragma once
// The machine's inspection road in one process on the scaled clock: the
// board through the board entry to the engine's inspection unit, the MEI
// stage and strobe on the simulated motion controller, and the camera on the
// simulated grabber looking at the given scene. Each inspection builds the
// road afresh (temporary drives, devices at power-on) and takes it down.

#include "tools/accuracy/road/RoadBoard.h"

#include "platform/sim/grabber/SceneProviders.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ImageContainer;

namespace accuracy
{

// Where the board lies under the camera: the controller reports both axes
// in counts, `countsPerMicron` a micron (the scene is asked at the reported
// positions). Across the scan the table's axis runs against the board's X:
// camera column `centreColumn` looks at board X `crossOffsetUm` less the
// cross axis, and a column is `micronsPerColumn` wide. Along the scan the
// board's Y is the scan axis less `scanOffsetUm`; the strobe gives a 3-D
// line every 20 microns (40 counts). The cross offset is where the plan's
// swaths put the board (a swath centred at board X c stands at 2 (30000 - c)
// counts); the scan offset is the one under which the deposits of a
// noiseless clean board come out centred along the scan (mean offset error
// under a micron).
struct RoadMapping
{
    int centreColumn = 640;
    double micronsPerColumn = 20;
    double micronsPerLine = 20;
    double countsPerMicron = 2;
    double crossOffsetUm = 30000;
    double scanOffsetUm = 4896;

    double BoardX(int column, double stageX) const
    {
        return crossOffsetUm - stageX / countsPerMicron +
               (column - centreColumn) * micronsPerColumn;
    }
    double BoardY(double stageY) const { return stageY / countsPerMicron - scanOffsetUm; }
};

// The widest board (the locations' search boxes) the road scans: one swath.
// On a board of several swaths the stage's scan move of the second swath
// carries a cross-axis part and the grabber times out; until that is mended
// the road refuses such boards.
inline constexpr int kMaxBoardWidthUm = 24000;

// The board X range of the locations' search boxes, microns.
std::pair<int, int> SearchExtentX(const RoadBoard& board);

class MachineRoad
{
public:
    // Waits run `1 / clockScale` times faster than real time.
    explicit MachineRoad(double clockScale = 0.005);

    // Inspects the board (one panel, one swath) once with the grabber looking
    // at `scene`: every committed record in commit order, or nullopt with
    // `failure` saying why the road did not complete. With `log`, the run's
    // log history from the board entry on is kept there.
    std::optional<std::vector<Measurement>>
    Inspect(const RoadBoard& board, std::shared_ptr<const kyv::sim::HeightProvider> scene,
            std::string& failure, std::string* log = nullptr) const;

    // From now on each location image the road's acquisition hands to the
    // ready queue is shown to `tap` first (on the acquisition's thread).
    void SetLocationImageTap(std::function<void(const ImageContainer&)> tap);

private:
    double clockScale_;
    std::function<void(const ImageContainer&)> tap_;
};

} // namespace accuracy
