#pragma once
// The entry and exit trace of one procedure. The scope writes the entry line
// when it starts and, on every way out, the exit text that fits the kind of
// procedure and the way out: "Exiting via End Sub" (End Function, End
// Property) at the normal end, "Exiting via Exit Sub" (Exit Function, Exit
// Property) after Exit() marked an early return, also when an error leaves
// the procedure. While tracing is off a scope costs one test of the switch
// on entry and one on exit.
//
//     TraceScope trace("General::InitialiseData", Procedure::Sub);
//     if (nothingToDo)
//         return trace.Exit();
//
//     TraceScope trace("Useful::ParseString", Procedure::Function,
//                      "Entering with parameters (%, %)", text, n);

#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceSwitch.h"

#include <exception>
#include <utility>

namespace gui
{

enum class Procedure
{
    Sub,
    Function,
    Property,
};

class TraceScope
{
public:
    TraceScope(const char* name, Procedure kind) : name_(name), kind_(kind)
    {
        if (traceEnabled)
            Enter("Entering", {});
    }
    template <class... Values>
    TraceScope(const char* name, Procedure kind, const char* message, Values&&... values)
        : name_(name), kind_(kind)
    {
        if (traceEnabled)
            Enter(message, {TraceValue(std::forward<Values>(values))...});
    }
    ~TraceScope()
    {
        if (traceEnabled && !silent_)
            Leave();
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

    // Marks an early return ("Exit Sub"); returns the value given.
    void Exit() { early_ = true; }
    template <class T> T Exit(T value)
    {
        early_ = true;
        return value;
    }
    // Traces leaving a loop early ("Exiting via Exit For").
    void ExitFor() const;
    // No exit line (a procedure that traces its entry only).
    void NoExitLine() { silent_ = true; }
    // A step in between.
    void Step(int indentIncrement, const char* message, const General::TraceValues& values = {});

    const char* Name() const { return name_; }

private:
    void Enter(const char* message, const General::TraceValues& values);
    void Leave() const;

    const char* name_;
    Procedure kind_;
    bool early_ = false;
    bool silent_ = false;
    int uncaught_ = 0; // errors in flight when the entry was traced
};

} // namespace gui
