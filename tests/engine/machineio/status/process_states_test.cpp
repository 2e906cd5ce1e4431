// The process states: the status table file, SetStatus's host text, events
// log and system state, the soft stop, and the older frame code reaching
// them through the stage link.

#include "MachineFixture.h"

#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/machineio/links/MachineIOForFrame.h"
#include "engine/machineio/links/Opto22Link.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using machineio_test::MachineFixture;

namespace
{

// Joins the three arguments of a send into one string, so a test checks message, text and timeout
// in a single comparison: 25613, "ProcessState N/A" and 0 are kept as "25613 ProcessState N/A 0".
struct RecordingHost final : HostLink
{
    bool Installed() override { return true; }
    std::optional<int> SendText(int message, const std::string& text, int timeoutMs) override
    {
        texts.push_back(std::to_string(message) + " " + text + " " + std::to_string(timeoutMs));
        return 0;
    }
    std::vector<std::string> texts;
};

// Records the board-state bits written.
struct RecordingOpto final : Opto22Link
{
    void SetStateBits(int bits) override { stateBits.push_back(bits); }
    std::vector<int> stateBits;
};

class ProcessStatesTest : public MachineFixture
{
protected:
    // EventLines reads the events log, so logging has to be on before a test body runs.
    ProcessStatesTest() { older_config().eventLogging = 1; }
    // The privilege is set through a free function and outlives the fixture object, so it goes
    // back to 0 here for the next test.
    ~ProcessStatesTest() override { set_privilege(0); }

    // Counts the log lines that begin with "S " and contain the text. rfind with position 0 can
    // match only at the line's start, and each line adds 0 or 1, so a repeated text within one
    // line counts once.
    int EventLines(const std::string& text) const
    {
        std::istringstream lines(ReadFile("log/events.log"));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.rfind("S ", 0) == 0 && line.find(text) != std::string::npos;
        return count;
    }

