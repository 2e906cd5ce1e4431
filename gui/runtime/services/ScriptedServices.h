#pragma once
// The scripted forms of the services, for tests: each records what was asked
// and answers it from a script, so that no test ever waits for a person.
//
//     ScriptedServices services;            // installed while it lives
//     services.dialogs.Answer(6);           // the next standard box: Yes
//     services.dialogs.Act([](Form& box) { /* press a button */ });
//     services.timers.Advance(2000);        // runs the timers due
//
// The folder dialog, input box, pop-up menu and outside programs have their
// scripted forms in scripted/.

#include "gui/runtime/services/Services.h"
#include "gui/runtime/services/scripted/ScriptedAnswers.h"
#include "gui/runtime/services/scripted/ScriptedFolderDialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace gui
{

class ScriptedDialogs final : public DialogService
{
public:
    struct Shown
    {
        bool standardBox = false;
        QString name;   // "MsgBox" for a standard box, else the window's design name
        QString title;  // the box's or window's caption
        QString prompt; // the standard box's text, or the window's "lblPrompt"
        int buttons = 0;
        QString helpFile;
        int helpContext = 0;
        bool answered = false; // false: it was closed without a choice
    };

    int StandardBox(const StandardBoxRequest& request) override;
    void RunModal(Form& form, QWidget* owner) override;

    // The answer of the next standard box (otherwise its first button's).
    void Answer(int answer) { answers_.push_back(answer); }
    // What to do with the next modal window while it is shown; without one
    // the window is closed without a choice.
    void Act(std::function<void(Form&)> action) { actions_.push_back(std::move(action)); }
    // What to do with every modal window that has no action of its own.
    void ActByDefault(std::function<void(Form&)> action) { defaultAction_ = std::move(action); }

    // The boxes and windows shown since the last Clear.
    const std::vector<Shown>& ShownBoxes() const { return shown_; }
    // Every one shown while the service lives: a Clear forgets none of them.
    const std::vector<Shown>& EveryBoxShown() const { return every_; }
    void Clear()
    {
        shown_.clear();
        ++clears_;
    }

private:
    std::vector<Shown> shown_;
    std::vector<Shown> every_;
    int clears_ = 0;
    std::deque<int> answers_;
    std::deque<std::function<void(Form&)>> actions_;
    std::function<void(Form&)> defaultAction_;
};

class ScriptedFileDialogs final : public FileDialogService
{
public:
    std::optional<QString> SaveFile(const SaveFileRequest& request) override;
    std::optional<QString> OpenFile(const OpenFileRequest& request) override;
    // The next dialog's choice (save or open); nothing cancels it (the
    // default).
    void Choose(std::optional<QString> file) { choices_.push_back(std::move(file)); }
    const std::vector<SaveFileRequest>& Requests() const { return requests_; }
    const std::vector<OpenFileRequest>& OpenRequests() const { return openRequests_; }

private:
    std::optional<QString> NextChoice();

    std::vector<SaveFileRequest> requests_;
    std::vector<OpenFileRequest> openRequests_;
    std::deque<std::optional<QString>> choices_;
};

class ScriptedHelp final : public HelpService
{
public:
    void ShowHelp(const QString& helpFile, int context) override
    {
        opened_.push_back(helpFile + u'#' + QString::number(context));
    }
    const QStringList& Opened() const { return opened_; }

private:
    QStringList opened_;
};

// Timers on a clock that moves only when the test advances it.
class ManualTimers final : public TimerService
{
public:
    ManualTimers();
    ~ManualTimers() override;
    std::unique_ptr<GuiTimer> CreateTimer() override;
    std::int64_t NowMs() const override { return now_; }
    // The scripted clock's time of day: 1 March 2026 00:00 at its origin
    // unless a test sets another.
    QDateTime LocalNow() const override { return localStart_.addMSecs(now_); }
    void SetLocalStart(const QDateTime& start) { localStart_ = start; }
    // Moves the clock on (also the "wait n ms" steps).
    void Wait(int milliseconds) override { Advance(milliseconds); }
    // Moves the clock on by `milliseconds`, running every tick that falls due
    // on the way, in time order.
    void Advance(std::int64_t milliseconds);

    class Timer;

private:
    friend class Timer;
    std::int64_t now_ = 0;
    QDateTime localStart_{QDate(2026, 3, 1), QTime(0, 0)};
    std::vector<Timer*> timers_;
};

// The scripted services, installed while the object lives.
struct ScriptedServices
{
    ScriptedServices()
    {
        InstallServices({&dialogs, &files, &folders, &input, &popups, &programs, &help, &timers});
    }
    ~ScriptedServices() { ResetServices(); }
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    ScriptedDialogs dialogs;
    ScriptedFileDialogs files;
    ScriptedFolderDialogs folders;
    ScriptedInput input;
    ScriptedPopupMenus popups;
    ScriptedPrograms programs;
    ScriptedHelp help;
    ManualTimers timers;
};

} // namespace gui
