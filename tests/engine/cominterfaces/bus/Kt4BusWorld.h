#pragma once
// The real engine process on a private session bus, called with busctl and
// gdbus as an outside client, for the IKT4 implementation object: the
// simulated machine's installation with an active inspection unit (log
// "log\InspectionUnit.log", a dummy stage and strobe, scans replayed from
// files of the off-line image folder) and a two-panel board of one paste
// deposit per panel as the default board; `gdbus monitor` records the
// engine's signals from the start of each test.

#include "engine/frame/startup/bus/BusTools.h"
#include "support/installation/SimulatedInstallation.h"

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kt4_bus
{

using namespace bus_test;
using kyv::testing::SimulatedInstallation;
using kyv::testing::TempDrives;

// The board's one device type: a paste deposit (THRESH carries 27, 30, 31,
// 32, 97-102, 28, 29; PASTE 89-96; CAMDATA 37-40).
inline constexpr const char* kLibrary = "USER      PN1  BOARD\n"
                                        "DEVICE    pwire\n"
                                        "SEARCH    2000   1000\n"
                                        "BODY      1000   500   0   0   0   0\n"
                                        "LEADS     0   0   0   0   0   2\n"
                                        "THRESH    100   220   230   1300   55   110   60   150   "
                                        "280   145   -210   -190\n"
                                        "FILTER    35   0   0   0\n"
                                        "CAMDATA   45   3   25   90\n"
                                        "PASTE     400   300   79   600   70   11   180   95\n"
                                        "\n";

// Two panels with one deposit each, "1:r1" and "2:r1", side by side.
inline constexpr const char* kBoard = "l 100 200 1\nL 900 200 1\nl 3100 200 2\nL 3900 200 2\n"
                                      "d 1000 2000 1:r1 pwire 0 PN1 mca-1 1:r1 S1\n"
                                      "d 4000 2000 2:r1 pwire 0 PN1 mca-1 2:r1 S1\n";
// The same board as the older code's view file: one view per panel round
// its deposit (the box relative to the view), the second panel an offset of
// the first, so that replication names its row "2:r1".
inline constexpr const char* kViewFile = "F:    100    200    1\nF:    900    200    2\n"
                                         "P: 2 \nO:   3000      0\n"
                                         "V:   1000   2000   0 0\n"
                                         "R:   -500   -250    500    250    0    0    0    0  1 "
                                         "1:r1  0  0  0     pwire       PN1      0 1:r1 S1\n";
// Where the board lies on the table; a board without it is never homed.
inline constexpr const char* kOrigin = "o board 0 0 -1\n";

// The scans are as wide as the 3-D sensor's default width.
inline constexpr int kScanWidth = 2352;
// The off-line image folder (the transfer program's setting), where the File
// image source finds the scans it replays.
inline constexpr const char* kOfflineFolder = "c:\\offline";

// The "/Config/InspectionUnit" section of the simulated machine; the frame
// takes its image size from the 2-D sensor.
inline std::string UnitSection(int scanWidth = kScanWidth)
{
    return kyv::siminstall::InspectionUnitSection({kyv::siminstall::SimulatedRig::FileReplay,
                                                   SimulatedInstallation::kImageWidth,
                                                   SimulatedInstallation::kImageHeight, scanWidth});
}

// The name the engine gives its own image set: the computer's.
inline std::string ComputerName()
{
    char name[256] = "";
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// The signal text gdbus monitor prints for an engine event.
inline std::string Event(const std::string& name)
{
    return "Veskor.IEventSet." + name + " (";
}

// One method of another interface than IKT4 called with busctl; its reply as
// busctl prints it.
inline std::string CallOn(const std::string& interface, const std::string& method,
                          std::vector<std::string> arguments = {})
{
    // "--" ends busctl's options: a negative argument is not read as one.
    std::vector<std::string> words = {"--user", "--",      "call", "Veskor.KT4",
                                      "/KT4",   interface, method};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto result = RunTool("busctl", words);
    return result.output + result.errorOutput;
}

// One method of `interface` called with gdbus; its reply as gdbus prints it
// (a tuple in GVariant text).
inline std::string GdbusCall(const std::string& method, std::vector<std::string> arguments = {},
                             const std::string& interface = "Veskor.IKT4")
{
    std::vector<std::string> words = {
        "call",          "--session", "--dest",   "Veskor.KT4",
        "--object-path", "/KT4",      "--method", interface + "." + method};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto result = RunTool("gdbus", words);
    return result.output + result.errorOutput;
}

// The lists of a gdbus reply, in order: each array variant "<(lower bound,
// [...])>" as its elements' texts, quotes and type words taken off.
inline std::vector<std::vector<std::string>> ReplyLists(const std::string& reply)
{
    std::vector<std::vector<std::string>> lists;
    const std::regex list(R"(<\(-?\d+, (@\w+ )?\[([^\]]*)\]\)>)");
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), list);
         it != std::sregex_iterator(); ++it)
    {
        std::vector<std::string> items;
        const std::string inside = (*it)[2];
        std::string item;
        bool quoted = false;
        for (std::size_t i = 0; i <= inside.size(); ++i)
        {
            const char c = i < inside.size() ? inside[i] : ',';
            if (c == '\'')
                quoted = !quoted;
            else if (c == ',' && !quoted)
            {
                const std::size_t start = item.find_first_not_of(' ');
                if (start != std::string::npos)
                {
                    item = item.substr(start);
                    if (const std::size_t blank = item.find(' '); blank != std::string::npos)
                        item = item.substr(blank + 1); // "int32 5" -> "5"
                    items.push_back(item);
                }
                item.clear();
            }
            else
                item += c;
        }
        lists.push_back(std::move(items));
    }
    return lists;
}

