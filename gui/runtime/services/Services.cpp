/*
 * Routes each use of a service through one table of pointers, kept together with the Qt forms in a
 * single static object. An accessor returns whatever its entry points to at the moment of the
 * call, so a reference kept across an install or a reset still names the earlier service.
 * InstallServices overwrites entries, and ResetServices points them back at the Qt forms.
 */
#include "gui/runtime/services/Services.h"

#include "gui/runtime/services/QtServices.h"
#include "gui/runtime/services/qt/QtFolderDialog.h"
#include "gui/runtime/services/qt/QtInputBox.h"
#include "gui/runtime/services/qt/QtPopupMenu.h"
#include "gui/runtime/services/qt/QtPrograms.h"

namespace gui
{

namespace
{

struct QtForms
{
    QtDialogService dialogs;
    QtFileDialogService files;
    QtFolderDialogService folders;
    QtInputService input;
    QtPopupMenuService popups;
    QtProgramService programs;
    QtHelpService help;
    QtTimerService timers;

    ServiceSet All()
    {
        // Filled by position, so the order must follow the members of ServiceSet.
        return {&dialogs, &files, &folders, &input, &popups, &programs, &help, &timers};
    }
};

struct Installed
{
    // Must stay before inUse, whose initialiser takes the addresses of these members.
    QtForms qt;
    ServiceSet inUse = qt.All();
};

Installed& TheServices()
{
    static Installed installed;
    return installed;
}

template <class Service> void Take(Service*& inUse, Service* given)
{
    // A set with only timers filled replaces the timers and keeps the other seven.
    if (given)
        inUse = given;
}

} // namespace

DialogService& Dialogs()
{
    return *TheServices().inUse.dialogs;
}

FileDialogService& FileDialogs()
{
    return *TheServices().inUse.files;
}

FolderDialogService& FolderDialogs()
{
    return *TheServices().inUse.folders;
}

InputService& InputBoxes()
{
    return *TheServices().inUse.input;
}

PopupMenuService& PopupMenus()
{
    return *TheServices().inUse.popups;
}

ProgramService& Programs()
{
    return *TheServices().inUse.programs;
}

HelpService& Help()
{
    return *TheServices().inUse.help;
}

TimerService& Timers()
{
    return *TheServices().inUse.timers;
}

void InstallServices(const ServiceSet& services)
{
    ServiceSet& inUse = TheServices().inUse;
    Take(inUse.dialogs, services.dialogs);
    Take(inUse.files, services.files);
    Take(inUse.folders, services.folders);
    Take(inUse.input, services.input);
    Take(inUse.popups, services.popups);
    Take(inUse.programs, services.programs);
    Take(inUse.help, services.help);
    Take(inUse.timers, services.timers);
}

void ResetServices()
{
    Installed& installed = TheServices();
    // Restores all eight entries at once; a set installed before the last one does not come back.
    installed.inUse = installed.qt.All();
}

} // namespace gui
