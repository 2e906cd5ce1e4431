/*
 * Runs an outside program once per request and turns what it printed into one integer that steers
 * the rest. Barcode checks and board reports go through run_mes_interface; the callers give 0 and
 * 1 their own meaning and treat other values as a third case. A check may end in an operator
 * question, and a report starts with its own 'V' request before the pass or fail one. Settings and
 * questions come through the services handed to the constructor, and the free functions at the end
 * share one object built with the engine's services.
 */
#include "engine/results/hosts/MesInterface.h"

#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/ResultsLog.h"
#include "engine/results/hosts/MesOutput.h"
#include "platform/paths/Paths.h"
#include "platform/process/Spawn.h"

#include <cstdio>
#include <ctime>
#include <thread>

using kyv::results::kResultsLog;

namespace
{

constexpr int kMesTypeOkCancel = 1; // kyvMsgOKCancel
constexpr int kMesStyleCustom = 4;  // kyvMsgCustom
constexpr int kMesAnswerOk = 0;     // kyvMsgRespOK
constexpr std::chrono::milliseconds kMesQuestionPause{200};

// The format must take exactly one string. The result is cut at 511 characters, so a very long
// barcode shortens the text instead of overrunning the buffer.
std::string MesText(const char* format, const std::string& value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

} // namespace

MesServices EngineMesServices()
{
    MesServices services;
    // The configuration is asked at each call, not copied once, so a changed setting counts from
    // the next check or event on. The program name and the time-out keep the defaults of
    // MesServices.
    services.settings = [] { return older_config().mesBarcodeChecks; };
    services.ask = [](const std::string& text, int icon)
    { return ask_operator(text, kMesTypeOkCancel, kMesStyleCustom, icon); };
    return services;
}

CMesInterface::CMesInterface(MesServices services) : services_(std::move(services)) {}

int CMesInterface::run_mes_interface(char letter, const std::string& barcode)
{
    // This joined text is only for the log. The program gets the letter and the barcode as
    // separate arguments, so a blank inside a barcode does not split it.
    const std::string command = "plimbstdintrnt " + std::string(1, letter) + " " + barcode;
    kResultsLog.Line("run_mes_interface", "Plimb: %c <%s>", letter, command.c_str());
    kyv::process::SpawnRequest request;
    request.program = services_.program;
    request.arguments = {std::string(1, letter), barcode};
    request.timeout = services_.timeout;
    request.output = kyv::process::Stream::Capture;
    request.errorOutput = kyv::process::Stream::Discard;
    const kyv::process::RunResult run = kyv::process::RunProgram(request);
    // A program that did not start or did not end has printed nothing.
    const std::string output = run.started && run.finished ? run.output : std::string();
    if (!run.started || !run.finished)
        kResultsLog.Line("run_mes_interface", "%s",
                         kyv::process::DescribeResult(request, run).c_str());
    // A run that failed has empty output and gives '\0' - '0' = -48. That is neither 0 nor 1, so
    // callers handle it as an unrecognised answer and not as the 0 case.
    const int answer = kyv::hosts::MesAnswer(output, letter);
    // The line buffer keeps the last line read.
    const std::vector<std::string> lines = kyv::hosts::MesOutputLines(output, letter);
    // With a single line read, first and last are the same text; both serve the log only, as the
    // answer is already taken.
    const std::string first = lines.empty() ? std::string() : lines.front();
    const std::string last = lines.empty() ? std::string() : lines.back();
    if (letter == 'V')
    {
        kResultsLog.Line("run_mes_interface", "Plimb v  Got1 <%s>", first.c_str());
        kResultsLog.Line("run_mes_interface", "Plimb v  Got2 <%s>", last.c_str());
    }
    else
        kResultsLog.Line("run_mes_interface", "Plimb pf Gotx <%s>", first.c_str());
    return answer;
}

int CMesInterface::checkbarcode(const std::string& barcode)
{
    const int answer = run_mes_interface('V', barcode);
    kResultsLog.Line("checkbarcode", " plimb_if checkbarcode  test =  %d, %s ", answer,
                     current_date_time());
    // Folds every answer but 1 into "not valid": 0, 2 and the -48 of a failed run all return 0.
    return answer == 1 ? 1 : 0;
}

// Sends one request and picks the event text by the answer: entry 0 for answer 0, entry 1 for
// answer 1, entry 2 for anything else, -48 included. The array therefore needs all three entries
// in that order. The raw answer is returned.
int CMesInterface::ReportOutcome(char letter, const char* logFormat, const std::string& barcode,
                                 const char* const messages[3])
{
    const int answer = run_mes_interface(letter, barcode);
    kResultsLog.Line(letter == 'P' ? "PassBoard" : "FailBoard", logFormat, answer,
                     current_date_time());
    AppendEvent(messages[answer == 0 ? 0 : answer == 1 ? 1 : 2], barcode);
    return answer;
}

int CMesInterface::PassBoard(const std::string& barcode)
{
    static const char* const messages[3] = {
        "Interface.exe exited abnormally during an inspection",
        "Board has been moved to the next work center, ",
        // One message split over two lines, in parentheses to say so.
        ("PassServer responded with an unrecognised value during an inspection of the following "
         "barcode, ")};
    return ReportOutcome('P', " plimb_if PassBoard    test =  %d, %s ", barcode, messages);
}

int CMesInterface::FailBoard(const std::string& barcode)
{
    static const char* const messages[3] = {
        "Interface.exe exited abnormally during an inspection of barcode, ",
        "Board has been moved to exception work center, ",
        ("FailServer responded with an unrecognised value during an inspection of the following "
         "barcode, ")};
    return ReportOutcome('F', " plimb_if FailBoard    test =  %d, %s ", barcode, messages);
}

// Returns 1 at once for a valid barcode. Otherwise the result stays 0 unless the second setting
// allows a question and the operator answers OK, which turns the refusal into 1.
int CMesInterface::check_mes_barcode(const std::string& barcode)
{
    const int valid = checkbarcode(barcode);
    kResultsLog.Line("check_mes_barcode", " plimb_if barcode    test =  %d, %s ", valid,
                     current_date_time());
    if (valid == 1)
    {
        kResultsLog.Line("check_mes_barcode", "Plimb: valid Barcode <%s>", barcode.c_str());
        // AppendLine does not look at the setting itself, so this direct call has to test it
        // first, as AppendEvent does for the other messages.
        if (InterfaceLogOn())
            AppendLine("The following Barcode is valid, " + MesText("%8s", current_date_time()) +
                       " <" + barcode + ">\n");
        return 1;
    }
    int result = 0;
    if (services_.settings()[1] != 0)
    {
        const std::string question = MesText("Plimb: Invalid barcode <%s>", barcode);
        // Only the answer 0 means OK; any other value from the question counts as a refusal.
        const bool goOn = services_.ask(question, kIconInvalidBarcode) == kMesAnswerOk;
        kResultsLog.Line("check_mes_barcode", "%s%s", question.c_str(),
                         goOn ? ", but performing inspection anyway"
                              : ", inspection not performed");
        AppendEvent(goOn ? "Invalid barcode , but performing inspection anyway, "
                         : "Invalid barcode. Inspection not performed, ",
                    barcode);
        result = goOn ? 1 : 0;
    }
    // Every invalid barcode waits these 200 ms, whether or not a question was asked; the valid
    // path has returned before.
    std::this_thread::sleep_for(kMesQuestionPause);
    return result;
}

// Validates the barcode again before reporting, asks the operator unless the report is already
// confirmed, then sends 'P' or 'F'. One report can thus run the program twice, each run with its
// own time-out.
void CMesInterface::report_board_to_mes(const std::string& barcode, bool failed, bool confirmed)
{
    kResultsLog.Line("report_board_to_mes", "plimb before talk to plimb");
    // Only answer 0 ends the report here. An answer such as 2 or -48 goes on to the question,
    // unlike in checkbarcode, where it counts as invalid.
    if (run_mes_interface('V', barcode) == 0)
        return;
    kResultsLog.Line("report_board_to_mes", "plimb after talk to plimb");
    const char* question = failed ? "BAD  BOARD <%s> Send information to Plimb ?"
                                  : "GOOD BOARD <%s> Send information to Plimb ?";
    // The short-circuit matters: with confirmed set, the question is never put to the operator.
    const bool send =
        confirmed || services_.ask(MesText(question, barcode),
                                   failed ? kIconBadBoard : kIconGoodBoard) == kMesAnswerOk;
    kResultsLog.Line("report_board_to_mes",
                     failed ? "plimb before fail board %d" : "plimb before passboard %d",
                     send ? 1 : 0);
    // The conditional is used only to choose the call. The returned answer is dropped, since
    // ReportOutcome has already logged it.
    if (send)
        failed ? FailBoard(barcode) : PassBoard(barcode);
    kResultsLog.Line("report_board_to_mes", "plimb after pass/fail, exiting");
}

bool CMesInterface::InterfaceLogOn()
{
    // The log needs exactly 1 here, while the question setting accepts any non-zero number.
    return services_.settings()[2] == 1;
}

void CMesInterface::AppendEvent(const std::string& message, const std::string& barcode)
{
    if (InterfaceLogOn())
        AppendLine(std::string(current_date_time()) + " " + MesText("%8s", message) + " " +
                   barcode + "\n");
}

// Opens and closes the file for each line, so no handle is held between events.
void CMesInterface::AppendLine(const std::string& line)
{
    // A log that cannot be opened is left out.
    std::FILE* file =
        std::fopen(kyv::paths::ToNative(MakeRootedPath("log\\interface.log")).c_str(), "a");
    if (file == nullptr)
        return;
    std::fputs(line.c_str(), file);
    std::fclose(file);
}

CMesInterface& theMesInterface()
{
    // Built on the first call, with the default services, and shared by both free functions below.
    static CMesInterface link;
    return link;
}

int check_mes_barcode(const std::string& barcode)
{
    return theMesInterface().check_mes_barcode(barcode);
}

void report_board_to_mes(const std::string& barcode, bool failed, bool confirmed)
{
    theMesInterface().report_board_to_mes(barcode, failed, confirmed);
}
