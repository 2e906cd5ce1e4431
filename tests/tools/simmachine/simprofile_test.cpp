// The simulated-machine profile's pieces: the environment lines a shell
// evaluates, the board names it accepts, the registry hive that chooses the
// devices, the installation files, and a bring-up that fails cleanly.

#include "tools/simmachine/lib/DigitalIoControl.h"
#include "tools/simmachine/lib/PeerProcesses.h"
#include "tools/simmachine/lib/PlcControl.h"
#include "tools/simmachine/lib/ProfileFaults.h"
#include "tools/simmachine/lib/SimulatedMachine.h"

#include "platform/process/Spawn.h"
#include "platform/registry/Regedit4.h"

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace kyv::simmachine;
using kyv::testing::TempDrives;
namespace fs = std::filesystem;

// A folder of its own for one test, removed afterwards.
struct TempFolder
{
    // The process id keeps two test processes apart and the counter keeps two folders of one
    // process apart. The constructor only clears what an earlier run with the same process id may
    // have left; it does not create the folder. Tests rely on that: the code under test makes its
    // own folders, and the fault test checks that a refused bring-up left none.
    TempFolder()
        : path(fs::temp_directory_path() /
               ("kyv-simprofile-" + std::to_string(::getpid()) + "-" + std::to_string(++count)))
    {
        fs::remove_all(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    static inline int count = 0;
    fs::path path;
};

TEST(SimProfile, ExportLinesEvaluateBackToTheValuesInAPosixShell)
{
    // One value for each way quoting can fail: a space, a single quote, characters the shell would
    // expand, a line break, and nothing at all. In C the backslash and the n are two characters,
    // not a line break, and must come back as two.
    const Environment environment = {{"A", "/tmp/with space"},
                                     {"B", "it's"},
                                     {"C", "$HOME `id` \\n \"q\""},
                                     {"D", "two\nlines"},
                                     {"E", ""}};
    for (const auto& [name, value] : environment)
    {
        kyv::process::SpawnRequest request;
        request.program = "sh";
        // After -c and the script, the next words become $0 and $1, so "sh" only fills $0 and the
        // export lines arrive as $1. They are thus evaluated once, by eval, and not by the quoting
        // of the script itself. For the name A the script reads: eval "$1"; printf %s "$A". The %s
        // adds no newline, so the output can be compared exactly.
        request.arguments = {"-c", "eval \"$1\"; printf %s \"$" + name + "\"", "sh",
                             ExportLines(environment)};
        request.timeout = std::chrono::seconds(10);
        request.output = kyv::process::Stream::Capture;
        const auto result = kyv::process::RunProgram(request);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, value) << name;
    }
}

TEST(SimProfile, BoardNamesAreSafeFileNames)
{
    for (const char* good : {"b", "board_1", "Demo-Board", "x123456789"})
        EXPECT_TRUE(IsBoardName(good)) << good;
    // A board name becomes part of file names such as demo.scene and demo.vew, so separators,
    // dots, spaces and letters outside ASCII are refused, as are the empty name and one of 65
    // characters.
    for (const std::string& bad : std::vector<std::string>{"", "../x", "a/b", "a b", "a.b", "a\\b",
                                                           "é", std::string(65, 'a')})
        EXPECT_FALSE(IsBoardName(bad)) << bad;
}

// The hive's values by "key|name"; a DWORD as its decimal low 16 bits.
std::map<std::string, std::string> HiveValues(const ProfileLayout& layout)
{
    const auto parsed = kyv::registry::ParseRegedit4(
        TempDrives::ReadFile(layout.Registry() / "HKEY_LOCAL_MACHINE.reg"));
    // The helper returns a value, and gtest's ASSERT macros only work in functions returning void,
    // so a parse error is recorded here and the caller carries on with whatever entries were read.
    EXPECT_EQ(parsed.error, "");
    std::map<std::string, std::string> values;
    for (const auto& entry : parsed.entries)
        if (entry.kind == kyv::registry::Regedit4Entry::Kind::Value)
        {
            const auto& value = entry.value;
            // A DWORD's bytes come lowest first: 640 is stored as 80 02 00 00 in hex, and 0x80 |
            // 0x02 << 8 gives 128 + 512 = 640. The upper two bytes are ignored, so this suits
            // values up to 65535. Data that is neither a string nor four bytes long reads as "-1".
            values[entry.keyPath + "|" + value.name] =
                value.IsStringType()
                    ? value.AsString()
                    : std::to_string(value.data.size() == 4 ? value.data[0] | value.data[1] << 8
                                                            : -1);
        }
    return values;
}

TEST(SimProfile, TheHiveChoosesTheRealDeviceTypesOnThePeersPorts)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    std::string error;
    // The first terminal is the lighting peer's and the second the machine I/O's; the two empty
    // ones have no port expected below. MakeFolders is not called here, so the writer has to
    // manage without it.
    ASSERT_TRUE(WriteMachineRegistry(layout, ProfileSettings{"demo", 640, 480},
                                     {"/dev/pts/71", "/dev/pts/72", "", ""}, error))
        << error;
    std::map<std::string, std::string> values = HiveValues(layout);
    const std::string kt4 = "SOFTWARE\\Kyvora\\KT-4\\";
    // The device keys and the port map must agree: the lighting's SerialPort 5 leads to COM5 and
    // so to /dev/pts/71, the machine I/O's 6 to COM6 and /dev/pts/72. A port number changed in one
    // place only would send a device to the wrong peer or to none.
    const std::map<std::string, std::string> expected = {
        {"SOFTWARE\\Tessary Technologies\\QM72|ZqxRoot", "c:\\zqx\\"},
        {"SOFTWARE\\Kyvora\\QMSeries|ConfigFilePirra", "c:\\zqx\\data\\InspUnitConfig.xml"},
        {kt4 + "FrameStore|Type", "euresys"},
        {kt4 + "Display|Type", "direct"},
        {kt4 + "Display\\Sim|ViewPortWidth", "640"},
        {kt4 + "Display\\Sim|ViewPortHeight", "480"},
        {kt4 + "MachineType|Type", "QM72ii"},
        {kt4 + "LightingController|Type", "default"},
        {kt4 + "LightingController\\Sim|SerialPort", "5"},
        {kt4 + "MachineIO|Enabled", "1"},
        {kt4 + "MachineIO|Type", "default"},
        {kt4 + "MachineIO\\Sim|SerialPort", "6"},
        {kt4 + "MachineIO\\Sim|AWAEnabled", "0"},
        {kt4 + "GUISettings|UpdateErrorListDuringInspection", "True"},
        {"SOFTWARE\\Kyvora\\SerialPorts|COM5", "/dev/pts/71"},
        {"SOFTWARE\\Kyvora\\SerialPorts|COM6", "/dev/pts/72"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(values[key], value) << key;
    // The absence check uses contains, since operator[] would create the very entry it looks for.
    EXPECT_FALSE(values.contains(kt4 + "Display\\Sim|ColourMode")) << "a grey machine";
}

TEST(SimProfile, TheConveyorWidthOptionFitsItForTheEngineAndTheGui)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    ProfileSettings settings{"demo"};
    settings.conveyorWidth = true;
    std::string error;
    ASSERT_TRUE(
        WriteMachineRegistry(layout, settings, {"/dev/pts/71", "/dev/pts/72", "", ""}, error))
        << error;
    std::map<std::string, std::string> values = HiveValues(layout);
    // The same four values have to stand under both keys, as the engine and the GUI do not read
    // the same one. Without the option the Sim key has AWAEnabled 0, as the device type test
    // expects.
    for (const std::string key : {"MachineIO\\Sim", "MachineIO\\Default"})
    {
        const std::string at = "SOFTWARE\\Kyvora\\KT-4\\" + key + "|";
        EXPECT_EQ(values[at + "AWAEnabled"], "1") << key;
        EXPECT_EQ(values[at + "Minimum AWA Width"], "50") << key;
        EXPECT_EQ(values[at + "Maximum AWA Width"], "500") << key;
        EXPECT_EQ(values[at + "AwaPlxControlEnabled"], "0") << key;
    }
}

// A colour machine's display: the colour display in pseudo-colour mode, the
// viewport as the grey display's (whose key has no colour mode).
TEST(SimProfile, TheColourDisplayOptionMakesAColourMachine)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    ProfileSettings settings{"demo", 640, 480};
    settings.colourDisplay = true;
    std::string error;
    ASSERT_TRUE(
        WriteMachineRegistry(layout, settings, {"/dev/pts/71", "/dev/pts/72", "", ""}, error))
        << error;
    std::map<std::string, std::string> values = HiveValues(layout);
    const std::string display = "SOFTWARE\\Kyvora\\KT-4\\Display";
    // Only the type and the extra colour mode differ from the grey machine, whose type is
    // "direct"; the viewport still comes from the 640 and 480 in the settings.
    EXPECT_EQ(values[display + "|Type"], "colour");
    EXPECT_EQ(values[display + "\\Sim|ColourMode"], "RGBPseudo");
    EXPECT_EQ(values[display + "\\Sim|ViewPortWidth"], "640");
    EXPECT_EQ(values[display + "\\Sim|ViewPortHeight"], "480");
}

