#include "engine/frame/legacy/OlderRequestChecks.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/RequestContext.h"
#include "engine/frame/utilities/FixedText.h"

#include <cstring>
#include <string_view>

int check_wait_interrupted()
{
    CControl* control = TheControl();
    if (!control)
        return 0;
    const int outcome = control->WaitForStopOrKill(false, 0);
    if (outcome == static_cast<int>(CControl::WaitOutcome::Killed) ||
        outcome == static_cast<int>(CControl::WaitOutcome::Failed))
        throw static_cast<CControl::WaitOutcome>(outcome);
    return outcome == static_cast<int>(CControl::WaitOutcome::Stopped) ? -1 : 0;
}

int check_stop_request()
{
    return check_wait_interrupted();
}

int get_request_name(const char* /*prompt*/, char* answer, std::size_t answerSize)
{
    const RequestContext* context = GetThreadRequestContext();
    if (!context)
        return 1;
    if (answer && context->text0[0] != '\0')
        copy_bounded(
            answer, answerSize,
            std::string_view(context->text0, strnlen(context->text0, RequestContext::kTextSize)));
    return 0;
}
