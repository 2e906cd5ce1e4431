#pragma once
// One run of a console tool against the engine object started in this
// process: the engine comes up as a client's InitialiseKT4 brings it up, the
// console input is bound to standard input, the tool runs as one
// asynchronous request of the control object (so the older code's stop and
// kill checks reach it), and the engine is released at the end.
//
// Ctrl-C (SIGINT) stops the tool the first time; the second time asks the
// engine to end its threads, and when the tool still does not end within a
// few seconds the program ends at once (the terminal's mode restored).

#include "engine/console/ConsoleTools.h"

#include <memory>
#include <string>

class CComKT4;
class CControl;

class ConsoleSession
{
public:
    // Starts the engine; false (with the reason in `problem`) when it did not
    // come up.
    bool Start(std::string& problem);
    // Runs the tool with its arguments; the tool's exit code.
    int Run(const ConsoleTool& tool, int count, char** arguments);
    // Releases the engine (also done when the session goes).
    void Stop();
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

private:
    // The tool's request with the console input bound to standard input.
    int RunWithTerminal(const ConsoleTool& tool, int count, char** arguments, CControl& control);

    std::unique_ptr<CComKT4> engine_;
    bool started_ = false;
};
