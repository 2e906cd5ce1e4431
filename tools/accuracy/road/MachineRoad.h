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
#include <vector>

namespace accuracy
{

// Where the board lies under the camera in the road's one scan: the scan is
// centred at board X `centreXUm` on camera column `centreColumn`, a column
// is `micronsPerColumn` wide; the controller's scan axis counts
// `countsPerMicron` a micron and reads `scanAxisOffsetUm` microns more than
// the board's Y. The road keeps the board's
// outer locations where this holds (see MachineRoad.cpp).
struct StageMapping
{
    double centreXUm = 6130;
    int centreColumn = 640;
    double micronsPerColumn = 20;
    double countsPerMicron = 2;
    double scanAxisOffsetUm = 4910;

    double BoardX(int column) const { return centreXUm + (column - centreColumn) * micronsPerColumn; }
    double BoardY(double stageY) const { return stageY / countsPerMicron - scanAxisOffsetUm; }
};

// The board X range the road's one scan covers with the mapping above.
inline constexpr int kBoardLeftUm = 1000;
inline constexpr int kBoardRightUm = 11000;

class MachineRoad
{
public:
    // Waits run `1 / clockScale` times faster than real time.
    explicit MachineRoad(double clockScale = 0.02);

    // Inspects the board once with the grabber looking at `scene`: every
    // committed record in commit order, or nullopt with `failure` saying
    // why the road did not complete.
    std::optional<std::vector<Measurement>> Inspect(const RoadBoard& board,
                                                    std::shared_ptr<const kyv::sim::HeightProvider> scene,
                                                    std::string& failure) const;

private:
    double clockScale_;
};

} // namespace accuracy
