#pragma once
// The accuracy report's runs: for each noise level of the table, a board
// with every kind planted, the same board clean, and the clean board
// inspected again with fresh noise, all through the machine's road in one
// process; their results set against the planted truth.

#include "tools/accuracy/report/AccuracyFigures.h"
#include "tools/accuracy/road/MachineRoad.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace accuracy
{

// The demo (scripts/virtualmachine, machine.BoardSpec) inspects the board of
// the smallest noise level with these locations and seed: change both
// together.
struct AccuracyOptions
{
    std::vector<double> noiseLevels{0, 2, 4, 8}; // sigma, microns
    int locations = 60;                          // of the board's one panel
    std::uint64_t seed = 1;
    int inspections = 10; // of the clean board, for the repeatability
};

// An empty text when the options can run, else what is wrong.
std::string CheckOptions(const AccuracyOptions& options);

struct LevelReport
{
    double noiseSigma = 0;
    MeasurementErrors errors; // the clean board's first inspection
    Calls defectBoard;        // the board with every kind planted
    Calls cleanBoard;         // its first inspection
    Repeatability repeatability;
    // Per pad size: the clean board's first inspection beside the same
    // deposits measured alone.
    std::vector<PadFigures> pads;
    double secondsPerInspection = 0; // real time, scaled clock
};

// True when every planted defect was found and the clean board had no false
// call.
bool Passed(const LevelReport& level);

// The synthesised board of the options (one panel), clean or with every
// kind planted, at a noise level.
kyv::boardsynth::SynthBoard BoardOf(const AccuracyOptions& options, bool defects, double noise);

// One inspection of a synthesised board on the road, the noise drawn from
// `noiseSeed`; nullopt with `failure` when the road did not complete.
std::optional<std::vector<Measurement>> InspectBoard(const MachineRoad& road,
                                                     const kyv::boardsynth::SynthBoard& board,
                                                     std::uint64_t noiseSeed, std::string& failure);

// Runs one noise level; nullopt with `failure` when a road did not complete.
std::optional<LevelReport> RunLevel(const AccuracyOptions& options, double noise,
                                    std::string& failure);

} // namespace accuracy