// The engine started on the simulated machine for one test, its signals
// recorded from before InitialiseKT4; released and unregistered at the end.
class Kt4OnTheBus : public ::testing::Test
{
protected:
    Kt4OnTheBus()
        : drives_(Environment("KYV_DRIVES")), registry_(Environment("KYV_REGISTRY")),
          installation(drives_ / "c"), engine_(Environment("VESKOR_PROGRAM"))
    {
    }

    void SetUp() override
    {
        ASSERT_FALSE(drives_.empty());
        // Each test starts from an empty drive c: and log folder.
        std::error_code ignored;
        std::filesystem::remove_all(drives_ / "c", ignored);
        display_ = std::make_unique<DisplayHostProcess>();
        ASSERT_TRUE(display_->Ready());
        ASSERT_EQ(RunTool(engine_, {"-RegServer"}).exitCode, 0);
    }

    void TearDown() override
    {
        if (started_)
        {
            EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");
        }
        monitor_.reset();
        client_.reset();
        EXPECT_EQ(WaitForEndAndUnregister(engine_), 0);
    }

    // Writes the installation (with `unitSection` as the unit's section),
    // the default board, the off-line image folder's setting and the scans
    // of the board on line.
    void WriteInstallation(const std::string& unitSection = UnitSection())
    {
        installation.unitSection = unitSection;
        // The board has no fiducials the simulated camera could find.
        installation.noFiducialsNeeded = true;
        installation.noOperatorAction = true;
        installation.WriteFiles();
        installation.WriteRegistry(registry_);
        std::ofstream(registry_ / "HKEY_LOCAL_MACHINE.reg", std::ios::app)
            << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg]\n"
            << "\"OfflineDirectory\"=" << SimulatedInstallation::Text(kOfflineFolder) << "\n\n";
        Write(std::string("data/") + kyv::siminstall::kLibraryFile, kLibrary);
        Write("cad/board.plx", kBoard);
        Write("cad/board.vew", kViewFile);
        Write("cad/board.home", kOrigin);
        Write("data/names.txt", "b board.vew\n");
        // Board settings without profile frames: the scans are numbered from
        // the first.
        Write("cad/board.pro.xml", "<Config><Active>false</Active><Points>0</Points></Config>\n");
        // The scans of the machine's own image set, named after the computer.
        const std::string scale = ComputerName();
        for (int scan = 0; scan < 4; ++scan)
            WriteScan("board/board@" + scale + "/board#" + std::to_string(scan) + "@" + scale +
                      ".pgm");
    }

    // A board inspected on line runs under its report number, which names
    // the image set it reads: the machine's scans again as the sets of
    // reports 1 .. 3, panels 0 .. 2 (after WriteInstallation).
    void WriteReportImageSets() const
    {
        const std::string scale = ComputerName();
        const std::filesystem::path first = drives_ / "c" / "offline" / "board" /
                                            ("board@" + scale) / ("board#0@" + scale + ".pgm");
        for (int report = 1; report <= 3; ++report)
            for (int panel = 0; panel <= 2; ++panel)
                for (int scan = 0; scan < 4; ++scan)
                {
                    const std::string set = "board#" + std::to_string(report) + "@" + scale;
                    const std::filesystem::path file =
                        drives_ / "c" / "offline" / "board" / set /
                        ("board#" + std::to_string(scan) + "_Panel" + std::to_string(panel) +
                         "_rep" + std::to_string(report) + "@" + scale + ".pgm");
                    std::filesystem::create_directories(file.parent_path());
                    std::filesystem::create_hard_link(first, file);
                }
    }

    // One scan under the off-line image folder: a flat board with a raised
    // block in the middle of its lines; `width` columns wide.
    void WriteScan(const std::string& relative, int width = kScanWidth) const
    {
        constexpr int kLines = 400;
        std::string image =
            "P5\n" + std::to_string(width) + " " + std::to_string(kLines) + "\n255\n";
        for (int line = 0; line < kLines; ++line)
            for (int column = 0; column < width; ++column)
            {
                const bool block =
                    line > 150 && line < 250 && column > width / 2 - 25 && column < width / 2 + 25;
                image += static_cast<char>(block ? 160 : 100);
            }
        TempDrives::WriteFile(drives_ / "c" / "offline" / relative, image);
    }

    // Starts recording signals and calls InitialiseKT4; true when the frame
    // started (code 0) and the start-up request has ended.
    bool Start()
    {
        // The engine serves while a client is connected, as the GUI stays;
        // each busctl call is a client of a moment only.
        client_ = sdbus::createSessionBusConnection();
        auto session = sdbus::createProxy(*client_, "Veskor.KT4", "/KT4");
        std::int32_t attached = -1;
        session->callMethod("Attach").onInterface("Veskor.ISession").storeResultsTo(attached);
        EXPECT_EQ(attached, 0);
        monitor_ = std::make_unique<BusMonitor>(drives_ / "monitor.txt");
        if (!monitor_->Running())
            return false;
        // The monitor subscribes before it prints; give it that moment.
        std::this_thread::sleep_for(300ms);
        const std::string reply = Call("InitialiseKT4", {"ii", "0", "0"});
        started_ = reply == "iis 0 0 \"\"\n";
        EXPECT_EQ(reply, "iis 0 0 \"\"\n")
            << TempDrives::ReadFile(installation.Folder() / "log" / "Initialise.log");
        if (reply != "iis 0 0 \"\"\n" || !monitor_->WaitFor(Event("EvAsynchRequest"), 60s))
            return false;
        startupSeen_ = monitor_->Seen();
        return true;
    }

    BusMonitor& Monitor() { return *monitor_; }

    // EvAsynchRequest(id, 0) seen `count` times.
    // EvAsynchRequest(id, 0) seen `count` times after the start-up (whose
    // request may have had the same id).
    bool WaitForEnd(int id, int count = 1)
    {
        const std::string end = Event("EvAsynchRequest") + std::to_string(id) + ", 0)";
        return Monitor().WaitFor(end, 120s, count + BusMonitor::Count(startupSeen_, end));
    }

    // The request of the last board has ended: IsAsychRequestRunning
    // answers "no request" within the hang guard.
    static bool WaitUntilIdle()
    {
        const auto limit = std::chrono::steady_clock::now() + 60s;
        while (Call("IsAsychRequestRunning") != "in 0 0\n")
        {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // The eight lists of GetInspectAllResults, each handed in empty.
    static std::vector<std::vector<std::string>> InspectAllResults()
    {
        return ReplyLists(
            GdbusCall("GetInspectAllResults", std::vector<std::string>(8, "<@g ''>")));
    }

    // The last EvResultsSummary's thirteen counts.
    std::vector<int> LastSummary()
    {
        const std::string seen = Monitor().Seen();
        const std::size_t at = seen.rfind(Event("EvResultsSummary"));
        std::vector<int> counts;
        if (at == std::string::npos)
            return counts;
        std::istringstream values(seen.substr(at + Event("EvResultsSummary").size()));
        int value = 0;
        char separator = 0;
        while (counts.size() < 13 && values >> value)
        {
            counts.push_back(value);
            values >> separator;
        }
        return counts;
    }

    // The records of the last board: at least one, every one a location of
    // the board, and as many as its results summary counts.
    void ExpectBoardRecords()
    {
        const auto lists = InspectAllResults();
        ASSERT_EQ(lists.size(), 8u);
        const std::vector<std::string>& names = lists[0];
        EXPECT_FALSE(names.empty()) << UnitLog();
        for (const std::string& name : names)
            EXPECT_TRUE(name == "1:r1" || name == "2:r1") << name;
        const std::vector<int> summary = LastSummary();
        ASSERT_EQ(summary.size(), 13u) << Monitor().Seen();
        EXPECT_EQ(summary[0] + summary[1], static_cast<int>(names.size())) << Monitor().Seen();
    }

    std::string GeneralLog() const
    {
        return TempDrives::ReadFile(installation.Folder() / "log" / "generalLog.log");
    }

    std::string UnitLog() const
    {
        return TempDrives::ReadFile(installation.Folder() / "log" / "InspectionUnit.log");
    }
    void Write(const std::string& relative, const std::string& text) const
    {
        TempDrives::WriteFile(installation.Folder() / relative, text);
    }

    // Two asynchronous requests sent back to back on one connection before
    // either reply is read, so that the engine serves the second while the
    // first has only just been submitted (with busctl a fast board may end
    // between the two calls). The request id of each reply, -999 for a reply
    // that does not come within the hang guard or is not (hr 0, id).
    // `secondText` is the second method's one text argument, if any.
    static std::pair<int, int> TwoRequestsAtOnce(const std::string& first,
                                                 const std::string& second,
                                                 const std::optional<std::string>& secondText = {})
    {
        auto connection = sdbus::createSessionBusConnection();
        auto proxy = sdbus::createProxy(*connection, "Veskor.KT4", "/KT4");
        connection->enterEventLoopAsync();
        std::array<std::promise<int>, 2> ids;
        const auto send = [&](const std::string& method, std::promise<int>& id,
                              const std::optional<std::string>& text)
        {
            auto call = proxy->createMethodCall("Veskor.IKT4", method);
            if (text)
                call << *text;
            return proxy->callMethod(call,
                                     [&id](sdbus::MethodReply& reply, const sdbus::Error* error)
                                     {
                                         std::int32_t hr = -1;
                                         std::int32_t requestId = -999;
                                         if (error == nullptr)
                                             reply >> hr >> requestId;
                                         id.set_value(hr == 0 ? requestId : -999);
                                     });
        };
        auto firstCall = send(first, ids[0], {});
        auto secondCall = send(second, ids[1], secondText);
        const auto answer = [](std::promise<int>& id)
        {
            auto future = id.get_future();
            return future.wait_for(60s) == std::future_status::ready ? future.get() : -999;
        };
        const std::pair<int, int> answers{answer(ids[0]), answer(ids[1])};
        connection->leaveEventLoop();
        return answers;
    }

    // The answer of a method whose one out-parameter is an integer; -999
    // when the reply is not "ii 0 <n>".
    static int IntAnswer(const std::string& method, std::vector<std::string> arguments = {})
    {
        const std::string reply = Call(method, std::move(arguments));
        std::smatch match;
        static const std::regex answer(R"(^ii 0 (-?\d+)\n$)");
        return std::regex_match(reply, match, answer) ? std::stoi(match[1]) : -999;
    }

    std::filesystem::path drives_;
    std::filesystem::path registry_;
    SimulatedInstallation installation;

private:
    std::string engine_;
    std::unique_ptr<DisplayHostProcess> display_;
    std::unique_ptr<BusMonitor> monitor_;
    std::unique_ptr<sdbus::IConnection> client_;
    bool started_ = false;
    std::string startupSeen_;
};

} // namespace kt4_bus