TEST(SimProfile, AnOfflineStationHasItsOwnRootAndReplaysTheOfflineFolder)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    ProfileSettings offline{"demo"};
    offline.offline = true;
    std::string error;
    ASSERT_TRUE(layout.MakeFolders(error)) << error;
    ASSERT_TRUE(WriteInstallationFiles(layout, offline, error)) << error;
    ASSERT_TRUE(
        WriteMachineRegistry(layout, offline, {"/dev/pts/71", "/dev/pts/72", "", ""}, error))
        << error;
    const std::string hive = TempDrives::ReadFile(layout.Registry() / "HKEY_LOCAL_MACHINE.reg");
    const auto parsed = kyv::registry::ParseRegedit4(hive);
    ASSERT_EQ(parsed.error, "");
    std::map<std::string, std::string> values;
    // Only string values are kept here, so a DWORD looked up in this map would read as empty.
    for (const auto& entry : parsed.entries)
        if (entry.kind == kyv::registry::Regedit4Entry::Kind::Value && entry.value.IsStringType())
            values[entry.keyPath + "|" + entry.value.name] = entry.value.AsString();
    // The pointer to the other root stays under the fixed vendor key, where it can be found before
    // the root is known. The root ends in a backslash, so a key name can be appended to it
    // directly.
    EXPECT_EQ(values["SOFTWARE\\Tessary Technologies\\QM72|RegRoot"], "SOFTWARE\\KyvoraOffline\\");
    // Under its own root the station reads its configuration's name relative
    // to the installation folder.
    EXPECT_EQ(values["SOFTWARE\\KyvoraOffline\\QMSeries|ConfigFilePirra"],
              "data\\InspUnitConfig.xml");
    EXPECT_EQ(values["SOFTWARE\\KyvoraOffline\\KT-4\\FrameStore|Type"], "euresys");
    EXPECT_EQ(values["SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg|OfflineDirectory"],
              "c:\\offline");
    // The raw text is searched, not the parsed values, so even a key without values would be
    // found. The backslash right after Kyvora keeps the KyvoraOffline keys from matching.
    EXPECT_EQ(hive.find("SOFTWARE\\Kyvora\\KT-4"), std::string::npos) << hive;
    // The installation folder stands for c:\zqx, so c:\offline is its sibling, hence the parent
    // path.
    EXPECT_TRUE(fs::is_directory(layout.Installation().parent_path() / "offline"));
    // The 3-D sensor replays files of the simulated camera's width.
    const std::string unit =
        TempDrives::ReadFile(layout.Installation() / "data" / "InspUnitConfig.xml");
    EXPECT_NE(unit.find("<Name>File</Name><Camera>CAM</Camera><Width>1280</Width>"),
              std::string::npos)
        << unit;
    EXPECT_EQ(unit.find("Euresys"), std::string::npos) << unit;
}

