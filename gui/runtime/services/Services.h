#pragma once
// The services through which every window shows a modal box, a file or
// folder dialog, an input box or a pop-up menu, opens a help topic, starts
// an outside program, and runs timers and waits. The program uses their Qt
// forms; a test installs the scripted forms (ScriptedServices.h), which
// record what was asked and answer it, so that no test ever blocks.

#include "gui/runtime/services/FolderDialogService.h"
#include "gui/runtime/services/InputService.h"
#include "gui/runtime/services/PopupMenuService.h"
#include "gui/runtime/services/ProgramService.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace gui
{

class Form;

// The window system's standard message box. buttons takes the message-box
// values (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
// 5 Retry/Cancel; icons 16, 32, 48, 64); an empty title shows the program's
// title. The answer is 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes,
// 7 No.
struct StandardBoxRequest
{
    QString prompt;
    int buttons = 0;
    QString title;
    QString helpFile;
    int helpContext = 0;
};

class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual int StandardBox(const StandardBoxRequest& request) = 0;
    // Shows the window modally (the others are disabled) and returns when it
    // has been hidden or unloaded.
    virtual void RunModal(Form& form, QWidget* owner) = 0;
};

// A save-file dialog. filter is "description|pattern|description|pattern";
// initialFolder a Windows-style folder; overwritePrompt asks before an
// existing file is chosen. Nothing when the user cancels.
struct SaveFileRequest
{
    QString title;
    QString fileName;
    QString filter;
    QString initialFolder;
    bool overwritePrompt = false;
};

// An open-file dialog: filter and initial folder as for saving; the chosen
// file must exist. Nothing when the user cancels. filterIndex is the filter
// shown first, counted from 1 by description and pattern pairs.
struct OpenFileRequest
{
    QString title;
    QString fileName;
    QString filter;
    QString initialFolder;
    int filterIndex = 1;
};

// The chosen file comes back as a Windows-style path (c:\zqx\...); a file
// chosen outside the machine's drives counts as no choice.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    virtual std::optional<QString> SaveFile(const SaveFileRequest& request) = 0;
    virtual std::optional<QString> OpenFile(const OpenFileRequest& request) = 0;
};

// Opens a help topic: the context id of a help file.
class HelpService
{
public:
    virtual ~HelpService() = default;
    virtual void ShowHelp(const QString& helpFile, int context) = 0;
};

// A window's timer: its interval in milliseconds and whether it runs; the
// tick function runs on the UI thread, one interval after the timer was
// started and after each tick.
class GuiTimer
{
public:
    virtual ~GuiTimer() = default;
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    void OnTick(std::function<void()> tick) { tick_ = std::move(tick); }

protected:
    void Tick()
    {
        if (tick_)
            tick_();
    }

private:
    std::function<void()> tick_;
};

class TimerService
{
public:
    virtual ~TimerService() = default;
    virtual std::unique_ptr<GuiTimer> CreateTimer() = 0;
    // Milliseconds of the GUI's clock (an arbitrary origin).
    virtual std::int64_t NowMs() const = 0;
    // The local date and time, for texts that show when something happened.
    virtual QDateTime LocalNow() const = 0;
    // A "wait n ms" step: window messages and events go on meanwhile.
    virtual void Wait(int milliseconds) = 0;
};

// The services in use.
DialogService& Dialogs();
FileDialogService& FileDialogs();
FolderDialogService& FolderDialogs();
InputService& InputBoxes();
PopupMenuService& PopupMenus();
ProgramService& Programs();
HelpService& Help();
TimerService& Timers();

// Services to install; a null member keeps the one in use.
struct ServiceSet
{
    DialogService* dialogs = nullptr;
    FileDialogService* files = nullptr;
    FolderDialogService* folders = nullptr;
    InputService* input = nullptr;
    PopupMenuService* popups = nullptr;
    ProgramService* programs = nullptr;
    HelpService* help = nullptr;
    TimerService* timers = nullptr;
};

// Installs services; the caller keeps them alive while installed.
// ResetServices returns to the Qt forms.
void InstallServices(const ServiceSet& services);
void ResetServices();

} // namespace gui
