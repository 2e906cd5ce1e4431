#pragma once
// A synthesised board program installed under the simulated machine's
// installation folder: its data, log and cad folders, the machine's
// configuration (with the options given) and scales file, and the board's
// files. False (with the failure recorded) when the board could not be
// written.

#include "support/installation/TempDrives.h"
#include "tools/boardsynth/lib/BoardSynth.h"
#include "tools/siminstallation/InstallationTexts.h"
#include "tools/simmachine/lib/ProfileFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace kyv::testing
{

// A clean board of one panel of four locations with its fiducial marks: the
// least the simulated stage, scales and camera need to be set up on.
inline kyv::boardsynth::BoardSpec SmallMarkedBoardSpec(const char* name, std::uint64_t seed)
{
    kyv::boardsynth::BoardSpec spec;
    spec.name = name;
    spec.panels = 1;
    spec.locationsPerPanel = 4;
    spec.seed = seed;
    spec.plantDefects = false;
    spec.fiducialMarks = true;
    return spec;
}

inline bool InstallSynthesisedBoard(const std::filesystem::path& zqx,
                                    const kyv::boardsynth::SynthBoard& board,
                                    const kyv::siminstall::MachineConfigOptions& config)
{
    for (const char* folder : {"data", "log", "cad"})
        std::filesystem::create_directories(zqx / folder);
    TempDrives::WriteFile(zqx / "data" / "config.txt", kyv::siminstall::MachineConfigText(config));
    TempDrives::WriteFile(zqx / "data" / "scale.wqn", kyv::simmachine::ScalesFileText());
    kyv::boardsynth::WrittenFiles written;
    std::string error;
    const bool installed = kyv::boardsynth::WriteInstallation(
        board, zqx, std::filesystem::path("data") / kyv::siminstall::kLibraryFile,
        kyv::boardsynth::DefaultProXmlSettings(), written, error);
    EXPECT_TRUE(installed) << error;
    return installed;
}

} // namespace kyv::testing
