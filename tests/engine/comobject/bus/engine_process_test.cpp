// The engine program on a private session bus: registration and activation,
// the introspection data, the single instance, the idle end (also after an
// activation that no call of ours follows), calls across the idle end, the
// kill event, the refusals on stderr and the crash log of a fatal signal.

#include "Veskor/VeskorProxy.h"
#include "platform/instance/Pelorin.h"
#include "platform/kernel/SharedEvent.h"
#include "platform/process/Spawn.h"
#include "support/engine/EngineOnBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace std::chrono_literals;

namespace
{

std::string Program()
{
    const char* program = std::getenv("VESKOR_PROGRAM");
    return program ? program : "";
}

pid_t Spawn(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

int WaitExit(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int RunProgram(std::vector<std::string> args)
{
    const pid_t pid = Spawn(std::move(args));
    return pid ? WaitExit(pid) : -1;
}

using kyv::testing::EngineRunning;
using kyv::testing::WaitEngine;

// The process id of the engine on the bus (0 when none).
pid_t EnginePid()
{
    try
    {
        auto connection = sdbus::createSessionBusConnection();
        auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        std::uint32_t pid = 0;
        bus->callMethod("GetConnectionUnixProcessID")
            .onInterface("org.freedesktop.DBus")
            .withArguments(std::string("Veskor.KT4"))
            .storeResultsTo(pid);
        return static_cast<pid_t>(pid);
    }
    catch (const sdbus::Error&)
    {
        return 0;
    }
}

// Runs the engine program through env(1) with `environment` changes; the
// exit code and what it wrote to stderr.
kyv::process::RunResult RunEngineWith(std::vector<std::string> environment)
{
    kyv::process::SpawnRequest request;
    request.program = "env";
    request.arguments = std::move(environment);
    request.arguments.push_back(Program());
    request.timeout = std::chrono::seconds(30);
    request.output = kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Capture;
    return kyv::process::RunProgram(request);
}

// interface -> its method and signal names, from introspection XML.
std::map<std::string, std::set<std::string>> Members(const std::string& xml)
{
    std::map<std::string, std::set<std::string>> members;
    const std::regex tag(R"(<(interface|method|signal) name="([^"]+)\")");
    std::string current;
    for (std::sregex_iterator it(xml.begin(), xml.end(), tag), end; it != end; ++it)
    {
        if ((*it)[1] == "interface")
            current = (*it)[2];
        else if (current.rfind("Veskor.I", 0) == 0)
            members[current].insert((*it)[1].str() + " " + (*it)[2].str());
    }
    return members;
}

class EngineProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Program().empty());
        ASSERT_EQ(RunProgram({Program(), "-RegServer"}), 0);
    }
    void TearDown() override
    {
        // The engine holds the instance lock, which unregistering needs too,
        // until its process has ended (a second after it left the bus).
        EXPECT_TRUE(WaitEngine(false, 15s)) << "an engine outlived its test";
        int result = -1;
        for (int i = 0; i < 150 && result != 0; ++i)
        {
            result = RunProgram({Program(), "/unregserver"});
            if (result != 0)
                std::this_thread::sleep_for(100ms);
        }
        EXPECT_EQ(result, 0);
    }
};

TEST_F(EngineProcess, ActivatedByAClientAnswersItsVersionUnderBothNames)
{
    kyv::bus::ClientLink link;
    kyv::bus::proxy::IKT4Proxy kt4(link);
    kyv::com::Bstr version;
    EXPECT_EQ(kt4.GetVersion(&version), S_OK);
    EXPECT_EQ(version.str(), "3.1.6.02.KRV");

    kyv::bus::ClientLink alias("Kyv.KT4");
    kyv::bus::proxy::IKT4Proxy kt4Alias(alias);
    kyv::com::Bstr root;
    EXPECT_EQ(kt4Alias.GetZQXRoot(&root), S_OK);
    EXPECT_EQ(root.str(), "c:\\zqx\\");
    // Methods whose implementation is not there refuse before initialisation.
    std::int32_t first = 0, count = 0;
    kyv::bus::proxy::IBoardProxy board(link);
    EXPECT_EQ(board.GetPanels(&first, &count), E_FAIL);
}

TEST_F(EngineProcess, IntrospectionShowsExactlyTheDefinedInterfaces)
{
    kyv::bus::ClientLink link;
    ASSERT_EQ(link.Attach(), S_OK);
    auto proxy = link.NewObjectProxy();
    std::string xml;
    proxy->callMethod("Introspect")
        .onInterface("org.freedesktop.DBus.Introspectable")
        .storeResultsTo(xml);

    std::ifstream file(VESKOR_XML);
    std::stringstream expected;
    expected << file.rdbuf();
    auto served = Members(xml);
    served.erase("Veskor.ISession");
    const auto defined = Members(expected.str());
    EXPECT_EQ(served, defined);
    EXPECT_EQ(defined.size(), 17u);
    EXPECT_EQ(defined.at("Veskor.IEventSet").size(), 17u);
    std::size_t methods = 0;
    for (const auto& [interfaceName, names] : defined)
    {
        for (const auto& member : names)
            methods += member.rfind("method ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(methods, 444u);
}

TEST_F(EngineProcess, ASecondEngineEndsAtOnceWithOne)
{
    kyv::bus::ClientLink link;
    ASSERT_EQ(link.Attach(), S_OK);
    EXPECT_EQ(RunProgram({Program()}), 1);
    EXPECT_EQ(RunProgram({Program(), "-RegServer"}), 1); // the lock comes first
}

TEST_F(EngineProcess, EndsAfterTheLastClientUnlessOneComesBack)
{
    auto link = std::make_unique<kyv::bus::ClientLink>();
    ASSERT_EQ(link->Attach(), S_OK);
    link.reset();
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(EngineRunning());
    link = std::make_unique<kyv::bus::ClientLink>(); // back within the 5 s
    ASSERT_EQ(link->Attach(), S_OK);
    std::this_thread::sleep_for(4s); // past the first client's 5 s
    EXPECT_TRUE(EngineRunning());
    link.reset();
    EXPECT_TRUE(WaitEngine(false, 15s));
}

TEST_F(EngineProcess, TheKillEventEndsItAtOnceWithZero)
{
    const pid_t engine = Spawn({Program(), "-Embedding"}); // ignored switch: the server runs
    ASSERT_GT(engine, 0);
    ASSERT_TRUE(WaitEngine(true, 15s));
    kyv::bus::ClientLink link;
    ASSERT_EQ(link.Attach(), S_OK); // a client is still there

    const std::string name = Pelorin::Instance("Veskor").GetEmergencyKillEventName();
    std::shared_ptr<kyv::kernel::SharedEvent> kill;
    for (int i = 0; i < 500 && !kill; ++i, std::this_thread::sleep_for(10ms))
        kill = kyv::kernel::SharedEvent::OpenExisting(name);
    ASSERT_TRUE(kill);
    kill->Set();
    EXPECT_EQ(WaitExit(engine), 0);
    EXPECT_FALSE(EngineRunning());
}

TEST_F(EngineProcess, OnlyAnIntrospectionActivatesItForTheIdleTime)
{
    kyv::process::SpawnRequest introspect;
    introspect.program = "busctl";
    introspect.arguments = {"--user", "introspect", "Veskor.KT4", "/KT4"};
    introspect.timeout = std::chrono::seconds(30);
    introspect.output = kyv::process::Stream::Capture;
    const auto result = kyv::process::RunProgram(introspect);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_NE(result.output.find("Veskor.IKT4"), std::string::npos);
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(EngineRunning());
    EXPECT_TRUE(WaitEngine(false, 15s)); // no client left: the idle end
}

TEST_F(EngineProcess, CallsEvery100MsAcrossTheIdleEndAreAllAnswered)
{
    {
        kyv::bus::ClientLink link;
        ASSERT_EQ(link.Attach(), S_OK);
    }
    const pid_t first = EnginePid();
    ASSERT_GT(first, 0);
    // The engine gives up its names when it ends: from that moment on a
    // client calls every 100 ms while it finishes and the next one starts.
    ASSERT_TRUE(WaitEngine(false, 15s));
    for (int i = 0; i < 20; ++i)
    {
        kyv::bus::ClientLink link;
        link.SetCallTimeout(30s);
        kyv::bus::proxy::IKT4Proxy kt4(link);
        kyv::com::Bstr version;
        EXPECT_EQ(kt4.GetVersion(&version), S_OK) << "call " << i;
        std::this_thread::sleep_for(100ms);
    }
    const pid_t next = EnginePid();
    EXPECT_GT(next, 0);
    EXPECT_NE(next, first);
}

TEST_F(EngineProcess, AnEngineThatCannotRunSaysWhyOnStderr)
{
    kyv::bus::ClientLink link;
    ASSERT_EQ(link.Attach(), S_OK);

    // The same bus, its address written without the guid.
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const auto guid = address.find(",guid=");
    ASSERT_NE(guid, std::string::npos) << address;
    const auto second = RunEngineWith({"DBUS_SESSION_BUS_ADDRESS=" + address.substr(0, guid)});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.errorOutput.find("already running"), std::string::npos) << second.errorOutput;

    // No session bus at all.
    const auto root = std::filesystem::temp_directory_path() / "kyv-no-bus";
    std::filesystem::create_directories(root);
    const auto noBus =
        RunEngineWith({"-u", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR=" + root.string()});
    std::filesystem::remove_all(root);
    ASSERT_TRUE(noBus.finished) << "the engine waited without a bus";
    EXPECT_NE(noBus.exitCode, 0);
    EXPECT_NE(noBus.errorOutput.find("session bus"), std::string::npos) << noBus.errorOutput;
}

TEST_F(EngineProcess, AFatalSignalLeavesACrashLog)
{
    const pid_t engine = Spawn({Program()});
    ASSERT_GT(engine, 0);
    ASSERT_TRUE(WaitEngine(true, 15s));
    ASSERT_EQ(::kill(engine, SIGSEGV), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(engine, &status, 0), engine);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;

    // A fresh installation: the log folder did not exist before.
    const auto folder = std::filesystem::path(std::getenv("KYV_DRIVES")) / "c" / "zqx" / "log";
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().filename().string().rfind("InternalError_", 0) == 0)
        {
            std::ifstream in(entry.path());
            log.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    EXPECT_EQ(log.rfind("Crash log originated in : Veskor:144 \n", 0), 0u) << log;
    EXPECT_NE(log.find("Exception :SIGSEGV"), std::string::npos) << log;
}

} // namespace
