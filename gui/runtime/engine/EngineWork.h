#pragma once
// Where the work of an engine event goes. The hub hands events to their
// handlers on the UI thread, also while one of that thread's engine calls
// waits for its reply (the wait hands out the engine's deliveries). A handler that
// called the engine, opened a window or waited there would run in the middle
// of the procedure that made the call. So a handler only hands its work on:
// RunAfterEngineCalls runs it at once when no call of the UI thread waits,
// and otherwise after the outermost waiting call has returned, from the event
// loop, in the order handed. (The message pipe's answers are the exception:
// the engine may hold the very call the GUI waits on until it has them.)

#include <functional>

namespace gui::EngineWork
{

void RunAfterEngineCalls(std::function<void()> work);

// True while a call of the UI thread waits for its reply.
bool InsideEngineCall();

// Kept by the UI thread's bus wait (QtWaitHook): a call begins to wait, or
// has its reply. Calls made inside a wait nest.
void CallStarted();
void CallEnded();

} // namespace gui::EngineWork
