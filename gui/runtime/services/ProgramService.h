#pragma once
// Outside programs the windows start (the 3-D viewer, the device-options
// program): whether the program is there, and starting it with its
// arguments, detached from the GUI. Arguments reach the program exactly as
// given, as one argument vector; no shell ever reads them.

#include <QString>
#include <QStringList>

namespace gui
{

class ProgramService
{
public:
    virtual ~ProgramService() = default;
    // True when the Windows-style path names a program this user may run.
    virtual bool ProgramExists(const QString& windowsPath) = 0;
    // Starts the program and returns at once; false when it could not start.
    virtual bool StartDetached(const QString& windowsPath, const QStringList& arguments) = 0;
};

} // namespace gui
