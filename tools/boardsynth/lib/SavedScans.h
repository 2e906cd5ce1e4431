#pragma once
// The board's image set as a machine saves one while it inspects with scan
// saving on, written where an off-line station (simmachine up --offline)
// reads it back:
//
// - per 3-D swath of the plan the engine's plan generator makes for the
//   board under the station's own settings (its unit configuration, scales
//   and height calibration, the board's settings file), the raw scan the
//   simulated camera takes there (the grabber's line renderer and the
//   grabber's look-up table), named as scan saving names it, under the
//   transfer program's off-line folder;
// - the panel log: the fiducial model of the board as planted, then the
//   unit's key lines (laser row, reference plane, camera window and plan
//   settings), each through the engine's writer;
// - the saved plan through the plan file writer, and the board settings
//   file the machine copies beside its scans.
//
// The station's installation must be <drives>/c/zqx, as the profile lays it
// out: the engine's paths name it c:\zqx.

#include "tools/boardsynth/lib/BoardSynth.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kyv::boardsynth
{

struct SavedSetRequest
{
    int number = 1;          // the report number, 1 or more
    std::string scale = "S"; // the scale (image set) name
    // Microns the saved plan's first 3-D scan is moved along X (the scans
    // stay where the plan put them).
    int moveFirstScanX = 0;
};

inline constexpr int kMaxSavedSetNumber = 9999;
inline constexpr int kMaxSavedPlanMove = 100'000;

// "N@SCALE": N from 1 to kMaxSavedSetNumber, SCALE a safe file name of at
// most 16 characters; nullopt with `error` otherwise.
std::optional<SavedSetRequest> ParseSavedSet(const std::string& text, std::string& error);

// Writes the set of `board` (already written into `installation` by
// WriteInstallation, the station's profile brought up there). False with
// `error` on the first failure.
bool WriteSavedScans(const SynthBoard& board, const std::filesystem::path& installation,
                     const SavedSetRequest& request, WrittenFiles& written, std::string& error);

} // namespace kyv::boardsynth
