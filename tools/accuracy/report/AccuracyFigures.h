#pragma once
// The accuracy figures of a noise level: the measured results set against
// the planted truth of the board they came from.

#include "tools/accuracy/road/RoadBoard.h"
#include "tools/boardsynth/lib/BoardSynth.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace accuracy
{

using kyv::boardsynth::TruthRecord;

// Mean and standard deviation (population) of a set of errors.
struct Spread
{
    double mean = 0;
    double sigma = 0;
    int count = 0;
};
Spread SpreadOf(const std::vector<double>& values);

// Measured minus true over every location of a board: height and offsets
// in microns, area and volume in percent of nominal.
struct MeasurementErrors
{
    Spread height;
    Spread area;
    Spread volume;
    Spread offsetX;
    Spread offsetY;
};
// Only locations with exactly one result count; `truth` names every location.
MeasurementErrors ErrorsAgainstTruth(const std::vector<TruthRecord>& truth,
                                     const std::vector<Measurement>& measured);

// The errors of one pad size: its clean deposits (those with one result),
// measured on the road and measured alone on ideal images.
struct PadFigures
{
    std::string type;
    int widthUm = 0;  // along the board's X
    int lengthUm = 0; // along the board's Y
    MeasurementErrors alone;
    MeasurementErrors road;
};
// One entry per pad type of the board that has clean deposits, in the
// board's type order.
std::vector<PadFigures> FiguresByPadSize(const kyv::boardsynth::SynthBoard& board,
                                         const std::vector<Measurement>& alone,
                                         const std::vector<Measurement>& road);

// The defects found and the false calls of one inspected board. A planted
// defect is found when its location's one result carries the kind's bit; a
// clean location whose result carries any error bit, or that has no result
// or more than one, is a false call.
//
// A bridge is one defect between two deposits, and the machine reports it
// on the deposit whose bridge box (to its right, below it) covers the strip.
// The two ends of each of `bridges` count as one planted bridge, found when
// either end's one result carries the bridge bit, whether the truth marks
// the first end only or both.
struct Calls
{
    std::map<std::string, int> planted; // by kind
    std::map<std::string, int> found;
    std::vector<std::string> missed;     // "location (kind)"
    std::vector<std::string> falseCalls; // "location: why"
    int Planted() const;
    int Found() const;
};
using BridgePair = std::pair<std::string, std::string>; // the two ends' locations
Calls CallsAgainstTruth(const std::vector<TruthRecord>& truth,
                        const std::vector<Measurement>& measured,
                        const std::vector<BridgePair>& bridges = {});

// Repeatability of the volume over repeated inspections of one board: per
// location, 6 sigma of its volume as a percentage of its volume tolerance
// width (tenths of a percent of nominal). Locations missing from a run are
// left out of that run.
struct Repeatability
{
    double worstPct = 0;
    double meanPct = 0;
    std::string worstLocation;
};
Repeatability VolumeRepeatability(const std::vector<std::vector<Measurement>>& runs,
                                  const std::map<std::string, int>& toleranceWidthPct10);

} // namespace accuracy
