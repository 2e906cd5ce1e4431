// simmachine: the simulated machine's profile for the engine on one Linux box.
//
//   simmachine up <folder> --board <name> [--peers <folder>] [--fault <device>.<knob>=<value>]...
//                 [--plc-inputs W0,W1,W2,W3] [--barcode-reader] [--fiducials]
//                 [--arrivals COUNT [--arrival-every SECONDS] [--arriving-boards NAMES]]
//                 [--digital-io] [--colour-display] [--owner PID] ...
//   simmachine down <folder>
//   simmachine plc-inputs <folder> W0,W1,W2,W3
//   simmachine digital-inputs <folder> B0,B1,B2,B3
//   simmachine arrivals <folder> COUNT [--every SECONDS] [--boards NAMES]
//   simmachine display <width> <height> [--colour] [--owner PID]   (started by "up")
//
// "up" writes the profile into <folder> (the installation, the registry, the
// XDG folders), starts the serial peers and the display surface's holder,
// and prints "export NAME=value" lines for a shell to eval before it starts
// its bus and the engine. "down" stops what "up" started. Nothing is written
// outside <folder> (the display surface and the peers' pseudo-terminals live
// as long as their programs).

#include "tools/simmachine/lib/DigitalIoControl.h"
#include "tools/simmachine/lib/PeerProcesses.h"
#include "tools/simmachine/lib/PlcControl.h"
#include "tools/simmachine/lib/SimulatedMachine.h"

#include "platform/display/DisplayHost.h"
#include "platform/sim/plc/BoardOfferText.h"
#include "platform/sim/programs/PeerProgram.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace kyv::simmachine;

