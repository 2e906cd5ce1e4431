/*
 * Carries out operator commands by handing each to the engine routine that owns the matter, with
 * the repeatability requests going through the board request links. Only the alternative part
 * types are parsed here, from a command already split into words; the other commands arrive with
 * their values ready.
 */
#include "engine/program/board/CommandServicesForEngine.h"

#include "engine/inspection/legacy/images/SaveRequests.h"

#include "engine/cominterfaces/kt4/links/BoardRequestLinks.h"
#include "engine/components/classifier/MvcRecords.h"
#include "engine/components/cpk/CpkRecords.h"
#include "engine/components/cpk/CpkReport.h"
#include "engine/image/legacy/files/SystemSnapshot.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/AlternativeTypeEdits.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/results/commands/CommandLine.h"

bool CommandServicesForEngine::BoardScanRunning()
{
    return scan_context().ScanRunning();
}

int CommandServicesForEngine::SoftStopState()
{
    return soft_stop_requested();
}

void CommandServicesForEngine::SoftStopCommand(int state)
{
    soft_stop_command(state);
}

void CommandServicesForEngine::TakeSnapshot()
{
    snapshot_system();
}

void CommandServicesForEngine::SetXyAccelerations(const std::string& x, const std::string& y)
{
    set_xy_accelerations(x.c_str(), y.c_str());
}

void CommandServicesForEngine::RunRrStudy(const std::string& script)
{
    board_request_links().RRStudyFromFiles(script);
}

void CommandServicesForEngine::RunRrTest(int iterations)
{
    board_request_links().RunRRTest(iterations);
}

void CommandServicesForEngine::AlternativePartTypes(const std::vector<std::string>& words)
{
    // A word beyond the end reads as empty, so a short command cannot index past the vector. Word
    // 0 is the command letter, which puts the verb at 1.
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    const std::string verb = word(1);
    // Only the first letter of the verb counts, and only in lower case; any other verb, or none,
    // does nothing. For example, "a i P Q 3" has "3" as word 4 and adds with mode 3, while "a i P
    // Q" leaves word 4 empty and adds with mode 7.
    if (verb.starts_with('i'))
    {
        // The failure mode: the fifth word's value, 7 (every error) without one.
        const std::string mode = word(4);
        add_primary_alternative(word(2), word(3),
                                mode.empty() ? 7 : kyv::commands::LeadingInteger(mode));
    }
    else if (verb.starts_with('d'))
    {
        // For "a d P" word 3 is empty, and that empty name is what asks for the primary's whole
        // record to go.
        apply_alternative_command(word(2), word(3));
    }
    else if (verb.starts_with('s'))
    {
        save_alternative_types(1);
    }
}

void CommandServicesForEngine::InsertCommandValue(const std::string& name, int value)
{
    insert_command_value(name, value);
}

void CommandServicesForEngine::FeedFalseFailLine(const std::string& line, bool fail)
{
    load_mvc_false_fails(line, fail);
}

void CommandServicesForEngine::RunCpkTest(int count)
{
    run_cpk_test(count);
}

void CommandServicesForEngine::ClearCpkRecords()
{
    // The clearing has to come before the save; the other way round the old records would be
    // written out again.
    clear_cpk_records();
    save_cpk();
}