TEST(SimProfile, BoardsArrivingPutTheCameraOverTheTableAndTheMachineOnItsCycle)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    std::string error;
    ASSERT_TRUE(layout.MakeFolders(error)) << error;
    // Picks the scene out of the environment the profile would export. A missing variable gives an
    // empty string, which matches neither expected path.
    const auto scene = [&layout](const ProfileSettings& settings)
    {
        for (const auto& [name, value] : ProfileEnvironment(layout, settings, "ns"))
            if (name == "KYV_SIM_SCENE")
                return value;
        return std::string();
    };
    // Reads the file anew at each call, because the second WriteInstallationFiles below rewrites
    // it in the same layout.
    const auto config = [&layout]
    { return TempDrives::ReadFile(layout.Installation() / "data" / "config.txt"); };
    ProfileSettings still{"demo"};
    ASSERT_TRUE(WriteInstallationFiles(layout, still, error)) << error;
    EXPECT_EQ(scene(still), (layout.Installation() / "demo.scene").string());
    // The line breaks on both sides make this a match of the whole line, so "di 10" would not
    // count.
    EXPECT_EQ(config().find("\ndi 1\n"), std::string::npos) << config();
    ProfileSettings line{"demo"};
    line.arrivals = kyv::sim::BoardOffer{0, std::chrono::milliseconds(5000), {"demo"}};
    ASSERT_TRUE(WriteInstallationFiles(layout, line, error)) << error;
    // With arrivals the scene is a file in the run folder instead of the board's own file in the
    // installation.
    EXPECT_EQ(scene(line), (layout.Run() / "table.scene").string());
    EXPECT_NE(config().find("\ndi 1\n"), std::string::npos) << config();
}

