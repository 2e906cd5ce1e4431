#pragma once
// Bringing a simulated machine's profile up and down: the folders, the
// installation and registry, the serial peers (sim_lighting, sim_plc) and
// the display surface's holder, and the environment a shell exports so that
// the engine (started later on a bus of that shell) runs on them.

#include "tools/simmachine/lib/ProfileFiles.h"
#include "tools/simmachine/lib/ProfileLayout.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kyv::simmachine
{

using Environment = std::vector<std::pair<std::string, std::string>>;

struct UpRequest
{
    std::filesystem::path folder;
    ProfileSettings settings;
    // The folder of sim_lighting and sim_plc.
    std::filesystem::path peerPrograms;
    // The program (and its first arguments) that holds the display surface
    // until SIGTERM, printing a line once it has bound it; the frame's width
    // and height are added.
    std::vector<std::string> displayHolder;
    std::chrono::milliseconds startLimit{10000};
    // The process that owns the machine (the shell that brought it up): every
    // background program ends when it ends. 0: none.
    int owner = 0;
    // The font of the engine's screen texts (the project's data/vile.fnt),
    // installed as the installation's data\vile.fnt; empty: none.
    std::filesystem::path screenFont;
};

struct UpResult
{
    PeerPorts ports;
    Environment environment;
};

// Names of the background programs, as their run files are called.
inline constexpr const char* kLightingPeer = "sim_lighting";
inline constexpr const char* kPlcPeer = "sim_plc";
inline constexpr const char* kBarcodePeer = "sim_barcode";
// The named pipe of the barcode reader's packets, below the run folder (its
// path is exported as KYV_SIM_BARCODE_PACKETS).
inline constexpr const char* kBarcodePackets = "barcode.packets";
// The digital I/O board (--digital-io); its socket and control pipe are
// named in DigitalIoControl.h.
inline constexpr const char* kPortBoardPeer = "sim_portboard";
inline constexpr const char* kGemPeer = "sim_gem";
// sim_gem's record and command files below the run folder (exported as
// KYV_SIM_GEM_RECORD and KYV_SIM_GEM_COMMANDS).
inline constexpr const char* kGemRecord = "gem.record";
inline constexpr const char* kGemCommands = "gem.commands";
inline constexpr const char* kDisplayHolder = "display";

// Writes the profile into the folder and starts its background programs;
// nothing, with `error`, when any step fails (what it started is stopped
// again). A folder whose programs still run is refused.
std::optional<UpResult> BringUp(const UpRequest& request, std::string& error);

// Stops the background programs of the folder's pid files; the names of
// those it ended. False, with `error`, when one would not end.
bool TakeDown(const std::filesystem::path& folder, std::vector<std::string>& stopped,
              std::string& error);

// The profile's environment (KYV_DRIVES, KYV_REGISTRY, the XDG folders,
// KYV_DISPLAY_NAMESPACE, KYV_SIM_SCENE, KYV_INSTALLATION). KYV_SIM_SCENE
// names the board's scene, or the table's when boards arrive on the line.
Environment ProfileEnvironment(const ProfileLayout& layout, const ProfileSettings& settings,
                               const std::string& displayNamespace);

// "export NAME='value'" lines a POSIX shell evaluates back to the values.
std::string ExportLines(const Environment& environment);

} // namespace kyv::simmachine
