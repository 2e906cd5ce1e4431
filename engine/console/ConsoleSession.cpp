/*
 * Brings the engine up, runs a console tool on it as an asynchronous request, and releases it. The
 * calling thread does not run the tool itself: it submits a ConsoleToolRequest and waits in
 * WaitForTool, polling for Ctrl-C. Both sides share a ToolRun, whose mutex guards the done flag
 * and the result. Start has to succeed before Run, which needs the control object, and Stop ends
 * the session.
 */
#include "engine/console/ConsoleSession.h"

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/console/TerminalConsoleInput.h"
#include "engine/frame/control/Control.h"
#include "platform/terminal/RawMode.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

constexpr auto kStatePoll = 50ms;
constexpr auto kStartupLimit = 120s;
constexpr auto kKillGrace = 5s;
constexpr int kInterruptedExit = 130;

// The signal handler does nothing but count, since locking a mutex or notifying a condition
// variable is not allowed there; WaitForTool notices the change at its next poll.
std::atomic<int> theInterrupts{0};

void CountInterrupt(int)
{
    theInterrupts.fetch_add(1);
}

// What the tool's request and the waiting program share.
struct ToolRun
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    // Starts as failure, so a tool that is thrown out of before returning reports 1.
    int result = 1;
};

class ConsoleToolRequest : public CAsynchRequest
{
public:
    ConsoleToolRequest(const ConsoleTool& tool, int count, char** arguments,
                       std::shared_ptr<ToolRun> run)
        : tool_(tool), count_(count), arguments_(arguments), run_(std::move(run))
    {
    }

    static void Body(CAsynchRequest& request)
    {
        static_cast<ConsoleToolRequest&>(request).RunTool();
    }

private:
    // Marks the run ended however the tool leaves (a kill request throws out
    // of the older code).
    struct EndMark
    {
        ToolRun& run;
        ~EndMark()
        {
            std::lock_guard lock(run.mutex);
            run.done = true;
            run.ended.notify_all();
        }
    };

    void RunTool()
    {
        // Declared before the lock below, so it is destroyed after it: the lock is released first,
        // and EndMark can then take the same mutex without deadlock. It also means the result is
        // stored before done is set.
        EndMark mark{*run_};
        const int result = tool_.run(count_, arguments_);
        std::lock_guard lock(run_->mutex);
        run_->result = result;
    }

    // The tool and the arguments are only referred to, so they must outlive the request; the run
    // state is shared and survives whichever side finishes first.
    const ConsoleTool& tool_;
    int count_;
    char** arguments_;
    std::shared_ptr<ToolRun> run_;
};

// The console lines of the older code, as the GUI's message list would
// show them, on standard output.
void PrintConsoleLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool WaitForStartupRequest(CControl& control)
{
    const auto deadline = std::chrono::steady_clock::now() + kStartupLimit;
    while (control.IsAsynchRequestRunning())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kStatePoll);
    }
    return true;
}

// Waits for the tool's end, answering Ctrl-C as it comes.
void WaitForTool(ToolRun& run, CControl& control, int slot)
{
    int interruptsSeen = 0;
    std::unique_lock lock(run.mutex);
    // Each wait gives the mutex up for as long as 50 ms, which lets the tool's side store its
    // result and set done.
    while (!run.ended.wait_for(lock, kStatePoll, [&] { return run.done; }))
    {
        const int interrupts = theInterrupts.load();
        if (interrupts == interruptsSeen)
            continue;
        interruptsSeen = interrupts;
        // Two presses within one poll take the count from 0 straight to 2, so the stop is passed
        // over and the kill is requested at once.
        if (interrupts == 1)
        {
            control.StopAsynchRequest(slot);
            continue;
        }
        control.RequestKill();
        if (!run.ended.wait_for(lock, kKillGrace, [&] { return run.done; }))
        {
            // _exit runs no destructors, so RawMode would not put the terminal back; it has to be
            // done by hand here.
            kyv::terminal::RestoreTerminalMode();
            std::fputs("\nkyvconsole: the tool did not end; leaving\n", stderr);
            ::_exit(kInterruptedExit);
        }
    }
}

} // namespace

bool ConsoleSession::Start(std::string& problem)
{
    engine_ = std::make_unique<CComKT4>();
    engine_->SetConsoleLineSender(&PrintConsoleLine);
    ::StartupError error = kyvErrorDisplay;
    kyv::com::Bstr text;
    if (FAILED(engine_->InitialiseKT4(0, 0, &error, &text)) || !engine_->IsInitialised())
    {
        problem = "the engine did not start (" + std::to_string(static_cast<int>(error)) +
                  "): " + text.str();
        return false;
    }
    // Set before waiting for the start-up request, so that Stop still releases the engine when
    // that wait runs out after 120 seconds.
    started_ = true;
    CControl* control = TheControl();
    if (!control || !WaitForStartupRequest(*control))
    {
        problem = "the engine's start-up request did not end";
        return false;
    }
    return true;
}

int ConsoleSession::Run(const ConsoleTool& tool, int count, char** arguments)
{
    CControl* control = TheControl();
    if (!control)
        return 1;
    // Ctrl-C is counted before the terminal goes raw, so that raw mode
    // leaves it to this program.
    struct sigaction counting = {};
    counting.sa_handler = CountInterrupt;
    sigemptyset(&counting.sa_mask);
    struct sigaction previous = {};
    ::sigaction(SIGINT, &counting, &previous);
    // Clears presses counted during an earlier run, which would otherwise stop this tool straight
    // away.
    theInterrupts.store(0);
    const int result = RunWithTerminal(tool, count, arguments, *control);
    ::sigaction(SIGINT, &previous, nullptr);
    return result;
}

int ConsoleSession::RunWithTerminal(const ConsoleTool& tool, int count, char** arguments,
                                    CControl& control)
{
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    // The order of these locals matters: they are destroyed in reverse, so the installed binding
    // goes before the input it was given, and raw mode ends last.
    kyv::terminal::RawMode raw(STDIN_FILENO);
    TerminalConsoleInput input(STDIN_FILENO, stdout, terminal && raw.Active());
    auto installed = install_console_input(input);

    auto run = std::make_shared<ToolRun>();
    CRequestGuard admission(&control, kRequestExclusive, true, 255);
    int slot = -1;
    const bool submitted =
        admission.SubmitAsynch(std::make_unique<ConsoleToolRequest>(tool, count, arguments, run),
                               &ConsoleToolRequest::Body, &slot);
    if (!submitted)
    {
        std::fprintf(stderr, "kyvconsole: the engine refused the tool's request\n");
        return 1;
    }
    WaitForTool(*run, control, slot);
    // The request ends (and gives its slot back) once its body is done.
    while (control.IsAsynchRequestRunning())
        std::this_thread::sleep_for(kStatePoll);
    std::lock_guard lock(run->mutex);
    return run->result;
}

void ConsoleSession::Stop()
{
    if (started_ && engine_)
        engine_->ReleaseKT4();
    // Cleared so that the destructor's call after an explicit Stop does not release the engine
    // twice.
    started_ = false;
}

ConsoleSession::ConsoleSession() = default;

ConsoleSession::~ConsoleSession()
{
    Stop();
}