TEST(SimProfile, TheInstallationNamesTheBoardAndKeepsALibraryAlreadyThere)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    const fs::path zqx = layout.Installation();
    // The library is planted before anything else is made, so the later writes meet an existing
    // file. Its content is one that the writer would not produce, which shows it was kept and not
    // written again.
    TempDrives::WriteFile(zqx / "data" / kLibraryFile, "DEVICE kept\n");
    std::string error;
    ASSERT_TRUE(layout.MakeFolders(error)) << error;
    ASSERT_TRUE(WriteInstallationFiles(layout, ProfileSettings{"demo"}, error)) << error;
    EXPECT_EQ(TempDrives::ReadFile(zqx / "data" / "names.txt"), "b demo.vew\n");
    const std::string config = TempDrives::ReadFile(zqx / "data" / "config.txt");
    EXPECT_NE(config.find("\nn KT-4 dizovid.dat\n"), std::string::npos) << config;
    EXPECT_NE(config.find("\nNoFiducialsNeeded\n"), std::string::npos) << config;
    EXPECT_EQ(TempDrives::ReadFile(zqx / "data" / kLibraryFile), "DEVICE kept\n");
    ProfileSettings located{"demo"};
    located.fiducialsNeeded = true;
    ASSERT_TRUE(WriteInstallationFiles(layout, located, error)) << error;
    EXPECT_EQ(TempDrives::ReadFile(zqx / "data" / "config.txt").find("NoFiducialsNeeded"),
              std::string::npos);
    // Third write to the same layout: the first had the default settings, the second asked for
    // fiducials and lost the NoFiducialsNeeded line. This one returns to the defaults for the
    // checks that follow. Each write has to replace config.txt whole, or the line would have
    // survived the second.
    ASSERT_TRUE(WriteInstallationFiles(layout, ProfileSettings{"demo"}, error)) << error;
    const std::string unit = TempDrives::ReadFile(zqx / "data" / "InspUnitConfig.xml");
    for (const char* part : {"<ApplyDefectPriority>false</ApplyDefectPriority>",
                             "<Name>3DPaste</Name>", "<ImageSourceMode>3D</ImageSourceMode>",
                             "<MotionControl><Type>MEI</Type></MotionControl>"})
        EXPECT_NE(unit.find(part), std::string::npos) << part;
    EXPECT_NE(TempDrives::ReadFile(zqx / "asalrc").find("\nstage driver MEI\n"), std::string::npos);
    // The start-up lights the paste application's first light line.
    const std::string lightMap = TempDrives::ReadFile(zqx / "data" / "unified_light_map.txt");
    EXPECT_NE(lightMap.find("\nA 6 X Paste\nL 25 00 1.0\n"), std::string::npos) << lightMap;
    EXPECT_NE(lightMap.find("\na 6\n"), std::string::npos) << lightMap;
    // The runtime folder is the user's alone, as a bus wants it.
    EXPECT_EQ(fs::status(layout.XdgRuntime()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(SimProfile, DualFilesSwitchTheFeatureOnWithOnePairOfTheBoard)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    const fs::path zqx = layout.Installation();
    std::string error;
    ASSERT_TRUE(layout.MakeFolders(error)) << error;
    ProfileSettings settings{"demo"};
    ASSERT_TRUE(WriteInstallationFiles(layout, settings, error)) << error;
    EXPECT_EQ(TempDrives::ReadFile(zqx / "data" / "config.txt").find("\nD "), std::string::npos);
    EXPECT_FALSE(fs::exists(zqx / "data" / "DualFiles.xml"));
    // Switched on over files already written without it, so the option must also take effect on an
    // existing installation. The partner's name is the board's with "_partner" added.
    settings.dualFiles = true;
    ASSERT_TRUE(WriteInstallationFiles(layout, settings, error)) << error;
    EXPECT_NE(TempDrives::ReadFile(zqx / "data" / "config.txt").find("\nD 2\n"), std::string::npos);
    const std::string pairs = TempDrives::ReadFile(zqx / "data" / "DualFiles.xml");
    EXPECT_NE(pairs.find("<Record Board1=\"demo\" Board2=\"demo_partner\" TriggerMode=\"2\""),
              std::string::npos)
        << pairs;
}

TEST(SimProfile, ABringUpThatCannotStartAPeerLeavesNothingRunning)
{
    TempFolder folder;
    UpRequest request;
    request.folder = folder.path;
    request.settings.board = "demo";
    // A folder that does not exist, so the first peer's start fails; the error has to name that
    // peer.
    request.peerPrograms = folder.path / "no-such-folder";
    std::string error;
    EXPECT_FALSE(BringUp(request, error));
    EXPECT_NE(error.find("sim_lighting"), std::string::npos) << error;
    const ProfileLayout layout(folder.path);
    EXPECT_TRUE(PeerProcesses(layout).Running().empty());

    // The peer folder is still the missing one, so an error about the name and not about
    // sim_lighting shows that the name is checked before a peer is started.
    request.settings.board = "../evil";
    EXPECT_FALSE(BringUp(request, error));
    EXPECT_NE(error.find("not a board name"), std::string::npos) << error;
}

// Every background program of a machine ends when the machine's owner does,
// though nobody took the machine down: none is left spinning.
TEST(SimProfile, EveryDeviceOfAMachineEndsWithItsOwner)
{
    const char* peers = std::getenv("SIM_PEER_FOLDER");
    const char* simmachine = SIMMACHINE_PROGRAM;
    ASSERT_TRUE(peers) << "SIM_PEER_FOLDER names the peer programs' folder";
    // The child only sleeps and stands for the owning process, so the test can kill it without
    // ending itself. It leaves through _exit, which skips the exit handlers and buffered output it
    // copied from the test.
    const pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    if (owner == 0)
    {
        ::pause();
        ::_exit(0);
    }
    TempFolder folder;
    UpRequest request;
    request.folder = folder.path;
    request.settings.board = "demo";
    request.settings.barcodeReader = true;
    request.settings.gemServer = true;
    request.settings.arrivals = kyv::sim::BoardOffer{1, std::chrono::milliseconds(0), {"demo"}};
    request.settings.digitalIo = true;
    request.peerPrograms = peers;
    request.displayHolder = {simmachine, "display"};
    request.owner = owner;
    std::string error;
    const std::optional<UpResult> up = BringUp(request, error);
    ASSERT_TRUE(up) << error;
    const ProfileLayout layout(folder.path);
    std::vector<std::string> names = PeerProcesses(layout).Running();
    // The count belongs to the settings chosen above; an option that brings or drops a background
    // program changes it.
    EXPECT_EQ(names.size(), 6u);
    // The engine's port driver finds the digital I/O board at its socket.
    const std::string socket = (layout.Run() / kPortBoardSocket).string();
    EXPECT_NE(std::find(up->environment.begin(), up->environment.end(),
                        std::pair<std::string, std::string>("KYV_SIM_PORT_BOARD", socket)),
              up->environment.end());
    EXPECT_TRUE(SendDigitalInputs(folder.path, "255,255,255,254", error)) << error;
    std::vector<pollfd> ends;
    for (const std::string& name : names)
    {
        // The file holds the process id and then the start time; only the first number is read.
        // The descriptors are opened while the programs still run, since each then stays tied to
        // its process even if the id is used again. They also work for processes that are not
        // children of this one, which waitpid does not. An unreadable file leaves 0, which
        // pidfd_open refuses.
        pid_t pid = 0;
        std::ifstream(layout.Run() / (name + ".pid")) >> pid;
        const int end = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        ASSERT_GE(end, 0) << name;
        ends.push_back({end, POLLIN, 0});
    }
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
    // Each one's end makes its descriptor readable (a hang guard of a minute).
    for (std::size_t i = 0; i < ends.size(); ++i)
    {
        // The owner was reaped before this, so its id no longer names even a zombie. poll gives 1
        // once the process has ended and 0 when the minute runs out; ends and names share the
        // index i.
        EXPECT_EQ(::poll(&ends[i], 1, 60000), 1) << names[i] << " still runs";
        ::close(ends[i].fd);
    }
    EXPECT_TRUE(PeerProcesses(layout).Running().empty());
    std::vector<std::string> stopped;
    // Taking down a machine whose programs have already ended still counts as success.
    EXPECT_TRUE(TakeDown(folder.path, stopped, error)) << error;

    // A machine whose owner is gone is not brought up.
    request.folder = folder.path / "again";
    // The request still carries the killed owner's process id, and only the folder is new.
    EXPECT_FALSE(BringUp(request, error));
    EXPECT_NE(error.find("does not run"), std::string::npos) << error;
}

// A copy a process forked of itself (a shell's subshell for a command
// substitution) ends with its command: the machine belongs to the process it
// was forked from.
TEST(SimProfile, TheOwnerIsTheProcessASubshellWasForkedFrom)
{
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0)
    {
        ::pause();
        ::_exit(0);
    }
    // The child is a plain fork that started no other program, so the answer is its parent. The
    // test process was started as a program of its own and is therefore its own owner.
    EXPECT_EQ(MachineOwner(copy), ::getpid());
    EXPECT_EQ(MachineOwner(::getpid()), ::getpid());
    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
}

