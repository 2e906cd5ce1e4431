/*
 * Measures, for one noise level, how well the road finds planted defects and how closely it
 * repeats itself. RunLevel builds a board with defects and a clean one from the same options,
 * sends both through InspectBoard and sets the results against each board's own truth. The clean
 * board goes through repeatedly, and its first run also gives the false calls, errors and pad
 * figures. RunLevel does not call CheckOptions itself and divides by the inspection count, so the
 * options must have been checked before.
 */
#include "tools/accuracy/run/AccuracyRun.h"

#include "tools/accuracy/alone/MeasurementAlone.h"
#include "tools/accuracy/synth/SynthRoad.h"

#include <chrono>
#include <cmath>
#include <map>

namespace accuracy
{

std::string CheckOptions(const AccuracyOptions& options)
{
    if (options.noiseLevels.empty())
        return "no noise level";
    // NaN fails both comparisons, so it takes the isfinite test to turn it away.
    for (const double noise : options.noiseLevels)
        if (!std::isfinite(noise) || noise < 0 || noise > 100)
            return "noise levels lie between 0 and 100 microns";
    if (options.locations < 1 || options.locations > 50000)
        return "the board holds 1 to 50000 locations";
    if (options.inspections < 2 || options.inspections > 100)
        return "the repeatability takes 2 to 100 inspections";
    kyv::boardsynth::BoardSpec spec;
    spec.panels = 1;
    spec.locationsPerPanel = options.locations;
    spec.seed = options.seed;
    return kyv::boardsynth::CheckSpec(spec);
}

bool Passed(const LevelReport& level)
{
    // Measurement errors and repeatability have no say in passing.
    return level.defectBoard.missed.empty() && level.cleanBoard.falseCalls.empty();
}

kyv::boardsynth::SynthBoard BoardOf(const AccuracyOptions& options, bool defects, double noise)
{
    // Both boards share the seed and the location count; apart from the name, the planting of
    // defects alone sets them apart.
    kyv::boardsynth::BoardSpec spec;
    spec.name = defects ? "defects" : "clean";
    spec.panels = 1;
    spec.locationsPerPanel = options.locations;
    spec.seed = options.seed;
    spec.plantDefects = defects;
    spec.noiseSigma = noise;
    return kyv::boardsynth::Synthesise(spec);
}

std::optional<std::vector<Measurement>> InspectBoard(const MachineRoad& road,
                                                     const kyv::boardsynth::SynthBoard& board,
                                                     std::uint64_t noiseSeed, std::string& failure)
{
    const RoadBoard roadBoard = RoadBoardOf(board);
    auto scene = std::make_shared<RoadScene>(board, RoadMapping(), noiseSeed);
    return road.Inspect(roadBoard, std::move(scene), failure);
}

std::optional<LevelReport> RunLevel(const AccuracyOptions& options, double noise,
                                    std::string& failure)
{
    const MachineRoad road;
    LevelReport level;
    level.noiseSigma = noise;

    const kyv::boardsynth::SynthBoard defects = BoardOf(options, true, noise);
    const auto found = InspectBoard(road, defects, options.seed, failure);
    if (!found)
        return std::nullopt;
    level.defectBoard = CallsAgainstTruth(defects.truth, *found, BridgePairsOf(defects));

    const kyv::boardsynth::SynthBoard clean = BoardOf(options, false, noise);
    std::map<std::string, int> toleranceWidth;
    for (const kyv::boardsynth::SynthLocation& location : clean.locations)
    {
        const kyv::boardsynth::PadType& type = clean.types[location.type];
        // Limits are in percent but measured volumes in tenths of a percent, hence the factor:
        // limits of 60 and 140 give a width of 800.
        toleranceWidth[location.name] = 10 * (type.upperVolume - type.lowerVolume);
    }
    std::vector<std::vector<Measurement>> runs;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < options.inspections; ++i)
    {
        // Run i draws its noise from seed + i, so seed 1 with ten inspections uses 1 to 10 on an
        // unchanged board.
        auto run = InspectBoard(road, clean, options.seed + static_cast<std::uint64_t>(i), failure);
        if (!run)
            return std::nullopt;
        // These figures must be taken before the run is moved into the list below.
        if (i == 0)
        {
            level.cleanBoard = CallsAgainstTruth(clean.truth, *run);
            level.errors = ErrorsAgainstTruth(clean.truth, *run);
            level.pads = FiguresByPadSize(clean, MeasureAlone(clean), *run);
        }
        runs.push_back(std::move(*run));
    }
    level.secondsPerInspection =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        options.inspections;
    level.repeatability = VolumeRepeatability(runs, toleranceWidth);
    return level;
}

} // namespace accuracy