    RecordingHost host;
    // Declared after host: members are destroyed in reverse order, so the installation ends while
    // the recorder still exists. The same holds for opto below.
    LinkInstallation<HostLink> hostInstalled = install_host_link(host);
    RecordingOpto opto;
    LinkInstallation<Opto22Link> optoInstalled = install_opto22_link(opto);
};

TEST_F(ProcessStatesTest, StatusFileSetsLampBitsAndNames)
{
    std::filesystem::copy_file(std::string(MACHINEIO_TEST_DATA) + "/status/status_bits.txt",
                               Folder() / "data" / "status_bits.txt");
    EXPECT_EQ(load_status_bits(), 3);
    EXPECT_EQ(status_lamp_bits(0), 160);
    // Seven letters and 13 blanks: a name read from the file is padded to 20 characters.
    EXPECT_EQ(status_name(0), "Waiting" + std::string(13, ' '));
    // A code without a text keeps the built-in name.
    EXPECT_EQ(status_lamp_bits(1), 4);
    EXPECT_EQ(status_name(1), "Error on Board    ");
    // Letters in either case; unknown ones skipped; names cut to 20.
    EXPECT_EQ(status_lamp_bits(2), 1 + 2);
    EXPECT_EQ(status_name(2), "Error in machine, a ");
    // Untouched entries keep their built-in values.
    EXPECT_EQ(status_lamp_bits(4), 2);
    EXPECT_EQ(load_status_bits_from("data/none.txt"), -1);
}

TEST_F(ProcessStatesTest, TheStatusFileFillsAtMostTenStates)
{
    std::ofstream eleven(Folder() / "data" / "eleven.txt");
    for (int n = 0; n < 11; ++n)
        eleven << "xxG state " << n << "\n";
    // The stream stays in scope, so it is closed here to flush its buffer before the loader opens
    // the file.
    eleven.close();
    // Eleven lines are offered and ten are taken, so "state 9" fills the last entry and "state 10"
    // is dropped.
    EXPECT_EQ(load_status_bits_from("data/eleven.txt"), 10);
    EXPECT_EQ(status_name(9), "state 9             ");
}

TEST_F(ProcessStatesTest, SetStatusReportsAChangeOnceAndStoresTheFramesState)
{
    // SetStatus is not handed this object, so it has to exist before the first call for the state
    // to arrive in it.
    CSystemState systemState(nullptr, nullptr);
    SetStatus(MACHINE_IN_USE);
    // Repeating the current state adds no host text, log line or board-state bits, hence the
    // single entries expected below.
    SetStatus(MACHINE_IN_USE);
    EXPECT_EQ(get_process_state(), MACHINE_IN_USE);
    EXPECT_EQ(host.texts, std::vector<std::string>{"25613 ProcessState MACHINE_IN_USE 0"});
    EXPECT_EQ(EventLines("SetStatus Machine  In use"), 1);
    EXPECT_EQ(systemState.GetState(), kStateMachineInUse);
    EXPECT_EQ(opto.stateBits, std::vector<int>{2});

    // The error-on-board bit is not passed to the system state.
    SetStatus(ERROR_ON_BOARD);
    EXPECT_EQ(systemState.GetState(), kStateMachineInUse);
    EXPECT_EQ(host.texts.back(), "25613 ProcessState ERROR_ON_BOARD 0");

    // Outside the table: "N/A" to the host, no board-state bits.
    const std::size_t bits = opto.stateBits.size();
    SetStatus(9);
    EXPECT_EQ(host.texts.back(), "25613 ProcessState N/A 0");
    EXPECT_EQ(opto.stateBits.size(), bits);
}

TEST_F(ProcessStatesTest, ASoftStopShowsTheSameStateAgain)
{
    SetStatus(WAITING_FOR_BOARD);
    set_privilege(1);
    request_soft_stop(); // refused below operator level 2
    EXPECT_EQ(soft_stop_requested(), 0);
    set_privilege(2);
    request_soft_stop();
    EXPECT_EQ(soft_stop_requested(), 1);
    // With a soft stop requested, the unchanged state is logged a second time, but the host is not
    // told again and still has one text.
    SetStatus(WAITING_FOR_BOARD);
    EXPECT_EQ(EventLines("SetStatus Waiting for Board"), 2);
    EXPECT_EQ(host.texts.size(), 1u);

    resume_waiting_for_board();
    EXPECT_EQ(soft_stop_requested(), 0);
    EXPECT_EQ(get_process_state(), WAITING_FOR_BOARD);
}

TEST_F(ProcessStatesTest, TheOlderFrameCodesStatusReachesSetStatusThroughTheStageLink)
{
    kyv::machineio::StageLinkForFrame stage;
    LinkInstallation<StageLink> stageInstalled = install_stage_link(stage);
    set_machine_status(EMERGENCY_STOP);
    EXPECT_EQ(get_process_state(), EMERGENCY_STOP);
    EXPECT_EQ(host.texts, std::vector<std::string>{"25613 ProcessState EMERGENCY_STOP 0"});
    EXPECT_EQ(EventLines("SetStatus Emergency Stop"), 1);

    // The frame's events go to the same log.
    set_privilege(1);
    EXPECT_EQ(EventLines("Set privilege to 1"), 1);
}

TEST_F(ProcessStatesTest, EventsAreLoggedOnlyWhileEventLoggingIsOn)
{
    older_config().eventLogging = 0;
    // A refused event returns 0 and is dropped, not kept for later: it is still absent once
    // logging is back on.
    EXPECT_EQ(log_event("quiet"), 0);
    older_config().eventLogging = 1;
    EXPECT_EQ(log_event("heard"), 1);
    EXPECT_EQ(EventLines("quiet"), 0);
    EXPECT_EQ(EventLines("heard"), 1);
}

TEST_F(ProcessStatesTest, BoardErrorOutputsFollowTheirSettings)
{
    // While the state outputs are not enabled the call returns 0 and writes no bits; once enabled,
    // 1 writes 5 and 0 writes 4.
    EXPECT_EQ(signal_board_error_outputs(1), 0);
    EXPECT_TRUE(opto.stateBits.empty());
    set_state_outputs_enabled(1);
    signal_board_error_outputs(1);
    signal_board_error_outputs(0);
    EXPECT_EQ(opto.stateBits, (std::vector<int>{5, 4}));
    // Level 2 is needed here, as a lower level would have the soft stop refused and the case below
    // would not arise.
    set_privilege(2);
    request_soft_stop();
    // Emptied so that the last check sees only what the next call writes: under a soft stop it
    // returns 1 but leaves the bits alone.
    opto.stateBits.clear();
    EXPECT_EQ(signal_board_error_outputs(1), 1);
    EXPECT_TRUE(opto.stateBits.empty());
}

} // namespace
