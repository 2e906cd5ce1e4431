/*
 * Runs a list of steps in order, using a timer for those with a delay. Start stores the list and
 * calls RunDue, which runs steps until it meets a delay, arms the timer and returns; the tick
 * calls RunDue again. running_ stays true throughout, until Finish resets it.
 */
#include "gui/startup/machine/TimedSteps.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/services/Services.h"

namespace gui
{

TimedSteps::TimedSteps(const char* module, const char* procedure)
    : module_(module), procedure_(procedure)
{
}

// Defined here because unique_ptr needs the complete GuiTimer, which the header only declares.
TimedSteps::~TimedSteps() = default;

bool TimedSteps::Start(std::vector<Step> steps)
{
    if (running_)
        return false;
    steps_ = std::move(steps);
    next_ = 0;
    running_ = true;
    // A new timer each run: the service in use may have changed since the last.
    timer_ = Timers().CreateTimer();
    timer_->OnTick(
        [this]
        {
            timer_->SetEnabled(false);
            RunDue();
        });
    RunDue();
    return true;
}

void TimedSteps::RunDue()
{
    while (next_ < steps_.size())
    {
        // On a tick next_ still points at the delayed step. Were its delay not set to 0, the timer
        // would be armed again and the step would never run.
        Step& step = steps_[next_];
        if (step.delayMs > 0)
        {
            const int delay = step.delayMs;
            step.delayMs = 0; // due when the timer ticks
            timer_->SetInterval(delay);
            timer_->SetEnabled(true);
            return;
        }
        ++next_;
        bool completed = false;
        RunGuarded(module_, procedure_,
                   [&]
                   {
                       step.action();
                       completed = true;
                   });
        if (!completed)
            break;
    }
    Finish();
}

void TimedSteps::Finish()
{
    steps_.clear();
    next_ = 0;
    running_ = false;
}

} // namespace gui
