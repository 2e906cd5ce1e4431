/*
 * Turns an UpRequest into a running profile. BringUp checks the request first, then writes the
 * installation, exports the environment into its own process, starts the peers one after another
 * and writes the registry last, since that needs the device paths the peers report. Once the first
 * start has been tried, a failure goes through TakeDown, which finds the programs from the folder
 * alone. The caller gets the ports and an environment that ExportLines turns into shell text.
 */
#include "tools/simmachine/lib/SimulatedMachine.h"

#include "tools/simmachine/lib/DigitalIoControl.h"
#include "tools/simmachine/lib/PlcControl.h"

#include "tools/simmachine/lib/PeerProcesses.h"
#include "tools/simmachine/lib/ProfileFaults.h"

#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/plc/BoardOfferText.h"
#include "platform/sim/portboard/PortBoardWire.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace kyv::simmachine
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

constexpr std::chrono::milliseconds kStopGrace = 5s;
// The machine's inputs as the PLC sends them: air pressure on (bit 4), both
// scan lasers ready (bits 13 and 14), no emergency stop.
constexpr const char* kPlcInputs = "24592,0,0,0";

// A display namespace of this profile alone: the folder's hash, so that
// profiles side by side never share a surface.
std::string DisplayNamespace(const ProfileLayout& layout)
{
    // The remainder keeps the suffix to ten digits at most. BringUp computes the name once and
    // passes it on in KYV_DISPLAY_NAMESPACE, so the programs that need it do not have to hash the
    // folder themselves.
    const std::size_t hash = std::hash<std::string>{}(layout.Folder().string());
    return "kyvsim" + std::to_string(hash % 1000000007u);
}

// A peer's arguments with its "--fault" settings.
std::vector<std::string> WithFaults(std::vector<std::string> arguments,
                                    const std::vector<std::string>& faults)
{
    for (const std::string& fault : faults)
    {
        arguments.push_back("--fault");
        arguments.push_back(fault);
    }
    return arguments;
}

// A background program's arguments: detached, ending with the owner.
std::vector<std::string> Detached(int owner, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "--detached");
    // An owner of 0 means none, so no "--owner" is passed and the program is not tied to another
    // process.
    if (owner > 0)
    {
        arguments.push_back("--owner");
        arguments.push_back(std::to_string(owner));
    }
    return arguments;
}

// sim_plc's arguments: its input words and control pipe, and with boards
// arriving the conveyor's boards, table and first offer.
std::vector<std::string> PlcArguments(const ProfileLayout& layout, const ProfileSettings& settings)
{
    // The default word is 16 + 8192 + 16384 = 24592, that is bits 4, 13 and 14. Words given by the
    // user are passed on unchecked here.
    std::vector<std::string> arguments = {
        "--inputs", settings.plcInputs.empty() ? std::string(kPlcInputs) : settings.plcInputs,
        "--control", (layout.Run() / kPlcControl).string()};
    // Tests whether an offer is present, not its count: an offer of 0 boards still gives sim_plc
    // its conveyor, which later offers through the control pipe rely on.
    if (settings.arrivals)
        arguments.insert(arguments.end(), {"--boards", layout.Installation().string(), "--table",
                                           layout.TableScene().string(), "--arrivals",
                                           kyv::sim::BoardOfferText(*settings.arrivals)});
    return arguments;
}

} // namespace

Environment ProfileEnvironment(const ProfileLayout& layout, const ProfileSettings& settings,
                               const std::string& displayNamespace)
{
    // Must agree with the "--table" path in PlcArguments: with arrivals, the camera reads the same
    // file that sim_plc is told to use for the table.
    const fs::path scene = settings.arrivals ? layout.TableScene() : layout.Scene(settings.board);
    return {{"KYV_DRIVES", layout.Drives().string()},
            {"KYV_REGISTRY", layout.Registry().string()},
            {"XDG_DATA_HOME", layout.XdgData().string()},
            {"XDG_CONFIG_HOME", layout.XdgConfig().string()},
            {"XDG_RUNTIME_DIR", layout.XdgRuntime().string()},
            {"KYV_DISPLAY_NAMESPACE", displayNamespace},
            {"KYV_SIM_SCENE", scene.string()},
            {"KYV_INSTALLATION", layout.Installation().string()}};
}

