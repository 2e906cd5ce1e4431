/*
 * Lets older code that runs inside a request ask whether to stop and what text the request
 * carries. The stop checks ask the control object with a zero wait, while the text prompt reads
 * the calling thread's request context first and the console second.
 */
#include "engine/frame/legacy/OlderRequestChecks.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/RequestContext.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/frame/utilities/FixedText.h"

#include <cstring>
#include <string>
#include <string_view>

int check_wait_interrupted()
{
    CControl* control = TheControl();
    if (!control)
        return 0;
    const int outcome = control->WaitForStopOrKill(false, 0);
    // A kill or failed wait leaves by exception, so it unwinds through older callers that test
    // just for -1. A handler must catch CControl::WaitOutcome itself.
    if (outcome == static_cast<int>(CControl::WaitOutcome::Killed) ||
        outcome == static_cast<int>(CControl::WaitOutcome::Failed))
        throw static_cast<CControl::WaitOutcome>(outcome);
    return outcome == static_cast<int>(CControl::WaitOutcome::Stopped) ? -1 : 0;
}

int check_stop_request()
{
    return check_wait_interrupted();
}

int get_request_name(const char* prompt, char* answer, std::size_t answerSize)
{
    const RequestContext* context = GetThreadRequestContext();
    if (context && context->text0[0] != '\0')
    {
        // strnlen bounds the read in case the text fills its array without a terminating NUL.
        if (answer)
            copy_bounded(answer, answerSize,
                         std::string_view(context->text0,
                                          strnlen(context->text0, RequestContext::kTextSize)));
        return 0;
    }
    // No request text: the console's typed line, where one is typed; an empty
    // line (always so in the engine) keeps the default.
    const std::string typed =
        console_input().ReadLine(prompt ? prompt : "").value_or(std::string());
    if (answer && !typed.empty())
        copy_bounded(answer, answerSize, std::string_view(typed));
    // Tells whether a request is running, not whether answer was changed.
    return context ? 0 : 1;
}
