// The SECS/GEM link against the GEM server stand-in on loopback.

#include "engine/board/BoardElements.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/program/EngineLinks.h"
#include "engine/program/results/ResultsForBoardScan.h"
#include "engine/results/ResultsSummary.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/gem/GemBoardReport.h"
#include "engine/results/gem/GemLink.h"
#include "engine/results/gem/GemLotFile.h"
#include "engine/results/gem/HostLinkForEngine.h"
#include "engine/results/legacy/module/BoardResultForOutputs.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"
#include "platform/sim/gem/GemClient.h"
#include "platform/sim/gem/GemServerStandIn.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>

namespace
{

using namespace std::chrono_literals;
using kyv::gem::GemServerStandIn;
using kyv::testing::TempDrives;

std::filesystem::path Rooted(const std::string& relative)
{
    return kyv::paths::ToNative(MakeRootedPath(relative));
}

void WriteServerPort(std::uint16_t port)
{
    kyv::registry::CreateKey(kyv::registry::Hive::LocalMachine, kyv::gem::kGemServerKey);
    ASSERT_EQ(kyv::registry::SetValue(kyv::registry::Hive::LocalMachine, kyv::gem::kGemServerKey,
                                      kyv::registry::RegistryValue::FromDWord("Port", port)),
              kyv::registry::kSuccess);
}

bool Holds(const std::vector<std::string>& record, const std::string& line)
{
    return std::find(record.begin(), record.end(), line) != record.end();
}

class GemLinkTest : public ::testing::Test
{
protected:
    GemLinkTest()
    {
        TempDrives::WriteFile(Rooted("cad\\beta.plx"), "x");
        TempDrives::WriteFile(Rooted("cad\\alpha.2.plx"), "x");
        TempDrives::WriteFile(Rooted("cad\\notes.txt"), "x");
        OlderConfigSettings& config = older_config();
        config.gemInstalled = 1;
        config.remoteHostControl = 0;
        std::snprintf(config.securityHost, sizeof config.securityHost, "%s", "loopback-host");
        set_gem_link_services({[] { return std::string("9.8.7"); }, {}, {}, {}});
    }
    ~GemLinkTest() override
    {
        close_gem_link();
        older_config().gemInstalled = 0;
        older_config().remoteHostControl = 0;
    }

    // The link connected to a running server.
    void Connect()
    {
        ASSERT_TRUE(server_.Start());
        WriteServerPort(server_.Port());
        ASSERT_EQ(init_gem_link(), 1);
        ASSERT_TRUE(WaitFor("SEND 25613 2000 MDLN KT-4"));
    }
    bool WaitFor(const std::string& line)
    {
        return server_.WaitUntil([&](const std::vector<std::string>& r) { return Holds(r, line); },
                                 5s);
    }
    // The acknowledgement of request `id` ("<none>" when none came in time).
    std::string Acknowledged(std::optional<long> id)
    {
        EXPECT_TRUE(id.has_value());
        const std::string prefix = "ACK " + std::to_string(id.value_or(-1)) + " ";
        std::string answer = "<none>";
        server_.WaitUntil(
            [&](const std::vector<std::string>& record)
            {
                for (const std::string& line : record)
                    if (line.rfind(prefix, 0) == 0)
                    {
                        answer = line.substr(prefix.size());
                        return true;
                    }
                return false;
            },
            5s);
        return answer;
    }

