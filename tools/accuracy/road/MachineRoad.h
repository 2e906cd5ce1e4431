#pragma once
// The machine's inspection road in one process on the scaled clock: the
// board through the board entry to the engine's inspection unit, the MEI
// stage and strobe on the simulated motion controller, and the camera on the
// simulated grabber looking at the given scene. Each inspection builds the
// road afresh (temporary drives, devices at power-on) and takes it down.

#include "tools/accuracy/road/RoadBoard.h"
#include "tools/accuracy/road/RoadTap.h"

#include "platform/sim/grabber/SceneProviders.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace accuracy
{

// The board X range (the locations' search boxes) within the simulated
// table's cross travel, microns. The road puts the table's origin at
// (-kTableOriginXUm, 5000): the controller's axes run from -10000 to
// 1,200,000 counts, and the cross axis counts down as the board's X grows.
// (Under the stage fixture's origin (-30000, 5000) a swath past board X
// 35 mm drives the cross axis into its minus limit, where the controller
// stops it without a word; the scan move then carries a cross part and the
// grabber times out.)
inline constexpr int kTableOriginXUm = 600000;
inline constexpr int kTableLeftUm = 0;
inline constexpr int kTableRightUm = 600000;

// Where the board lies under the camera: the controller reports both axes
// in counts, `countsPerMicron` a micron (the scene is asked at the reported
// positions). Across the scan the table's axis runs against the board's X:
// camera column `centreColumn` looks at board X `crossOffsetUm` less the
// cross axis, and a column is `micronsPerColumn` wide. Along the scan the
// board's Y is the scan axis less `scanOffsetUm`; the strobe gives a 3-D
// line every 20 microns (40 counts). The cross offset is the table's origin
// (a swath centred at board X c stands at 2 (kTableOriginXUm - c) counts);
// the scan offset is the one under which the deposits of a
// noiseless clean board come out centred along the scan (mean offset error
// under a micron).
struct RoadMapping
{
    int centreColumn = 640;
    double micronsPerColumn = 20;
    double micronsPerLine = 20;
    double countsPerMicron = 2;
    double crossOffsetUm = kTableOriginXUm;
    double scanOffsetUm = 4896;

    double BoardX(int column, double stageX) const
    {
        return crossOffsetUm - stageX / countsPerMicron +
               (column - centreColumn) * micronsPerColumn;
    }
    double BoardY(double stageY) const { return stageY / countsPerMicron - scanOffsetUm; }
};

// The board X range of the locations' search boxes, microns.
std::pair<int, int> SearchExtentX(const RoadBoard& board);

class MachineRoad
{
public:
    // Waits run `1 / clockScale` times faster than real time.
    explicit MachineRoad(double clockScale = 0.005);

    // Inspects the board (one panel, within the table's travel) once with the grabber looking
    // at `scene`: every committed record in commit order, or nullopt with
    // `failure` saying why the road did not complete.
    std::optional<std::vector<Measurement>>
    Inspect(const RoadBoard& board, std::shared_ptr<const kyv::sim::HeightProvider> scene,
            std::string& failure) const;

    // From now on the runs show `tap` (not owned; none: null) their blocks
    // and ready queue entries.
    void SetTap(RoadTap* tap) { tap_ = tap; }
    // From now on the board is inspected in PAS plan mode with `layout` as
    // its PAS layout file (none: with the product plan).
    void SetPasLayout(std::optional<std::string> layout) { pasLayout_ = std::move(layout); }

private:
    double clockScale_;
    RoadTap* tap_ = nullptr;
    std::optional<std::string> pasLayout_;
};

} // namespace accuracy