TEST(SimProfile, AStalePidFileNeverSignalsAnotherProcess)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    std::string error;
    ASSERT_TRUE(layout.MakeFolders(error)) << error;
    // This test's own pid with a start time that is not its own.
    const auto own = ProcessStartTime(::getpid());
    ASSERT_TRUE(own);
    // One more than the true start time makes the file look like that of an earlier process whose
    // id was given out again. Without the comparison of start times, StopAll would signal the test
    // itself.
    TempDrives::WriteFile(layout.Run() / "sim_plc.pid",
                          std::to_string(::getpid()) + " " + std::to_string(*own + 1) + "\n");
    PeerProcesses peers(layout);
    EXPECT_TRUE(peers.Running().empty());
    std::vector<std::string> stopped;
    EXPECT_TRUE(peers.StopAll(std::chrono::seconds(1), stopped, error)) << error;
    EXPECT_TRUE(stopped.empty());
    // The stale file is removed although nothing was stopped.
    EXPECT_FALSE(fs::exists(layout.Run() / "sim_plc.pid"));
}

} // namespace

TEST(SimProfile, FaultSettingsGoToTheEngineOrToTheirPeer)
{
    std::string error;
    const auto faults = SortProfileFaults({"grabber.lose-scan=2", "plc.silent=1",
                                           "camera.reply=silent", "lighting.noise-before-reply=@"},
                                          error);
    ASSERT_TRUE(faults) << error;
    // Grabber and camera faults keep their device prefix and are joined by semicolons in the order
    // given; those for the PLC and the lighting lose the prefix and go into a list for each peer.
    EXPECT_EQ(faults->engine, "grabber.lose-scan=2;camera.reply=silent");
    EXPECT_EQ(faults->plc, std::vector<std::string>{"silent=1"});
    EXPECT_EQ(faults->lighting, std::vector<std::string>{"noise-before-reply=@"});

    struct Case
    {
        const char* setting;
        const char* error;
    };
    // Each setting is sorted alone, so each error is its own: no equals sign, a semicolon (which
    // would split into two settings in the engine's joined string), an unknown device, and a known
    // device with an unknown knob.
    for (const Case& c :
         {Case{"grabber.silent", "not a fault setting <device>.<knob>=<value>: 'grabber.silent'"},
          Case{"grabber.silent=1;camera.reply=silent",
               "not a fault setting <device>.<knob>=<value>: "
               "'grabber.silent=1;camera.reply=silent'"},
          Case{"laser.power=1", "no simulated device 'laser' (motion, grabber, camera, portboard, "
                                "u500, lighting, plc)"},
          Case{"u500.wobble=1", "u500: unknown fault knob 'wobble'"}})
    {
        EXPECT_FALSE(SortProfileFaults({c.setting}, error)) << c.setting;
        EXPECT_EQ(error, c.error);
    }

    // A bring-up with a fault it cannot place writes nothing.
    TempFolder folder;
    UpRequest request;
    request.folder = folder.path;
    request.settings.board = "demo";
    request.settings.faults = {"grabber.wobble=1"};
    EXPECT_FALSE(BringUp(request, error));
    EXPECT_EQ(error, "grabber: unknown fault knob 'wobble'");
    // TempFolder makes no folder, so one found here would have come from BringUp; faults must be
    // sorted before anything is written.
    EXPECT_FALSE(fs::exists(folder.path));
}