// Printed by Usage on stderr and by the help command on stdout. The ranges and defaults in it are
// plain text, so a change to kDefaultArrivalSeconds or kMaximumArrivalSeconds has to be made here
// as well.
constexpr const char* kUsage =
    "usage:\n"
    "  simmachine up <folder> --board <name> [--peers <folder>]\n"
    "                [--fault <device>.<knob>=<value>]... [--plc-inputs W0,W1,W2,W3]\n"
    "                [--barcode-reader] [--fiducials] [--gem-server] [--older-road]\n"
    "                [--offline] [--error-images] [--error-text-images] [--dual-files]\n"
    "                [--awa] [--digital-io] [--colour-display]\n"
    "                [--arrivals COUNT [--arrival-every SECONDS]\n"
    "                [--arriving-boards NAME[,NAME...]]] [--owner PID]\n"
    "      Writes a simulated machine's profile into <folder> (made when missing):\n"
    "      drives/c/zqx (the installation c:\\zqx\\ with data\\config.txt naming <name>\n"
    "      as the default board), registry/, xdg/, run/; starts sim_lighting and\n"
    "      sim_plc on pseudo-terminals and the display surface's holder; prints\n"
    "      \"export NAME='value'\" lines (KYV_DRIVES, KYV_REGISTRY, XDG_DATA_HOME,\n"
    "      XDG_CONFIG_HOME, XDG_RUNTIME_DIR, KYV_DISPLAY_NAMESPACE, KYV_SIM_SCENE,\n"
    "      KYV_INSTALLATION) for a shell to eval. --peers: the folder of sim_lighting\n"
    "      and sim_plc (default: where the build put them). --fault sets a fault knob of\n"
    "      a simulator (motion, grabber, camera, portboard, u500: through KYV_SIM_FAULTS,\n"
    "      exported too; lighting, plc: as arguments of the peer). --plc-inputs: the\n"
    "      four input words sim_plc sends (decimal; default the machine ready).\n"
    "      --barcode-reader: a \"general\" barcode reader on sim_barcode (COM7); each\n"
    "      line written to the named pipe KYV_SIM_BARCODE_PACKETS (exported) is one\n"
    "      packet.\n"
    "      --fiducials: the boards' fiducials are located by the camera (data\\config.txt\n"
    "      without \"NoFiducialsNeeded\").\n"
    "      --gem-server: a SECS/GEM host on sim_gem (its port in the registry, \"G 1\"\n"
    "      and \"remotehostcontrol 1\" in data\\config.txt); its record is the file\n"
    "      KYV_SIM_GEM_RECORD, each line written to KYV_SIM_GEM_COMMANDS is injected.\n"
    "      --older-road: the inspection unit's configuration \"Active\" false, so the\n"
    "      boards take the older 2-D view road.\n"
    "      --error-images: data\\config.txt's \"I\" line switches error images on, named\n"
    "      by the board barcode, with the default limits (img\\Raw\\E_<barcode>_<location>).\n"
    "      --error-text-images: as --error-images, the error text composed beneath each\n"
    "      error's display image (the \"I\" line's seventh value 1).\n"
    "      --dual-files: dual-file processing on (\"D 2\" in data\\config.txt) with one\n"
    "      pair in data\\DualFiles.xml: <name> and <name>_partner.\n"
    "      --awa: the conveyor width adjustment fitted (the machine-I/O key's\n"
    "      \"AWAEnabled\" \"1\", widths 50 to 500 mm, \"AwaPlxControlEnabled\" \"0\").\n"
    "      --digital-io: a digital I/O board on sim_portboard behind the kernel port\n"
    "      driver (its socket exported as KYV_SIM_PORT_BOARD), the older code's digital\n"
    "      I/O fitted (\"di 1\") and the board's lines in data\\opto_new.cfg.\n"
    "      --colour-display: a colour machine: the display key's \"colour\" display in\n"
    "      \"RGBPseudo\" mode, so the older road inspects in colour (each view's three\n"
    "      planes under the application's three lights).\n"
    "      --arrivals: boards arrive on the line: sim_plc's conveyor carries in the\n"
    "      boards the upstream machine offers (COUNT from the start, 0 to 1000, one every\n"
    "      --arrival-every SECONDS, 0 to 3600, default 5; each the synthesised board of\n"
    "      the next name of --arriving-boards in turn, default <name>), the camera looks\n"
    "      at the board on the table (KYV_SIM_SCENE is run/table.scene), and the\n"
    "      machine inspects each board that arrives and passes it on.\n"
    "      --owner: the process that owns the machine (default the shell that runs\n"
    "      simmachine, past the subshell of a command substitution): the background\n"
    "      programs end with it.\n"
    "      --offline: an off-line station (its own registry root SOFTWARE\\KyvoraOffline\\):\n"
    "      the boards' saved scans are replayed from c:\\offline (the transfer program's\n"
    "      OfflineDirectory), where boardsynth --saved-scans writes them.\n"
    "  simmachine plc-inputs <folder> W0,W1,W2,W3\n"
    "      Hands new input words (0 to 65535 each) to the running sim_plc of <folder>;\n"
    "      its next input packet carries them.\n"
    "  simmachine digital-inputs <folder> B0,B1,B2,B3\n"
    "      Hands new input levels of data ports 0-3 (0 to 255 each, a 0 bit an active\n"
    "      line) to the running sim_portboard of <folder>.\n"
    "  simmachine arrivals <folder> COUNT [--every SECONDS] [--boards NAME[,NAME...]]\n"
    "      The upstream machine of a profile brought up with --arrivals offers COUNT\n"
    "      more boards (0 to 1000), one every SECONDS (default 5), named in turn from\n"
    "      --boards (default the profile's board).\n"
    "  simmachine down <folder>\n"
    "      Stops the programs \"up\" started for <folder> (from its run/*.pid).\n"
    "  simmachine display <width> <height> [--colour] [--owner PID]\n"
    "      Holds the display surface of that frame size (--colour: three bytes a\n"
    "      pixel, for the colour display) until SIGTERM or the owner's end (\"up\"\n"
    "      starts it).\n";

#ifndef KYV_SIM_PEER_FOLDER
// The build normally defines the folder. With the empty text the peers' paths are their bare
// names, such as "sim_lighting", unless --peers gives a folder.
#define KYV_SIM_PEER_FOLDER ""
#endif
#ifndef KYV_SCREEN_FONT
// Empty makes BringUp skip the installation of the font.
#define KYV_SCREEN_FONT ""
#endif

// Gives exit status 2 for a wrong command line, where the commands return 1 for work that failed.
// The text goes to stderr because a shell may be evaluating stdout.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "simmachine: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

