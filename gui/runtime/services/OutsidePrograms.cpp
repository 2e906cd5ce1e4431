/*
 * Works out the Windows-style paths of two outside programs. One is read from the machine's
 * registry store with a built-in fallback; the other is joined to the program's folder, which
 * SetProgramFolder can override for the whole process.
 */
#include "gui/runtime/services/OutsidePrograms.h"

#include "gui/runtime/globals/Globals.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>

namespace gui
{

namespace
{

QString& ChosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString GlyptorPath()
{
    static const std::string fallback =
        "c:\\Program Files\\Tessary Technologies\\Glyptor\\Glyptor.exe";
    const QString key = registryRoot + QStringLiteral("KT-4\\GUISettings");
    // The store holds the machine's 8-bit (Latin-1) texts.
    return QString::fromLatin1(kyv::registry::ReadString(
        kyv::registry::Hive::LocalMachine, key.toLatin1().toStdString(), "GlyptorPath", fallback));
}

QString ProgramFolder()
{
    // Empty means no override, so the running program's folder is worked out on each call.
    if (!ChosenFolder().isEmpty())
        return ChosenFolder();
    const auto folder = kyv::paths::ToWindows(
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()));
    return folder ? QString::fromStdString(*folder) : QString();
}

void SetProgramFolder(const QString& windowsFolder)
{
    QString folder = windowsFolder;
    // ParvanePath adds its own backslash: "C:\Apps\" is kept as "C:\Apps". A text of backslashes
    // alone ends up empty and so removes the override.
    while (folder.endsWith(u'\\'))
        folder.chop(1);
    ChosenFolder() = folder;
}

QString ParvanePath()
{
    const QString folder = ProgramFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("\\Parvane.exe");
}

} // namespace gui
