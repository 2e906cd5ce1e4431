/*
 * Keeps the failure limit and the board options in the shared results module state, and runs two
 * checks that reach outside it. Readers and writers go through With, so too_many_failures compares
 * the current verdict with whatever limit was stored last. The recurring-error check takes its
 * period and board count from the same state, runs a shell program, reads its output up to a cap
 * and may ask the operator. A prompt that is not acknowledged stays in the state as pending, so a
 * later check that runs asks again.
 */
#include "engine/results/legacy/verdict/BoardLimits.h"

#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/shell/ShellCommands.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "platform/paths/Files.h"

#include <string>
#include <system_error>

using namespace kyv::results;

namespace
{

constexpr std::size_t kOutputLineRoom = 90;
constexpr std::size_t kOutputLines = 200;
// 64u << 10 is 65536 bytes, which is sixteen full buffers of 4096.
constexpr std::uintmax_t kOutputBytes = 64u << 10;
// The message pipe's OK answer (kyvMsgRespOK) acknowledges the prompt.
constexpr int kAnswerOk = 0;

// The program's output, read bounded.
std::vector<std::string> ReadOutput(std::FILE* file)
{
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    // The size is tested before fread, so reading stops once the cap is reached. Short reads can
    // leave the text just below it: 65000 bytes plus a full buffer gives 69096, which the resize
    // below cuts back to 65536.
    while (text.size() < kOutputBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    if (text.size() > kOutputBytes)
        text.resize(kOutputBytes);
    return SplitLines(text, kOutputLineRoom, kOutputLines);
}

bool IsDeveloper()
{
    return get_privilege() > 3;
}

} // namespace

// The limit itself is still allowed: with maxAllowedErrors at 5, five failures give false and the
// sixth gives true.
bool too_many_failures()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.verdict.failures > s.options.maxAllowedErrors; });
}

void get_board_options(int* messageLevel, int* resultsLogging, int* maxAllowedErrors)
{
    // The options are copied in one With call, so the three values handed out come from the same
    // moment.
    const BoardOptions options =
        older_results_module().With([](ResultsModuleState& s) { return s.options; });
    if (messageLevel != nullptr)
        *messageLevel = options.messageLevel;
    if (resultsLogging != nullptr)
        *resultsLogging = options.resultsLogging;
    if (maxAllowedErrors != nullptr)
        *maxAllowedErrors = options.maxAllowedErrors;
}

void set_board_options(int messageLevel, int resultsLogging, int maxAllowedErrors)
{
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            s.options.messageLevel = messageLevel;
            s.options.resultsLogging = resultsLogging;
            s.options.maxAllowedErrors = maxAllowedErrors;
        });
}

void set_results_logging(int on)
{
    older_results_module().With([&](ResultsModuleState& s) { s.options.resultsLogging = on; });
}

int try_false_fail_mvc(const char* name, const char* type, int kind)
{
    // A std::string must not be built from a null pointer, so a null name or type becomes empty
    // text.
    const std::string component = name != nullptr ? name : "";
    const std::string deviceType = type != nullptr ? type : "";
    LogMessage("try_false_fail_mvc", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               "FF Try for MVC");
    // Element 3 of this setting is the lowest privilege that may submit a sample; an operator
    // below it gets 0 and the classifiers are not touched.
    const int privilege = older_config().multiVariateClassifier[3];
    if (get_privilege() < privilege)
        return 0;
    ClassifierResultsLink& classifiers = classifier_results_link();
    const bool hasEntry = classifiers.HasFalseFailEntry(deviceType);
    const bool colour = classifiers.UseColour();
    LogMessage("try_false_fail_mvc", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "FF: Uc= %d  Name= %s Type= %s", colour ? 1 : 0, component.c_str(),
               deviceType.c_str());
    // Colour takes precedence: when it is on, the sample is inserted by component name and
    // hasEntry plays no part. The reinspection path below returns 0 even though it does work.
    if (colour)
    {
        classifiers.InsertColourFalseFail(component);
        return 1;
    }
    if (hasEntry)
        classifiers.ReinspectForClassifier(component, deviceType, true);
    else if (IsDeveloper())
        ConsolePrintf("\nNo classifier entry for type %s (kind %d)\n", deviceType.c_str(), kind);
    return 0;
}

void set_recurring_error_period(int boards)
{
    older_results_module().With([&](ResultsModuleState& s) { s.recurring.period = boards; });
}

void check_recurring_errors(int manual)
{
    // Both numbers are read together and copied out, so the slow program run and the operator
    // prompt happen outside With.
    const auto [period, boardCount] = older_results_module().With(
        [](ResultsModuleState& s) {
            return std::pair<int, int>{s.recurring.period, s.counters.boardCount};
        });
    // Period 0 means the automatic check is off. The later test also rejects negative periods
    // before it takes the remainder. With period 50, board 100 is checked and board 101 is not; a
    // manual call ignores the period.
    if (period == 0 && manual == 0)
        return;
    const std::string command = "reoc log/errors.log @data/reoccurring_error.cmds";
    ConsolePrintf("Loading error log file ... please wait\n\n");
    // The automatic check runs every `period` boards.
    if (manual == 0 && (period <= 0 || boardCount % period != 0))
        return;
    AllowShellProgram("reoc");
    // Starts as a failure, so a run that leaves the code unset is not mistaken for a success.
    int code = 1;
    std::FILE* output = run_command_to_file(command.c_str(), "rb", &code);
    // A non-zero exit discards the output and nulls the pointer, so it joins the case where no
    // file came back at all.
    if (code != 0)
    {
        close_command_file(output);
        output = nullptr;
    }
    if (output == nullptr)
    {
        // Period 0 stops further automatic checks until set_recurring_error_period sets another
        // one. Manual checks still get past the first test.
        set_recurring_error_period(0);
        LogMessage("check_recurring_errors", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "the recurring-error program did not run (%d): the check is off", code);
        return;
    }
    const std::vector<std::string> lines = ReadOutput(output);
    std::fclose(output);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const bool pending =
        older_results_module().With([](ResultsModuleState& s) { return s.recurring.pending; });
    // The program's verdict is the first character of its last line, 'F' for a failure. The empty
    // tests must come first, because back() and front() need an element.
    const bool lastFailed = !lines.empty() && !lines.back().empty() && lines.back().front() == 'F';
    if (!lastFailed && !pending)
    {
        if (manual != 0)
            ConsolePrintf("%s", text.c_str());
        return;
    }
    // Asked once through the message pipe; no answer (or no active pipe)
    // leaves the error pending for the next check.
    const int answer =
        ask_operator(text, CEngineMessagePipe::kTypeOK, CEngineMessagePipe::kStyleCritical,
                     CEngineMessagePipe::kNoIcon);
    // Any other answer keeps the error pending, and a check that runs later then prompts even when
    // its own last line does not start with 'F'.
    const bool acknowledged = answer == kAnswerOk;
    older_results_module().With([&](ResultsModuleState& s)
                                { s.recurring.pending = !acknowledged; });
}
