#pragma once
// Steps that a machine's controller needs spaced in time (switch an output
// on, wait, send a value, wait, ...), run one after the other on the GUI's
// timer service instead of sleeping on the window thread: windows repaint and
// engine events arrive between the steps. One sequence of a procedure runs at
// a time; a step that raises is reported (module, procedure) and ends the
// sequence.

#include <functional>
#include <memory>
#include <vector>

namespace gui
{

class GuiTimer;

class TimedSteps
{
public:
    struct Step
    {
        int delayMs = 0; // after the step before (or the start)
        std::function<void()> action;
    };

    TimedSteps(const char* module, const char* procedure);
    ~TimedSteps();
    TimedSteps(const TimedSteps&) = delete;
    TimedSteps& operator=(const TimedSteps&) = delete;

    // Starts the steps; false (nothing started) while a sequence still runs.
    bool Start(std::vector<Step> steps);
    bool Running() const { return running_; }

private:
    void RunDue();
    void Finish();

    const char* module_;
    const char* procedure_;
    std::unique_ptr<GuiTimer> timer_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool running_ = false;
};

} // namespace gui
