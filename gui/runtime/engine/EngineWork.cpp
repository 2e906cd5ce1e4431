#include "gui/runtime/engine/EngineWork.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>

namespace gui::EngineWork
{

namespace
{

struct State
{
    int waitingCalls = 0;
    std::deque<std::function<void()>> held;
    bool flushPosted = false;
};

State& TheState()
{
    static State state;
    return state;
}

void Flush()
{
    State& state = TheState();
    state.flushPosted = false;
    // A work that makes a call of its own holds what arrives meanwhile; the
    // loop takes it up once that call has returned.
    while (state.waitingCalls == 0 && !state.held.empty())
    {
        std::function<void()> work = std::move(state.held.front());
        state.held.pop_front();
        work();
    }
}

// Runs Flush from the event loop, once the caller has its reply in hand.
void PostFlush()
{
    State& state = TheState();
    if (state.flushPosted || state.held.empty())
        return;
    state.flushPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Flush(); }, Qt::QueuedConnection);
}

} // namespace

void RunAfterEngineCalls(std::function<void()> work)
{
    State& state = TheState();
    if (state.waitingCalls == 0 && state.held.empty())
    {
        work();
        return;
    }
    state.held.push_back(std::move(work));
    if (state.waitingCalls == 0)
        PostFlush();
}

bool InsideEngineCall()
{
    return TheState().waitingCalls > 0;
}

void CallStarted()
{
    ++TheState().waitingCalls;
}

void CallEnded()
{
    State& state = TheState();
    if (state.waitingCalls > 0)
        --state.waitingCalls;
    if (state.waitingCalls == 0)
        PostFlush();
}

} // namespace gui::EngineWork
