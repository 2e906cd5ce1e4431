// The three kinds of action and the text of a Message.
#include "engine/results/events/EventActions.h"
#include "engine/results/events/EventArgumentSplitter.h"

#include "engine/frame/utilities/SystemUtilities.h"
#include "platform/process/Spawn.h"
#include "platform/text/WholeNumbers.h"

#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>

namespace
{

// A decimal number from the whole of the text; none for empty or other text.
std::optional<int> EventActionNumber(const std::string& text)
{
    return kyv::text::WholeInt(text);
}

// "timeout", or "duration" when that is empty or missing.
std::string EventActionTime(const EventConfigElement& element)
{
    const std::string timeout = element.Attribute("timeout");
    return timeout.empty() ? element.Attribute("duration") : timeout;
}

// The position of the text in the list (the interface's value); 0 when absent.
template <std::size_t N>
int EventActionChoice(const std::array<std::string_view, N>& names, const std::string& text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return static_cast<int>(i);
    return 0;
}

// The order is part of the contract: the index is handed to Ask as a number, so "YesNo" goes out
// as 2. A missing or misspelt attribute gives 0, the same as "OK".
constexpr std::array<std::string_view, 6> kMessageButtons{"OK",          "OKCancel",    "YesNo",
                                                          "YesNoCancel", "RetryCancel", "None"};
constexpr std::array<std::string_view, 5> kMessageStyles{"Information", "Critical", "Exclamation",
                                                         "Question", "Custom"};
// Indexed by the number Ask returns, so the order must match its answers: 4 runs the Response
// named "Yes".
constexpr std::array<std::string_view, 6> kMessageResponses{"OK", "Cancel", "Retry",
                                                            "No", "Yes",    "Error"};

// A Synch script that outlives its timeout gets this code, so a Response named with this number is
// the branch for a timeout.
constexpr int kScriptStillRunning = STILL_ACTIVE;
// A Synch script that did not start looks for a Response named "-1". For other types this is
// merely the code written to the log, even when the program did start.
constexpr int kScriptNotRun = -1;
constexpr int kDefaultDisplayTime = 5000;

} // namespace

// Builds two forms of the same parts in one pass: the plain text, quotes included, and the split
// arguments. Literal -b ", Special A 1 and Literal " -x give the text -b "A 1" -x and the three
// arguments -b, A 1 and -x. A part with another name adds nothing to either.
EventMessage CEventActions::BuildMessage(const EventConfigElement& owner) const
{
    EventMessage message;
    const EventConfigElement* element = owner.FirstChild("Message");
    if (element == nullptr)
        return message;
    // The splitter writes straight into message.arguments through a reference, so the message must
    // outlive it. The last argument is missing until Finish has run.
    EventArgumentSplitter splitter(message.arguments);
    for (const EventConfigElement& part : element->children)
    {
        std::string piece;
        if (part.name == "Literal")
            piece = part.firstChildValue;
        else if (part.name == "Ascii")
        {
            // A code outside 1 to 255 gives nothing, as 0 does.
            const int code = EventActionNumber(part.firstChildValue).value_or(0);
            if (code > 0 && code < 256)
                piece = std::string(1, static_cast<char>(code));
        }
        else if (part.name == "Special")
        {
            const std::string value = services_->Special(part.firstChildValue);
            message.text += value;
            // A value must not reach AddText below, which would split it at blanks and act on its
            // quotes.
            splitter.AddValue(value);
            continue;
        }
        message.text += piece;
        // Ascii characters are handled like Literal text: code 34 opens or closes a quoted
        // argument and code 32 ends an unquoted one.
        splitter.AddText(piece);
    }
    splitter.Finish();
    return message;
}

// Starts the program and, for type "Synch", lets its exit code choose the next actions: exit code
// 3 runs the Response named "3". Other types do not wait and give 0, so they cannot abort the
// inspection.
int CEventActions::RunScript(const EventConfigElement& script) const
{
    const std::string exe = script.Attribute("exe");
    const EventMessage arguments = BuildMessage(script);
    // This joined line is for the log only; the program receives the split list.
    const std::string commandLine = exe + " " + arguments.text;
    Log("\t About to run '" + commandLine + "'");
    const bool synch = script.Attribute("type") == "Synch";

    // The arguments carry values from outside (the barcode): the program gets
    // them as a list, never through a shell.
    kyv::process::SpawnRequest request;
    request.program = HostProgramPath(exe);
    request.arguments = arguments.arguments;
    request.wait = synch;
    // No number (or a negative one): no limit.
    const int timeoutMs = EventActionNumber(EventActionTime(script)).value_or(-1);
    request.timeout = std::chrono::milliseconds(timeoutMs < 0 ? -1 : timeoutMs);
    request.onTimeout = kyv::process::OnTimeout::LeaveRunning;
    request.newProcessGroup = true;
    // With no exe, Run is not called and a default result stands in for its answer.
    const kyv::process::RunResult run =
        exe.empty() ? kyv::process::RunResult{} : services_->Run(request);

    int code = kScriptNotRun;
    if (!run.started)
        Log("\t\t Script failed to run!!");
    else if (synch)
        code = run.timedOut ? kScriptStillRunning : run.exitCode;
    Log("\t\t Script returned " + std::to_string(code));
    const int result = synch ? RunResponse(script, std::to_string(code)) : 0;
    Log("\t Finished running '" + commandLine + "'");
    return result;
}

// A "Synch" box is asked and its answer picks a Response, whose result is returned. Other types
// are posted and give 0. The buttons matter only when asking, the display time only when posting.
int CEventActions::RunMessageBox(const EventConfigElement& box) const
{
    const std::string text = BuildMessage(box).text;
    const int buttons = EventActionChoice(kMessageButtons, box.Attribute("buttons"));
    const int style = EventActionChoice(kMessageStyles, box.Attribute("style"));
    const int image = EventActionNumber(box.Attribute("image")).value_or(-1);
    const int displayTime = EventActionNumber(EventActionTime(box)).value_or(kDefaultDisplayTime);
    Log("\t About to display messagebox '" + text + "'");
    int result = 0;
    if (box.Attribute("type") == "Synch")
    {
        const int answer = services_->Ask(text, buttons, style, image);
        // An answer outside 0 to 5 is treated as 0 and runs the "OK" Response, which also keeps
        // the index inside the array.
        const bool known = answer >= 0 && answer < static_cast<int>(kMessageResponses.size());
        result = RunResponse(box, std::string(kMessageResponses[known ? answer : 0]));
    }
    else
        services_->Post(text, style, displayTime, image);
    Log("\t Finished displaying messagebox '" + text + "'");
    return result;
}