std::string ExportLines(const Environment& environment)
{
    std::string text;
    for (const auto& [name, value] : environment)
    {
        // Within single quotes a shell takes every character as it stands except the quote itself,
        // which has to close the string, add an escaped quote and open it again: it's becomes
        // 'it'\''s'.
        std::string quoted = "'";
        for (const char c : value)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += "export " + name + "=" + quoted + "'\n";
    }
    return text;
}

// The steps up to the first peer return directly on failure, since nothing has been started yet;
// from the first Start on they return through fail(). Files already written stay in the folder in
// both cases.
std::optional<UpResult> BringUp(const UpRequest& request, std::string& error)
{
    if (!IsBoardName(request.settings.board))
    {
        error = "not a board name: '" + request.settings.board +
                "' (1 to 64 letters, digits, '_' or '-')";
        return std::nullopt;
    }
    // Signal 0 sends nothing and only tests that the process exists. EPERM also means that it
    // exists, but belongs to another user, so it passes.
    if (request.owner > 0 && ::kill(request.owner, 0) != 0 && errno != EPERM)
    {
        error = "the machine's owner (process " + std::to_string(request.owner) + ") does not run";
        return std::nullopt;
    }
    // Sorted before MakeFolders, so that a mistyped fault setting leaves the disk untouched.
    const std::optional<ProfileFaults> faults = SortProfileFaults(request.settings.faults, error);
    if (!faults)
        return std::nullopt;
    const ProfileLayout layout(request.folder);
    if (!layout.MakeFolders(error))
        return std::nullopt;
    PeerProcesses peers(layout);
    // Has to come before the files are written: otherwise a second "up" would replace the
    // configuration under a machine that is still running.
    if (const std::vector<std::string> running = peers.Running(); !running.empty())
    {
        error = layout.Folder().string() + " is up already (" + running.front() +
                " runs): take it down first";
        return std::nullopt;
    }
    if (!WriteInstallationFiles(layout, request.settings, error))
        return std::nullopt;
    if (!request.screenFont.empty())
    {
        std::error_code failure;
        // Follows WriteInstallationFiles because MakeFolders makes the installation folder but not
        // its "data" folder. Overwriting lets the same folder be brought up again; without that
        // option an existing font would be an error.
        fs::copy_file(request.screenFont, layout.Installation() / "data" / "vile.fnt",
                      fs::copy_options::overwrite_existing, failure);
        if (failure)
        {
            error = "cannot install the screen font " + request.screenFont.string() + ": " +
                    failure.message();
            return std::nullopt;
        }
    }

    UpResult result;
    const std::string space = DisplayNamespace(layout);
    result.environment = ProfileEnvironment(layout, request.settings, space);
    // Added before the loop below, so the background programs inherit the engine's faults too.
    // Variables appended further down reach only the returned environment; the peers concerned get
    // those paths as arguments.
    if (!faults->engine.empty())
        result.environment.emplace_back(kyv::sim::kFaultsVariable, faults->engine);
    // The background programs take the profile's environment with them.
    for (const auto& [name, value] : result.environment)
        ::setenv(name.c_str(), value.c_str(), 1);

    std::vector<std::string> ignored;
    // Kept apart from `error`, so that a problem while stopping does not replace the message about
    // what failed first.
    std::string stopError;
    const auto fail = [&]() -> std::optional<UpResult>
    {
        TakeDown(layout.Folder(), ignored, stopError);
        return std::nullopt;
    };
    const int owner = request.owner;
    const auto lighting =
        peers.Start(kLightingPeer, (request.peerPrograms / kLightingPeer).string(),
                    Detached(owner, WithFaults({}, faults->lighting)), request.startLimit, error);
    if (!lighting)
        return fail();
    const auto plc = peers.Start(
        kPlcPeer, (request.peerPrograms / kPlcPeer).string(),
        Detached(owner, WithFaults(PlcArguments(layout, request.settings), faults->plc)),
        request.startLimit, error);
    if (!plc)
        return fail();
    // An empty string stands for "not asked for" and an empty optional for "failed to start", so
    // the value can be read safely for the ports below.
    std::optional<std::string> barcode = std::string();
    if (request.settings.barcodeReader)
    {
        const std::string packets = (layout.Run() / kBarcodePackets).string();
        barcode = peers.Start(kBarcodePeer, (request.peerPrograms / kBarcodePeer).string(),
                              Detached(owner, {"--packets", packets}), request.startLimit, error);
        if (!barcode)
            return fail();
        result.environment.emplace_back("KYV_SIM_BARCODE_PACKETS", packets);
    }
    if (request.settings.digitalIo)
    {
        const std::string socket = (layout.Run() / kPortBoardSocket).string();
        // Only success matters here: this peer is reached through the socket path chosen above, so
        // the line it reports is not kept among the ports.
        if (!peers.Start(kPortBoardPeer, (request.peerPrograms / kPortBoardPeer).string(),
                         Detached(owner, {"--socket", socket, "--control",
                                          (layout.Run() / kPortBoardControl).string()}),
                         request.startLimit, error))
            return fail();
        result.environment.emplace_back(kyv::sim::kPortBoardSocketVariable, socket);
    }
    std::optional<std::string> gemServer = std::string();
    if (request.settings.gemServer)
    {
        const std::string record = (layout.Run() / kGemRecord).string();
        const std::string commands = (layout.Run() / kGemCommands).string();
        gemServer = peers.Start(kGemPeer, (request.peerPrograms / kGemPeer).string(),
                                Detached(owner, {"--record", record, "--commands", commands}),
                                request.startLimit, error);
        if (!gemServer)
            return fail();
        result.environment.emplace_back("KYV_SIM_GEM_RECORD", record);
        result.environment.emplace_back("KYV_SIM_GEM_COMMANDS", commands);
    }
    if (!request.displayHolder.empty())
    {
        // The first word is the program itself and goes to Start separately. For {program,
        // "display"}, a 1280 by 1024 frame and owner 4321 the arguments become: display 1280 1024
        // --owner 4321. Detached() is not used, since the display command knows no "--detached"
        // and sets that itself.
        std::vector<std::string> arguments(request.displayHolder.begin() + 1,
                                           request.displayHolder.end());
        arguments.push_back(std::to_string(request.settings.frameWidth));
        arguments.push_back(std::to_string(request.settings.frameHeight));
        if (request.settings.colourDisplay)
            arguments.emplace_back("--colour");
        if (owner > 0)
            arguments.insert(arguments.end(), {"--owner", std::to_string(owner)});
        if (!peers.Start(kDisplayHolder, request.displayHolder.front(), arguments,
                         request.startLimit, error))
            return fail();
    }
    // The order follows the fields of PeerPorts. The four values are present at this point,
    // because each failed start has returned already.
    result.ports = {*lighting, *plc, *barcode, *gemServer};
    // Comes after the peers because the pseudo-terminals' paths are known only once they run. The
    // engine has to be started after this, when the hive is complete.
    if (!WriteMachineRegistry(layout, request.settings, result.ports, error))
        return fail();
    return result;
}

bool TakeDown(const fs::path& folder, std::vector<std::string>& stopped, std::string& error)
{
    const ProfileLayout layout(folder);
    // A fresh PeerProcesses is enough, as it is built from the folder only; that is why "down" can
    // stop programs which another simmachine process started. kStopGrace is the limit handed to
    // StopAll.
    return PeerProcesses(layout).StopAll(kStopGrace, stopped, error);
}

} // namespace kyv::simmachine
