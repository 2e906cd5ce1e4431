/*
 * Carries questions and notices from engine threads to the operator and brings the answers back. A
 * question claims the single pending place under the mutex, is queued for the GUI, and blocks its
 * thread until an answer, a kill, a stop or a failed wait ends it; the answer arrives on another
 * thread through the same mutex and an event. Notices are queued without waiting and ignore the
 * pending place. One pipe exists at a time, made and deleted under an owner mutex and read through
 * an atomic pointer.
 */
#include "engine/frame/control/MessagePipe.h"

#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/ThreadPool.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/log/Log.h"

#include <atomic>
#include <vector>

using kyv::kernel::Event;
using kyv::kernel::WaitStatus;

namespace
{

constexpr int kQuestionDisplayTime = -1;

std::mutex pipeOwnerMutex;
std::unique_ptr<CEngineMessagePipe> pipeOwner;
std::atomic<CEngineMessagePipe*> thePipe{nullptr};

void LogPipe(const char* function, const char* text)
{
    LogMessage(function, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s", text);
}

} // namespace

void CEngineMessagePipe::Connect(CTransmitQueue* transmitter, std::shared_ptr<Event> killRequest,
                                 std::shared_ptr<Event> stopAsynch)
{
    std::lock_guard lock(mutex_);
    // Questions already waiting keep the transmitter and events they copied; a new connection
    // serves later calls only.
    transmitter_ = transmitter;
    killRequest_ = std::move(killRequest);
    stopAsynch_ = std::move(stopAsynch);
}

void CEngineMessagePipe::SetActive(bool active)
{
    std::lock_guard lock(mutex_);
    active_ = active;
}

bool CEngineMessagePipe::IsActive() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

int CEngineMessagePipe::Ask(const std::string& text, int type, int style, int icon)
{
    return AskAndWait(Question::Plain, text, type, style, icon, kResponseError);
}

int CEngineMessagePipe::AskBig(const std::string& text, int type, int style)
{
    return AskAndWait(Question::Big, text, type, style, kNoIcon, kBigResponseError);
}

int CEngineMessagePipe::AskAndWait(Question kind, const std::string& text, int type, int style,
                                   int icon, int error)
{
    CTransmitQueue* transmitter = nullptr;
    std::shared_ptr<Event> killRequest;
    std::shared_ptr<Event> stopAsynch;
    {
        std::lock_guard lock(mutex_);
        // One question at a time: a second caller gets the error value at once instead of queueing
        // behind the first.
        if (!active_ || pending_ != Question::None || !transmitter_)
            return error;
        pending_ = kind;
        answered_ = false;
        // Clears a signal left by an earlier question. It must come before the post, or an answer
        // given right after the question shows would be wiped out.
        answerEvent_.Reset();
        // Copied so that the mutex is free during the wait; Answer needs it to deliver. The shared
        // pointers also keep the events alive until the wait is over.
        transmitter = transmitter_;
        killRequest = killRequest_;
        stopAsynch = stopAsynch_;
    }

    const bool critical = style == kStyleCritical;
    if (critical)
        machine_link().SetBoardStateBits(kCriticalQuestionBits);
    WaitEnd end = WaitEnd::Failed;
    if (transmitter->PostMessage(kEventGeneralMessage, type, style, false, kQuestionDisplayTime,
                                 text, icon, ""))
        end = WaitForAnswer(killRequest.get(), stopAsynch.get());
    else
        LogPipe("CEngineMessagePipe::Ask", "the question could not be queued for the GUI");

    int result = error;
    {
        std::lock_guard lock(mutex_);
        // The flag decides, not the way the wait ended: if a stop ends the wait and answer 6 comes
        // in before this lock, the caller still gets 6.
        if (answered_)
            result = answer_;
        // Freed on every path past the claim, also after a failed post, so the next question can
        // be asked and a late answer finds nothing pending.
        pending_ = Question::None;
        answered_ = false;
    }
    if (critical)
        machine_link().MaskBoardStateBits(~kCriticalQuestionBits);
    // This outcome arises only when the stop event was in the wait list, so the pointer is not
    // null here.
    if (end == WaitEnd::Stopped)
    {
        // The stop is meant for the request: its own next wait sees it too.
        stopAsynch->Set();
        LogPipe("CEngineMessagePipe::Ask", "the request was stopped before the operator answered");
    }
    else if (end == WaitEnd::Killed)
    {
        LogPipe("CEngineMessagePipe::Ask", "the engine ends before the operator answered");
    }
    return result;
}

CEngineMessagePipe::WaitEnd CEngineMessagePipe::WaitForAnswer(Event* killRequest, Event* stopAsynch)
{
    std::vector<kyv::kernel::Waitable*> objects{&answerEvent_};
    if (killRequest)
        objects.push_back(killRequest);
    // Only a worker runs in an asynchronous request, the one a stop is for.
    if (stopAsynch && CThreadPool::IsWorkerThread())
        objects.push_back(stopAsynch);
    const auto woken = kyv::kernel::WaitAny(objects, kyv::kernel::kInfinite);
    if (woken.status != WaitStatus::Signalled)
        return WaitEnd::Failed;
    // Compared by object because positions shift: without a kill request, index 1 is the stop
    // event.
    if (objects[woken.index] == &answerEvent_)
        return WaitEnd::Answered;
    return objects[woken.index] == killRequest ? WaitEnd::Killed : WaitEnd::Stopped;
}

bool CEngineMessagePipe::Post(const std::string& text, int style, int displayTime, int icon)
{
    CTransmitQueue* transmitter = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!active_ || !transmitter_)
            return false;
        transmitter = transmitter_;
    }
    // Queued outside the lock, as in AskAndWait, but marked asynchronous, since nobody waits for
    // an answer.
    return transmitter->PostMessage(kEventGeneralMessage, kTypeNone, style, true, displayTime, text,
                                    icon, "");
}