TEST(SimProfile, PlcInputsReachTheRunningPeersControlPipeOnly)
{
    TempFolder folder;
    const ProfileLayout layout(folder.path);
    std::string error;
    ASSERT_TRUE(layout.MakeFolders(error)) << error;
    // No pipe (the profile is not up): refused.
    EXPECT_FALSE(SendPlcInputs(folder.path, "0,0,0,1029", error));
    EXPECT_NE(error.find("no control pipe of sim_plc"), std::string::npos) << error;

    const std::filesystem::path pipe = layout.Run() / kPlcControl;
    // The test makes the pipe itself, in place of a running sim_plc, and so controls whether a
    // reader is there.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe nobody reads: refused at once, no waiting.
    EXPECT_FALSE(SendPlcInputs(folder.path, "0,0,0,1029", error));
    EXPECT_NE(error.find("sim_plc is not running"), std::string::npos) << error;

    // Opened without blocking because a plain read open of a pipe waits for a writer, and the
    // writer here is this same thread, further down.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // 65536 is one more than a 16-bit word can hold.
    EXPECT_FALSE(SendPlcInputs(folder.path, "0,0,0,65536", error));
    EXPECT_NE(error.find("bad input words"), std::string::npos) << error;
    // The "00" arrives as "0": the words are parsed and written out afresh, not passed on as
    // typed.
    ASSERT_TRUE(SendPlcInputs(folder.path, "00,0,0,1029", error)) << error;
    char line[64] = {};
    // One byte is left for the closing zero. The single expected line also proves that the refused
    // words put nothing into the pipe. A failed or empty read gives an empty string and fails the
    // comparison.
    const ssize_t got = ::read(reader, line, sizeof line - 1);
    ::close(reader);
    EXPECT_EQ(std::string(line, got > 0 ? static_cast<std::size_t>(got) : 0), "0,0,0,1029\n");
}
