// simmachine: the simulated machine's profile for the engine on one Linux box.
//
//   simmachine up <folder> --board <name> [--peers <folder>] [--fault <device>.<knob>=<value>]...
//                 [--plc-inputs W0,W1,W2,W3] [--barcode-reader] [--fiducials]
//   simmachine down <folder>
//   simmachine plc-inputs <folder> W0,W1,W2,W3
//   simmachine display <width> <height>      (started by "up")
//
// "up" writes the profile into <folder> (the installation, the registry, the
// XDG folders), starts the serial peers and the display surface's holder,
// and prints "export NAME=value" lines for a shell to eval before it starts
// its bus and the engine. "down" stops what "up" started. Nothing is written
// outside <folder> (the display surface and the peers' pseudo-terminals live
// as long as their programs).

#include "tools/simmachine/lib/PlcControl.h"
#include "tools/simmachine/lib/SimulatedMachine.h"

#include "platform/display/DisplayHost.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace kyv::simmachine;

constexpr const char* kUsage =
    "usage:\n"
    "  simmachine up <folder> --board <name> [--peers <folder>]\n"
    "                [--fault <device>.<knob>=<value>]... [--plc-inputs W0,W1,W2,W3]\n"
    "                [--barcode-reader] [--fiducials] [--gem-server] [--older-road]\n"
    "                [--offline] [--error-images] [--error-text-images] [--dual-files]\n"
    "                [--awa]\n"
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
    "      --offline: an off-line station (its own registry root SOFTWARE\\KyvoraOffline\\):\n"
    "      the boards' saved scans are replayed from c:\\offline (the transfer program's\n"
    "      OfflineDirectory), where boardsynth --saved-scans writes them.\n"
    "  simmachine plc-inputs <folder> W0,W1,W2,W3\n"
    "      Hands new input words (0 to 65535 each) to the running sim_plc of <folder>;\n"
    "      its next input packet carries them.\n"
    "  simmachine down <folder>\n"
    "      Stops the programs \"up\" started for <folder> (from its run/*.pid).\n"
    "  simmachine display <width> <height>\n"
    "      Holds the display surface of that frame size until SIGTERM (\"up\" starts it).\n";

#ifndef KYV_SIM_PEER_FOLDER
#define KYV_SIM_PEER_FOLDER ""
#endif

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "simmachine: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

std::string ThisProgram()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

int Up(int argc, char** argv)
{
    if (argc < 3)
        return Usage("up needs a folder");
    UpRequest request;
    request.folder = argv[2];
    request.peerPrograms = KYV_SIM_PEER_FOLDER;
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
        else
            return Usage("unknown argument: " + word);
    }
    if (request.settings.board.empty())
        return Usage("up needs --board <name>");
    request.displayHolder = {ThisProgram(), "display"};
    std::string error;
    const auto result = BringUp(request, error);
    if (!result)
    {
        std::fprintf(stderr, "simmachine: %s\n", error.c_str());
        return 1;
    }
    std::fputs(ExportLines(result->environment).c_str(), stdout);
    std::fprintf(stderr, "simmachine: lighting controller on %s, PLC on %s\n",
                 result->ports.lighting.c_str(), result->ports.plc.c_str());
    return 0;
}

int Down(int argc, char** argv)
{
    if (argc != 3)
        return Usage("down needs exactly a folder");
    std::vector<std::string> stopped;
    std::string error;
    const bool ended = TakeDown(argv[2], stopped, error);
    for (const std::string& name : stopped)
        std::fprintf(stderr, "simmachine: stopped %s\n", name.c_str());
    if (!ended)
    {
        std::fprintf(stderr, "simmachine: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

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

// Binds the display surface as the GUI's window does and holds it.
int Display(int argc, char** argv)
{
    if (argc != 4)
        return Usage("display needs a width and a height");
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    if (!kyv::display::AttachWindow(1, 0, width, height, 1))
    {
        std::fprintf(stderr, "simmachine: cannot bind a display surface of %dx%d\n", width, height);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    int received = 0;
    sigwait(&ending, &received);
    kyv::display::TheDisplayHost().Release();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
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
    if (command == "display")
        return Display(argc, argv);
    return Usage(command.empty() ? "no command" : "unknown command: " + command);
}