void CEngineMessagePipe::SetResponse(int response)
{
    Answer(Question::Plain, response);
}

void CEngineMessagePipe::SetBigResponse(int answer)
{
    Answer(Question::Big, answer);
}

void CEngineMessagePipe::Answer(Question kind, int answer)
{
    {
        std::lock_guard lock(mutex_);
        // The first answer of the matching kind wins. A second one, or a big answer to a plain
        // question, is logged and dropped, so it cannot leak into a later question.
        if (pending_ == kind && !answered_)
        {
            answer_ = answer;
            answered_ = true;
            answerEvent_.Set();
            return;
        }
    }
    LogPipe("CEngineMessagePipe::SetResponse", "an answer without a pending question is dropped");
}

CEngineMessagePipe* TheMessagePipe()
{
    return thePipe.load();
}

CEngineMessagePipe& MakeMessagePipe()
{
    std::lock_guard lock(pipeOwnerMutex);
    if (!pipeOwner)
    {
        pipeOwner = std::make_unique<CEngineMessagePipe>();
        // Published only once the pipe is fully built, because readers load the pointer without
        // the mutex.
        thePipe.store(pipeOwner.get());
    }
    return *pipeOwner;
}

void DeleteMessagePipe()
{
    // Declared outside the locked block, so the pipe is destroyed after the pointer is cleared and
    // the mutex released.
    std::unique_ptr<CEngineMessagePipe> gone;
    {
        std::lock_guard lock(pipeOwnerMutex);
        thePipe.store(nullptr);
        gone = std::move(pipeOwner);
    }
}

int ask_operator(const std::string& text, int type, int style, int icon)
{
    CEngineMessagePipe* pipe = TheMessagePipe();
    // Without a pipe the caller sees the same error value as for a question that could not be
    // asked.
    return pipe ? pipe->Ask(text, type, style, icon) : CEngineMessagePipe::kResponseError;
}

bool post_operator_message(const std::string& text, int style, int displayTime, int icon)
{
    CEngineMessagePipe* pipe = TheMessagePipe();
    return pipe && pipe->Post(text, style, displayTime, icon);
}
