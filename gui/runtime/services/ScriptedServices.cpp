/*
 * Stands in for the user and the clock, so that window code can run without anyone at the screen.
 * Dialog calls are recorded and then answered from queues filled beforehand, with a fixed
 * behaviour once a queue is empty. Timers run on a counter that moves only through Advance, which
 * fires them in the order they fall due.
 */
#include "gui/runtime/services/ScriptedServices.h"

#include "gui/runtime/forms/Form.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace gui
{

namespace
{

// The answer of the leftmost choice in each set, used when no answer is queued: Abort 3, Yes 6,
// Retry 4, otherwise OK 1.
int FirstButtonAnswer(int buttons)
{
    switch (buttons & 7)
    {
    case 2:
        return 3;
    case 3:
    case 4:
        return 6;
    case 5:
        return 4;
    default:
        return 1;
    }
}

} // namespace

int ScriptedDialogs::StandardBox(const StandardBoxRequest& request)
{
    Shown shown;
    shown.standardBox = true;
    shown.name = QStringLiteral("MsgBox");
    shown.title = request.title;
    shown.prompt = request.prompt;
    shown.buttons = request.buttons;
    shown.helpFile = request.helpFile;
    shown.helpContext = request.helpContext;
    shown.answered = true;
    shown_.push_back(shown);
    every_.push_back(shown);
    if (answers_.empty())
        return FirstButtonAnswer(request.buttons);
    // A queued answer is returned as it stands, without checking that the box has such a button.
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedDialogs::RunModal(Form& form, QWidget* owner)
{
    if (owner && form.parentWidget() != owner)
        form.setParent(owner, form.windowFlags() | Qt::Dialog);
    QPointer<Form> guard(&form);
    Shown shown;
    shown.name = form.objectName();
    shown.title = form.windowTitle();
    if (const auto* prompt = form.findChild<QLabel*>(QStringLiteral("lblPrompt")))
        shown.prompt = prompt->text();
    // The positions are noted before the action runs, because a window opened by the action adds
    // entries of its own behind this one.
    const std::size_t index = shown_.size();
    const std::size_t everyIndex = every_.size();
    const int clearsBefore = clears_;
    shown_.push_back(shown);
    every_.push_back(shown);

    form.show();
    QCoreApplication::processEvents();
    std::function<void(Form&)> action = defaultAction_;
    if (!actions_.empty())
    {
        // Taken off the queue before it runs, so a modal window opened from within the action gets
        // the next one in line.
        action = std::move(actions_.front());
        actions_.pop_front();
    }
    if (guard && action)
    {
        action(*guard);
        QCoreApplication::processEvents();
    }
    // The window counts as answered when the action hid or deleted it; one still visible is
    // recorded as unanswered and hidden below.
    const bool answered = !guard || !guard->isVisible();
    every_[everyIndex].answered = answered;
    // An action that cleared the list has taken this window's entry with it.
    if (clears_ == clearsBefore)
        shown_[index].answered = answered;
    if (guard && guard->isVisible())
        guard->hide(); // closed without a choice
}

std::optional<QString> ScriptedFileDialogs::SaveFile(const SaveFileRequest& request)
{
    requests_.push_back(request);
    return NextChoice();
}

std::optional<QString> ScriptedFileDialogs::OpenFile(const OpenFileRequest& request)
{
    openRequests_.push_back(request);
    return NextChoice();
}

// Saving and opening draw from the same queue, in call order. An empty queue acts like a cancelled
// dialog.
std::optional<QString> ScriptedFileDialogs::NextChoice()
{
    std::optional<QString> choice;
    if (!choices_.empty())
    {
        choice.swap(choices_.front());
        choices_.pop_front();
    }
    return choice;
}

// A timer and its owner point at each other without owning, so whichever goes first unlinks
// itself: the destructor leaves the owner's list, and Detach clears the pointer back.
class ManualTimers::Timer final : public GuiTimer
{
public:
    explicit Timer(ManualTimers* owner) : owner_(owner) { owner_->timers_.push_back(this); }
    ~Timer() override
    {
        if (owner_)
            std::erase(owner_->timers_, this);
    }
    void SetInterval(int milliseconds) override
    {
        interval_ = milliseconds;
        Restart();
    }
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override
    {
        enabled_ = enabled;
        Restart();
    }
    bool Enabled() const override { return enabled_ && interval_ > 0; }

    std::int64_t Due() const { return due_; }
    void Fire()
    {
        // Moved on before Tick, so that a handler that sets a new interval keeps the due time it
        // gets from Restart. Counting from the old due time keeps the beat regular.
        due_ += interval_;
        Tick();
    }
    void Detach() { owner_ = nullptr; }

private:
    // Any change of interval or state counts a full interval from the present manual time.
    void Restart()
    {
        if (owner_)
            due_ = owner_->now_ + interval_;
    }

    ManualTimers* owner_;
    int interval_ = 0;
    bool enabled_ = false;
    std::int64_t due_ = 0;
};

ManualTimers::ManualTimers() = default;

ManualTimers::~ManualTimers()
{
    for (Timer* timer : timers_)
        timer->Detach();
}

std::unique_ptr<GuiTimer> ManualTimers::CreateTimer()
{
    return std::make_unique<Timer>(this);
}

// With timers of 30 and 50 started at 0, Advance(100) fires at 30, 50, 60, 90 and 100. The list is
// searched afresh after each firing because a handler may add, stop or delete timers. Enabled()
// demands an interval above 0, so each firing moves the due time forward. On equal due times the
// timer earlier in the list goes first.
void ManualTimers::Advance(std::int64_t milliseconds)
{
    const std::int64_t end = now_ + std::max<std::int64_t>(0, milliseconds);
    for (;;)
    {
        Timer* next = nullptr;
        for (Timer* timer : timers_)
            if (timer->Enabled() && timer->Due() <= end && (!next || timer->Due() < next->Due()))
                next = timer;
        if (!next)
            break;
        // Set before firing, so that handlers see the time at which their timer fell due.
        now_ = std::max(now_, next->Due());
        next->Fire();
        QCoreApplication::processEvents();
    }
    now_ = end;
}

} // namespace gui
