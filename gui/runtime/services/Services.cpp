#include "gui/runtime/services/Services.h"

#include "gui/runtime/services/QtServices.h"

namespace gui
{

namespace
{

struct Installed
{
    QtDialogService qtDialogs;
    QtFileDialogService qtFiles;
    QtHelpService qtHelp;
    QtTimerService qtTimers;
    DialogService* dialogs = &qtDialogs;
    FileDialogService* files = &qtFiles;
    HelpService* help = &qtHelp;
    TimerService* timers = &qtTimers;
};

Installed& TheServices()
{
    static Installed installed;
    return installed;
}

} // namespace

DialogService& Dialogs()
{
    return *TheServices().dialogs;
}

FileDialogService& FileDialogs()
{
    return *TheServices().files;
}

HelpService& Help()
{
    return *TheServices().help;
}

TimerService& Timers()
{
    return *TheServices().timers;
}

void InstallServices(DialogService* dialogs, FileDialogService* files, HelpService* help,
                     TimerService* timers)
{
    Installed& installed = TheServices();
    if (dialogs)
        installed.dialogs = dialogs;
    if (files)
        installed.files = files;
    if (help)
        installed.help = help;
    if (timers)
        installed.timers = timers;
}

void ResetServices()
{
    Installed& installed = TheServices();
    installed.dialogs = &installed.qtDialogs;
    installed.files = &installed.qtFiles;
    installed.help = &installed.qtHelp;
    installed.timers = &installed.qtTimers;
}

} // namespace gui