std::string ThisProgram()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure gives -1 and with it an empty string.
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// Shared by "up" and "arrivals", so that boards come at the same pace whether they are offered at
// the start or later.
constexpr int kDefaultArrivalSeconds = 5;
// Also keeps the conversion to milliseconds in ArrivalOffer within an int: 3600 * 1000 is
// 3,600,000.
constexpr int kMaximumArrivalSeconds = 3600;

// A whole number from `minimum` to `maximum`; nothing for any other text.
std::optional<int> WholeNumber(const std::string& text, int minimum, int maximum)
{
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes neither leading blanks nor a plus sign, does not depend on the locale, and
    // reports a number too large for an int as a failure instead of wrapping it.
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    // Comparing `stop` with the end refuses trailing text: for "5s" the digit is read, but `stop`
    // rests on the "s". A "-1" is read as a number and then fails the minimum of the callers,
    // which is 0 or 1.
    if (text.empty() || failure != std::errc() || stop != end || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// The offer of COUNT boards every SECONDS named from NAMES; nothing, with
// `error`, when a word is bad.
std::optional<kyv::sim::BoardOffer> ArrivalOffer(const std::string& count,
                                                 const std::string& seconds,
                                                 const std::string& names, std::string& error)
{
    // Only the period is checked here, because it has to be converted; the count and the names are
    // left to ParseBoardOffer.
    const auto every = WholeNumber(seconds, 0, kMaximumArrivalSeconds);
    if (!every)
    {
        error = "bad arrival period " + seconds + " (0 to 3600 seconds)";
        return std::nullopt;
    }
    // Builds the text form of an offer, with the period in milliseconds, so that one parser
    // decides what is valid: count "3", seconds "5" and names "a,b" become "3 5000 a,b".
    return kyv::sim::ParseBoardOffer(count + " " + std::to_string(*every * 1000) + " " + names,
                                     error);
}

// The profile's board, as "up" wrote it into the names file ("b <board>.vew").
std::string ProfileBoard(const std::string& folder)
{
    std::ifstream names(ProfileLayout(folder).Installation() / "data" / "names.txt");
    std::string line;
    // When the file is missing or empty, the line stays empty and fails the prefix test below, so
    // no separate check of the stream is needed.
    std::getline(names, line);
    const std::string prefix = "b ";
    const std::string suffix = ".vew";
    // rfind with position 0 looks only at the start of the line. The length must exceed prefix and
    // suffix together, so "b .vew" gives no name. For "b demo.vew" the name is 10 - 2 - 4 = 4
    // characters from position 2: "demo".
    if (line.rfind(prefix, 0) != 0 || line.size() <= prefix.size() + suffix.size() ||
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
}

// Fills an UpRequest from the words after the folder and hands it to BringUp. Defaults are set
// before the loop so that options replace them. A repeated option keeps its last value, except
// --fault, which collects its values in order. An option that needs a value but stands last on the
// line fails its `i + 1 < argc` test and ends as an unknown argument.
int Up(int argc, char** argv)
{
    if (argc < 3)
        return Usage("up needs a folder");
    UpRequest request;
    request.folder = argv[2];
    request.peerPrograms = KYV_SIM_PEER_FOLDER;
    request.screenFont = KYV_SCREEN_FONT;
    // The parent may be just the short-lived subshell of "$(simmachine up ...)"; MachineOwner is
    // asked for the process to tie the background programs to, since they would otherwise end with
    // that subshell.
    request.owner = static_cast<int>(MachineOwner(::getppid()));
    // Optional, because "--arrivals 0" is a real request: the conveyor runs, but no board is
    // offered yet. The text is kept unparsed until the loop has ended.
    std::optional<std::string> arrivals;
    std::string arrivalSeconds = std::to_string(kDefaultArrivalSeconds);
    std::string arrivingBoards;
    for (int i = 3; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--board" && i + 1 < argc)
            request.settings.board = argv[++i];
        else if (word == "--peers" && i + 1 < argc)
            request.peerPrograms = argv[++i];
        else if (word == "--fault" && i + 1 < argc)
            request.settings.faults.push_back(argv[++i]);
        else if (word == "--plc-inputs" && i + 1 < argc)
            request.settings.plcInputs = argv[++i];
        else if (word == "--barcode-reader")
            request.settings.barcodeReader = true;
        else if (word == "--fiducials")
            request.settings.fiducialsNeeded = true;
        else if (word == "--older-road")
            request.settings.olderRoad = true;
        else if (word == "--error-images")
            request.settings.errorImages = true;
        else if (word == "--error-text-images")
            request.settings.errorImages = request.settings.errorTextImages = true;
        else if (word == "--offline")
            request.settings.offline = true;
        else if (word == "--gem-server")
            request.settings.gemServer = true;
        else if (word == "--dual-files")
            request.settings.dualFiles = true;
        else if (word == "--awa")
            request.settings.conveyorWidth = true;
        else if (word == "--digital-io")
            request.settings.digitalIo = true;
        else if (word == "--colour-display")
            request.settings.colourDisplay = true;
        else if (word == "--arrivals" && i + 1 < argc)
            arrivals = argv[++i];
        else if (word == "--arrival-every" && i + 1 < argc)
            arrivalSeconds = argv[++i];
        else if (word == "--arriving-boards" && i + 1 < argc)
            arrivingBoards = argv[++i];
        else if (word == "--owner" && i + 1 < argc)
        {
            // Starts at 1 because 0 means "no owner" in UpRequest, and kill() gives 0 and negative
            // numbers a meaning for process groups.
            const auto owner = WholeNumber(argv[++i], 1, INT_MAX);
            if (!owner)
                return Usage("--owner needs a process id");
            request.owner = *owner;
        }
        else
            return Usage("unknown argument: " + word);
    }
    // Only a missing name is caught here, with the usage text; the characters and the length of
    // the name are checked in BringUp.
    if (request.settings.board.empty())
        return Usage("up needs --board <name>");
    // Done after the loop because the names default to --board, which may stand later on the
    // command line than --arrivals. For "--arrivals 2 --board demo" the offer is built from "2
    // 5000 demo".
    if (arrivals)
    {
        std::string error;
        request.settings.arrivals =
            ArrivalOffer(*arrivals, arrivalSeconds,
                         arrivingBoards.empty() ? request.settings.board : arrivingBoards, error);
        if (!request.settings.arrivals)
            return Usage(error);
    }
    else if (!arrivingBoards.empty())
        return Usage("--arriving-boards needs --arrivals");
    // The display surface is held by a second run of this same program. BringUp adds the width and
    // height, and --colour or --owner where they apply, which are the words Display() reads.
    request.displayHolder = {ThisProgram(), "display"};
    std::string error;
    const auto result = BringUp(request, error);
    if (!result)
    {
        std::fprintf(stderr, "simmachine: %s\n", error.c_str());
        return 1;
    }
    // Only the export lines go to stdout, since a shell evaluates it; the notice for the user goes
    // to stderr. After a failure stdout stays empty, so the shell's variables are not changed.
    std::fputs(ExportLines(result->environment).c_str(), stdout);
    std::fprintf(stderr, "simmachine: lighting controller on %s, PLC on %s\n",
                 result->ports.lighting.c_str(), result->ports.plc.c_str());
    return 0;
}

// Takes exactly one folder, so an extra word is refused before anything is stopped.
int Down(int argc, char** argv)
{
    if (argc != 3)
        return Usage("down needs exactly a folder");
    std::vector<std::string> stopped;
    std::string error;
    const bool ended = TakeDown(argv[2], stopped, error);
    // Printed before the result is looked at: when one program would not end, the user still sees
    // which others did.
    for (const std::string& name : stopped)
        std::fprintf(stderr, "simmachine: stopped %s\n", name.c_str());
    if (!ended)
    {
        std::fprintf(stderr, "simmachine: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Passes the words on as one unparsed text; SendPlcInputs does the checking. Words it refuses
// therefore give status 1 without the usage text, and only a wrong number of arguments gives 2.
int PlcInputs(int argc, char** argv)
{
    if (argc != 4)
        return Usage("plc-inputs needs a folder and W0,W1,W2,W3");
    std::string error;
    if (!SendPlcInputs(argv[2], argv[3], error))
    {
        std::fprintf(stderr, "simmachine: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Works like PlcInputs, but for the port board: the levels are again a single word, and
// SendDigitalInputs reports what is wrong with them.
int DigitalInputs(int argc, char** argv)
{
    if (argc != 4)
        return Usage("digital-inputs needs a folder and B0,B1,B2,B3");
    std::string error;
    if (!SendDigitalInputs(argv[2], argv[3], error))
    {
        std::fprintf(stderr, "simmachine: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Makes a further offer to a conveyor that is running already. The options follow the count, so
// the loop starts at index 4, and both of them need a value.
int Arrivals(int argc, char** argv)
{
    if (argc < 4)
        return Usage("arrivals needs a folder and a count");
    std::string seconds = std::to_string(kDefaultArrivalSeconds);
    std::string boards;
    for (int i = 4; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--every" && i + 1 < argc)
            seconds = argv[++i];
        else if (word == "--boards" && i + 1 < argc)
            boards = argv[++i];
        else
            return Usage("unknown argument: " + word);
    }
    // The command runs in a new process that knows only the folder, so the default board is read
    // back from the files "up" wrote there.
    if (boards.empty())
        boards = ProfileBoard(argv[2]);
    std::string error;
    const auto offer = ArrivalOffer(argv[3], seconds, boards, error);
    // The offer is sent only when it could be parsed. Both steps fill the same `error`, and as the
    // second is skipped after a failure of the first, the message belongs to the step that failed.
    if (!offer || !SendBoardOffer(argv[2], *offer, error))
    {
        std::fprintf(stderr, "simmachine: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Binds the display surface as the GUI's window does and holds it until an
// end signal or the owner's end, as the serial peers do.
int Display(int argc, char** argv)
{
    if (argc < 4)
        return Usage("display needs a width and a height, and optionally --colour, --owner PID");
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    // Comes before the surface is bound, so that a signal blocked here cannot end the program
    // between the binding and the Release() at the end.
    kyv::sim::BlockEndSignals();
    kyv::sim::PeerArguments holding;
    // Set here rather than by an option, because BringUp starts this command without "--detached".
    holding.detached = true;
    // One byte a pixel for the grey display; --colour makes it three. BringUp passes --colour from
    // the same setting that describes the colour machine, so that surface and profile agree.
    int bytesPerPixel = 1;
    for (int i = 4; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--colour")
            bytesPerPixel = 3;
        else if (word == "--owner" && i + 1 < argc)
        {
            const auto owner = WholeNumber(argv[++i], 1, INT_MAX);
            if (!owner)
                return Usage("--owner needs a process id");
            holding.owner = *owner;
        }
        else
            return Usage("display: unknown argument: " + word);
    }
    // Runs in the environment BringUp set for its children, where KYV_DISPLAY_NAMESPACE names this
    // profile's own surfaces. A failure returns before "ready" is announced.
    if (!kyv::display::AttachWindow(1, 0, width, height, bytesPerPixel))
    {
        std::fprintf(stderr, "simmachine: cannot bind a display surface of %dx%d\n", width, height);
        return 1;
    }
    // Must follow the binding: the line "ready" tells the starting process that the surface
    // exists. The call returns when the program is to end, and only then is the surface given
    // back.
    kyv::sim::ServePeer("ready", holding, {});
    kyv::display::TheDisplayHost().Release();
    return 0;
}

} // namespace

// Picks the command by the first word and hands the whole argument list on, so in each command
// argv[2] is the first word of its own. The command's result becomes the exit status: 0 for
// success, 1 for failed work, 2 for a wrong command line.
int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    // Help that was asked for is a success and goes to stdout, unlike the same text after a
    // mistake.
    if (command == "--help" || command == "-h" || command == "help")
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "up")
        return Up(argc, argv);
    if (command == "down")
        return Down(argc, argv);
    if (command == "plc-inputs")
        return PlcInputs(argc, argv);
    if (command == "digital-inputs")
        return DigitalInputs(argc, argv);
    if (command == "arrivals")
        return Arrivals(argc, argv);
    if (command == "display")
        return Display(argc, argv);
    return Usage(command.empty() ? "no command" : "unknown command: " + command);
}
