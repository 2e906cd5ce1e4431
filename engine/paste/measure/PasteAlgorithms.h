#pragma once
// The paste measures as algorithms: which measure each device type gets and
// whether its location is a calibration target (its result is not copied
// out). The built-in table registers:
//
// | algorithm          | key letters | device types      | measure (training)      | target |
// | "Paste"            | "pa"        | "p..."            | deposit (bare board)    | no     |
// | "Area calibration" |             | "c2..."           | deposit                 | yes    |
// | "Height calibration"|            | other "c..."      | height calibration      | yes    |
// | "Default"          |             | every other type  | default                 | no     |
//
// "Paste" is the primary algorithm the clients list (help text 10900, its
// parameters in PasteParameters.h); the others are the engine's own.

#include "engine/algorithms/AlgorithmRegistry.h"

#include <string_view>

enum class PasteMeasureKind
{
    Deposit,
    HeightCalibration,
    BareBoard,
    Default,
};

// What the paste family keeps per algorithm.
struct PasteAlgorithm
{
    PasteMeasureKind measure = PasteMeasureKind::Default;
    // The measure while the reference planes train (bare-board training).
    PasteMeasureKind whileTraining = PasteMeasureKind::Default;
    bool calibrationTarget = false;
};

using PasteAlgorithmRegistry = kyv::algorithms::AlgorithmRegistry<PasteAlgorithm>;

// Registers the paste measures (the table above); false when one of them
// could not be registered (a name or type prefix taken already).
bool RegisterPasteMeasures(PasteAlgorithmRegistry& registry);

// The built-in table, made once and never changed.
const PasteAlgorithmRegistry& PasteAlgorithms();

// The paste algorithm of a device type: the table's default for a type no
// other entry takes (and, should the table lack one, the default measure).
const PasteAlgorithm& PasteAlgorithmFor(std::string_view deviceType);