    TempDrives drives_;
    GemServerStandIn server_;
};

TEST_F(GemLinkTest, InitAnnouncesTheMachineInOrder)
{
    Connect();
    const std::vector<std::string> expected = {"SECURITY loopback-host",
                                               "CONNECT -1 localhost",
                                               "SEND 25613 2000 ProcessState INIT",
                                               "REGISTER 1",
                                               "REGISTER 3",
                                               "SEND 25647 2000 ABORT STOP START PP-SELECT",
                                               "START",
                                               "SEND 25613 2000 CadList {alpha beta }",
                                               "SEND 25613 2000 SOFTREV 9.8.7",
                                               "SEND 25613 2000 MDLN KT-4"};
    EXPECT_EQ(server_.Record(), expected);

    EXPECT_EQ(send_board_type_to_gem("a.b.vew"), 1);
    EXPECT_TRUE(WaitFor("SEND 25613 2000 BoardType a.b"));
    close_gem_link();
    EXPECT_TRUE(WaitFor("DISCONNECT"));
    EXPECT_TRUE(Holds(server_.Record(), "SEND 25613 2000 ProcessState SHUTDOWN"));
}

TEST_F(GemLinkTest, RemoteCommandsAndConstantsAreAnswered)
{
    Connect();
    using P = std::vector<kyv::gem::CommandParameter>;
    EXPECT_EQ(Acknowledged(server_.InjectCommand("START", {})), "5");
    EXPECT_TRUE(WaitFor("SEND 25635 2000 Command Rejected: KT-4 under local control"));
    EXPECT_EQ(gem_command_state().start.load(), 0);

    older_config().remoteHostControl = 1;
    struct Case
    {
        std::string command;
        P parameters;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"START", {}, "4"},
        {"STOP", {}, "4"},
        {"PP-SELECT", {{"PPID", "demo"}}, "4"},
        {"ABORT", {{"abortlevel", "1"}}, "4"},
        {"ABORT", {{"AbortLevel", "2"}}, "3"},
        {"ABORT", {{"ABORTLEVEL", "1"}, {"x", "y"}}, "4"},
        {"ABORT", {{"Abortlevel", "1"}}, "3"},
        {"ABORT", {}, "3"},
        {"start", {}, "1"},
        {"REBOOT", {}, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Acknowledged(server_.InjectCommand(c.command, c.parameters)), c.answer)
            << c.command;
    EXPECT_EQ(gem_abort_requested(), 1);
    EXPECT_EQ(gem_stop_requested(), 1);
    EXPECT_EQ(gem_command_state().programSelect.load(), 1);

    EXPECT_EQ(Acknowledged(server_.InjectConstant("EConstantA", "123")), "1");
    EXPECT_EQ(gem_command_state().constantA.load(), 123u);
    EXPECT_EQ(Acknowledged(server_.InjectConstant("EConstantC", "5")), "0");

    clear_gem_command_flags();
    EXPECT_EQ(gem_abort_requested(), 0);
    EXPECT_EQ(gem_stop_requested(), 0);
}

TEST_F(GemLinkTest, HostAbortStopsTheScanUnderRemoteControlOnly)
{
    Connect();
    ResultsForBoardScan scan{{engine_board_results(), theResultsSummary, older_results_module()}};
    EXPECT_EQ(Acknowledged(server_.InjectCommand("ABORT", {{"abortlevel", "1"}})), "5");
    EXPECT_FALSE(scan.HostStopRequested());

    older_config().remoteHostControl = 1;
    const std::optional<long> id = server_.InjectCommand("ABORT", {{"abortlevel", "1"}});
    EXPECT_EQ(Acknowledged(id), "4");
    EXPECT_TRUE(scan.HostStopRequested());
    EXPECT_TRUE(WaitFor("SEND 25641 0 ABORT"));
    scan.ClearGemCommandFlags();
    EXPECT_FALSE(scan.HostStopRequested());
}

TEST_F(GemLinkTest, HostLinkCarriesStatusChangesAndRemoteControl)
{
    Connect();
    HostLinkForEngine host;
    LinkInstallation<HostLink> installed = install_host_link(host);
    SetStatus(4);
    EXPECT_TRUE(WaitFor("SEND 25613 0 ProcessState MACHINE_IN_USE"));

    set_privilege(1);
    EXPECT_FALSE(is_operator2_level());
    older_config().remoteHostControl = 1;
    EXPECT_TRUE(is_operator2_level());
}

TEST_F(GemLinkTest, NoServerLeavesTheLinkOff)
{
    WriteServerPort(1); // nothing listens there
    EXPECT_EQ(init_gem_link(), -1);
    EXPECT_FALSE(gem_link_up());
    EXPECT_EQ(send_gem_board_results(), 0);
    EXPECT_EQ(gem_send_text(kGemKindText, "x", 0), 0);
}

TEST_F(GemLinkTest, ServerGoneMidRunTakesTheLinkDown)
{
    Connect();
    server_.DropClient();
    ASSERT_TRUE(WaitFor("CLOSED"));
    // The reader notices the closed connection, or the next send fails.
    for (int i = 0; i < 50 && gem_link_up(); ++i)
    {
        gem_send_text(kGemKindText, "ProcessState WAITING_FOR_BOARD", 0);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_FALSE(gem_link_up());
    EXPECT_EQ(gem_send_text(kGemKindText, "after", 0), 0);
}

TEST_F(GemLinkTest, BoardResultsEndWithProcessingCompleted)
{
    Connect();
    EXPECT_EQ(send_gem_board_results(), 0); // no results store: no records walked
    EXPECT_TRUE(WaitFor("SEND 25603 5000 ProcessingCompleted"));
    const std::vector<kyv::gem::RecordedMessage> messages = server_.Messages();
    for (const kyv::gem::RecordedMessage& message : messages)
        EXPECT_TRUE(message.wellFormed) << message.text;
    EXPECT_TRUE(Holds(server_.Record(), "SEND 25613 5000 DefectSummary "));
}

TEST_F(GemLinkTest, LotFileOnlyWithOutputLevelBit3)
{
    const std::filesystem::path lot = Rooted("data\\lot_id_file.dat");
    older_config().printerLevel = 0x7;
    save_lot_id_if_enabled();
    EXPECT_FALSE(std::filesystem::exists(lot));
    older_config().printerLevel = 0x8;
    save_lot_id_if_enabled();
    older_config().printerLevel = 0;
    EXPECT_EQ(TempDrives::ReadFile(lot), "d rep/zqx001.rep lot_1 1\n");
}

// The GEM board report lists the records of the board result handed to the
// board's outputs (here with no results store at all); a board without a
// settled verdict is not kept and the report walks the (absent) store.
TEST_F(GemLinkTest, TheBoardReportListsTheRecordsOfTheBoardResultItWasHanded)
{
    Connect();
    std::deque<Location> locations;
    std::vector<ResultRecord> records;
    for (const char* name : {"R7", "C9"})
    {
        Location& location = locations.emplace_back();
        location.name = name;
        ResultRecord record(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                            ResultRecord::kStrings);
        record.location = &location;
        kyv::results::SetInt(record, OlderColumn::Counted, 1);
        records.push_back(record);
    }
    kyv::results::BoardResultForOutputs outputs;
    for (const bool settled : {false, true})
    {
        SCOPED_TRACE(settled ? "settled" : "not settled");
        older_results_module().Reset();
        outputs.OnBoardResult(std::make_shared<const kyv::results::BoardResult>(
            kyv::results::BoardIdentity{1, "board", "BC1", 3}, records,
            kyv::results::BoardSummary{}, nullptr,
            kyv::results::BoardOutcome{settled, 0, 2, 0, settled ? 'P' : '\0'}));
        EXPECT_EQ(send_gem_board_results(), settled ? 2 : 0);
        const std::string listed = "PartsInspectedList  R7 C9";
        EXPECT_EQ(server_.WaitUntil(
                      [&](const std::vector<std::string>& record)
                      {
                          return std::any_of(record.begin(), record.end(),
                                             [&](const std::string& line)
                                             { return line.find(listed) != std::string::npos; });
                      },
                      settled ? 5s : 0s),
                  settled)
            << "the value's records are listed";
    }
    older_results_module().Reset();
}

} // namespace
