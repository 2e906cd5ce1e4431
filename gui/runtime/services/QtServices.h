#pragma once
// The Qt forms of the services: real dialogs, timers and waits.

#include "gui/runtime/services/Services.h"

namespace gui
{

class QtDialogService final : public DialogService
{
public:
    int StandardBox(const StandardBoxRequest& request) override;
    void RunModal(Form& form, QWidget* owner) override;
};

class QtFileDialogService final : public FileDialogService
{
public:
    std::optional<QString> SaveFile(const SaveFileRequest& request) override;
    std::optional<QString> OpenFile(const OpenFileRequest& request) override;
};

// A help context becomes the HTML topic "<context>.html" in the folder named
// as the help file without its extension; without one the user is told that
// no help is available.
class QtHelpService final : public HelpService
{
public:
    void ShowHelp(const QString& helpFile, int context) override;
};

class QtTimerService final : public TimerService
{
public:
    std::unique_ptr<GuiTimer> CreateTimer() override;
    std::int64_t NowMs() const override;
    QDateTime LocalNow() const override { return QDateTime::currentDateTime(); }
    void Wait(int milliseconds) override;
};

// The program's title, shown by a box without a title of its own.
QString ProgramTitle();

// A path the user chose in a Qt dialog as the window code writes paths (the
// Windows-style path on one of the machine's drives); nothing for a path
// elsewhere, which no window could open again.
std::optional<QString> ChosenPath(const QString& nativePath);

} // namespace gui
