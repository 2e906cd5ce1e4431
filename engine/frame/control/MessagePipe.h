#pragma once
// The engine's operator message pipe: any engine thread puts a question to
// the operator and waits for the answer, or posts a notice without waiting.
// Both travel to the GUI as EvGeneralMessage through the event queue; the
// GUI's answer comes back through SetResponse (SetBigResponse for a list
// question) and wakes the asker.
//
// One question at a time: a second question, and any question while the
// pipe is inactive, is answered at once with an error. A waiting question
// also ends, answered with the error, on the kill request and, on a worker
// thread, on the stop of the request it runs in (that stop still reaches the
// request's own next wait), so a question left open never holds a worker or
// the engine's end. An answer that comes while no question of its kind is
// pending is dropped, so it can never answer a later question.
//
// While a critical question waits, board-state outputs 0 and 2 (the alarm
// lamp pattern) are switched on; they go off after the answer.
//
// The control object makes the engine's one pipe (TheMessagePipe) and
// deletes it; texts pass verbatim ("~~1500~~" string ids included).

#include "platform/kernel/Event.h"

#include <memory>
#include <mutex>
#include <string>

class CTransmitQueue;

class CEngineMessagePipe
{
public:
    // The interface values the pipe deals in (MessageResponse,
    // MessageType, MessageStyle).
    static constexpr int kResponseError = 5; // kyvMsgRespError
    static constexpr int kBigResponseError = -1;
    static constexpr int kTypeOK = 0;        // kyvMsgOK: an OK button only
    static constexpr int kTypeNone = 5;      // kyvMsgNone: a notice
    static constexpr int kStyleCritical = 1; // kyvMsgCritical
    static constexpr int kNoIcon = -1;
    // Board-state output bits 0 and 2.
    static constexpr int kCriticalQuestionBits = 5;

    CEngineMessagePipe() = default;
    CEngineMessagePipe(const CEngineMessagePipe&) = delete;
    CEngineMessagePipe& operator=(const CEngineMessagePipe&) = delete;

    // The queue that carries questions and notices to the GUI, and the
    // events that end a waiting question: the kill request and the stop of
    // the asynchronous request (auto-reset). Without a transmitter nothing
    // is asked or posted.
    void Connect(CTransmitQueue* transmitter, std::shared_ptr<kyv::kernel::Event> killRequest,
                 std::shared_ptr<kyv::kernel::Event> stopAsynch);

    void SetActive(bool active);
    bool IsActive() const;

    // Queues EvGeneralMessage(type, style, not asynchronous, -1, text, icon,
    // "") and waits for SetResponse. kResponseError at once when inactive,
    // busy or the message cannot be queued; also when the wait ends on the
    // kill request or the request's stop.
    int Ask(const std::string& text, int type, int style, int icon);
    // A list question (text "#entry#entry..."), answered by SetBigResponse;
    // kBigResponseError where Ask answers kResponseError.
    int AskBig(const std::string& text, int type, int style);
    // Queues EvGeneralMessage(kTypeNone, style, asynchronous, displayTime,
    // text, icon, "") without waiting; false when inactive or refused.
    bool Post(const std::string& text, int style, int displayTime, int icon);

    // The operator's answer to the pending question / list question;
    // dropped when none of that kind waits for one.
    void SetResponse(int response);
    void SetBigResponse(int answer);

private:
    enum class Question
    {
        None,
        Plain,
        Big,
    };
    enum class WaitEnd
    {
        Answered,
        Killed,
        Stopped,
        Failed,
    };

    int AskAndWait(Question kind, const std::string& text, int type, int style, int icon,
                   int error);
    WaitEnd WaitForAnswer(kyv::kernel::Event* killRequest, kyv::kernel::Event* stopAsynch);
    void Answer(Question kind, int answer);

    mutable std::mutex mutex_;
    bool active_ = false;
    CTransmitQueue* transmitter_ = nullptr;
    std::shared_ptr<kyv::kernel::Event> killRequest_;
    std::shared_ptr<kyv::kernel::Event> stopAsynch_;
    Question pending_ = Question::None;
    bool answered_ = false;
    int answer_ = 0;
    kyv::kernel::Event answerEvent_{kyv::kernel::EventReset::Auto};
};

// The engine's pipe, or null.
CEngineMessagePipe* TheMessagePipe();
// Makes the engine's pipe when there is none; the control object's
// constructor calls it.
CEngineMessagePipe& MakeMessagePipe();
// Deletes the engine's pipe and clears TheMessagePipe(); the control
// object's destructor calls it once no engine thread runs.
void DeleteMessagePipe();

// The older code's entry points: the engine pipe's Ask and Post
// (kResponseError / false without a pipe).
int ask_operator(const std::string& text, int type, int style, int icon);
bool post_operator_message(const std::string& text, int style, int displayTime, int icon);
