// The engine program on a private session bus: registration and activation,
// the introspection data, the single instance, the idle end and the kill
// event.

#include "Veskor/VeskorProxy.h"
#include "platform/instance/Pelorin.h"
#include "platform/kernel/SharedEvent.h"
#include "support/EngineOnBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// Runs the real engine program and watches it from outside, through client links, its exit code
// and its presence on the bus. The fixture registers the program before each test and unregisters
// it afterwards, once the engine has gone. Most tests let a client's Attach or first call bring
// the engine up; the kill event test spawns it directly, because only a child's exit code can be
// collected. The waits for the engine to come or go have time limits, while WaitExit blocks until
// the child ends.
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
    // posix_spawn takes a null-ended array of writable strings, and args owns them for the length
    // of the call.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // 0 stands for a failed start. Any other result is a child that WaitExit must reap.
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

int WaitExit(pid_t pid)
{
    int status = 0;
    // A child killed by a signal gives -1, so a crash differs from every real exit code.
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

// interface -> its method and signal names, from introspection XML.
std::map<std::string, std::set<std::string>> Members(const std::string& xml)
{
    std::map<std::string, std::set<std::string>> members;
    // Tags are met in document order, so a method or signal belongs to the last interface seen.
    // GetVersion inside Veskor.IKT4 becomes "method GetVersion" under that key. Standard D-Bus
    // interfaces are dropped by the prefix test, and an interface without members gets no entry.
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
        // Starts as a failure so that the loop runs at least once. It makes up to 150 tries with
        // 100 ms between them, about 15 s plus the run time of the program.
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

} // namespace

TEST_F(EngineProcess, ActivatedByAClientAnswersItsVersionUnderBothNames)
{
    kyv::bus::ClientLink link;
    kyv::bus::proxy::IKT4Proxy kt4(link);
    kyv::com::Bstr version;
    EXPECT_EQ(kt4.GetVersion(&version), S_OK);
    EXPECT_EQ(version.str(), "3.1.6.02.KRV");

    // A second link under the other bus name, open while the first is still in use.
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
    // This interface is served but is not in the XML file, so it has to go before the two maps are
    // compared.
    served.erase("Veskor.ISession");
    const auto defined = Members(expected.str());
    // Equality works both ways: a missing member fails, and so does an extra one.
    EXPECT_EQ(served, defined);
    // The fixed counts catch a change made to the file and the engine alike, which the comparison
    // would let through. They need updating whenever the interface definition changes.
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
    // RunProgram returns only when the program ends, so a second engine that stayed up would block
    // here.
    EXPECT_EQ(RunProgram({Program()}), 1);
    EXPECT_EQ(RunProgram({Program(), "-RegServer"}), 1); // the lock comes first
}

TEST_F(EngineProcess, EndsAfterTheLastClientUnlessOneComesBack)
{
    auto link = std::make_unique<kyv::bus::ClientLink>();
    ASSERT_EQ(link->Attach(), S_OK);
    // Dropping the only client starts the idle time. The check after 2 s falls inside it, so the
    // engine must still be there.
    link.reset();
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(EngineRunning());
    link = std::make_unique<kyv::bus::ClientLink>(); // back within the 5 s
    ASSERT_EQ(link->Attach(), S_OK);
    // 2 s and 4 s make about 6 s since the first client left. An idle end not called off by the
    // new client would have come at 5 s.
    std::this_thread::sleep_for(4s); // past the first client's 5 s
    EXPECT_TRUE(EngineRunning());
    link.reset();
    EXPECT_TRUE(WaitEngine(false, 15s));
}

TEST_F(EngineProcess, TheKillEventEndsItAtOnceWithZero)
{
    const pid_t engine = Spawn({Program(), "-Embedding"}); // ignored switch: the server runs
    ASSERT_GT(engine, 0);
    // The engine must be on the bus before Attach, or the call could activate another one that is
    // not our child.
    ASSERT_TRUE(WaitEngine(true, 15s));
    kyv::bus::ClientLink link;
    ASSERT_EQ(link.Attach(), S_OK); // a client is still there

    const std::string name = Pelorin::Instance("Veskor").GetEmergencyKillEventName();
    std::shared_ptr<kyv::kernel::SharedEvent> kill;
    // Retries for about 5 s, since being on the bus does not prove that the event exists yet.
    for (int i = 0; i < 500 && !kill; ++i, std::this_thread::sleep_for(10ms))
        kill = kyv::kernel::SharedEvent::OpenExisting(name);
    ASSERT_TRUE(kill);
    kill->Set();
    // The link is still attached here, so the exit cannot be the idle end.
    EXPECT_EQ(WaitExit(engine), 0);
    EXPECT_FALSE(EngineRunning());
}
