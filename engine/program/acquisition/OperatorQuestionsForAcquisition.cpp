/*
 * Sends a question through the message pipe and a notice through the control object's event pump,
 * looking both up again on each call. When the lookup finds nothing, the base class answers
 * instead.
 */
#include "engine/program/acquisition/OperatorQuestionsForAcquisition.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/TransmitQueue.h"

namespace
{

// The general message a notice travels as: message type 1 in the critical
// style, shown for three seconds with icon resource 114.
constexpr int kNoticeType = 1;
constexpr int kNoticeDisplayTimeMs = 3000;
constexpr int kNoticeIcon = 114;

} // namespace

bool OperatorQuestionsForAcquisition::AskCritical(const std::string& text)
{
    CEngineMessagePipe* pipe = TheMessagePipe();
    if (!pipe)
        return OperatorQuestionLink::AskCritical(text);
    // The only button is OK, so the result tells whether the operator answered, not what was
    // chosen.
    return pipe->Ask(text, CEngineMessagePipe::kTypeOK, CEngineMessagePipe::kStyleCritical,
                     CEngineMessagePipe::kNoIcon) != CEngineMessagePipe::kResponseError;
}

void OperatorQuestionsForAcquisition::Post(const std::string& text)
{
    CControl* control = TheControl();
    // Either the control object or its pump can be missing; both cases end in the one null test
    // below.
    CTransmitQueue* events = control ? control->EventPump() : nullptr;
    if (!events)
    {
        OperatorQuestionLink::Post(text);
        return;
    }
    events->PostMessage(kEventGeneralMessage, kNoticeType, CEngineMessagePipe::kStyleCritical,
                        false, kNoticeDisplayTimeMs, text, kNoticeIcon, "");
}
