/*
 * Checks that a Windows-style path names an executable file, and starts it with its arguments
 * without waiting for it to end.
 */
#include "gui/runtime/services/qt/QtPrograms.h"

#include "gui/runtime/files/TextFile.h"
#include "platform/process/Spawn.h"

#include <QFileInfo>

namespace gui
{

bool QtProgramService::ProgramExists(const QString& windowsPath)
{
    if (windowsPath.isEmpty())
        return false;
    const QFileInfo program(NativePath(windowsPath));
    // isFile() rules out folders, which can carry the execute permission as well.
    return program.isFile() && program.isExecutable();
}

bool QtProgramService::StartDetached(const QString& windowsPath, const QStringList& arguments)
{
    if (!ProgramExists(windowsPath))
        return false;
    kyv::process::SpawnRequest request;
    request.program = NativePath(windowsPath).toStdString();
    for (const QString& argument : arguments)
        request.arguments.push_back(argument.toStdString());
    request.wait = false;
    request.output = kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Discard;
    // True says only that the program started; how it ended is not reported.
    return kyv::process::RunProgram(request).started;
}

} // namespace gui
