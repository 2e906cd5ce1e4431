/*
 * Answers questions about files by translating the Windows-style path first and then asking
 * QFileInfo or the platform's listing. The single-file queries share one test for an ordinary
 * file, so a name that FileExists denies also has date 0 in LastModified. ListFiles takes its
 * times from the listing in UTC, while LastModified gives local time.
 */
#include "gui/runtime/files/FileQueries.h"

#include "gui/runtime/files/TextFile.h"
#include "platform/paths/Files.h"

#include <QFileInfo>
#include <QTimeZone>

#include <chrono>

namespace gui
{

namespace
{

bool IsOrdinaryFile(const QFileInfo& info)
{
    return info.isFile() && !info.fileName().startsWith(u'.');
}

// The listing's own time of the entry: no second look at the file (whose
// name may not even survive the trip through a QString).
QDateTime UtcTime(std::filesystem::file_time_type time)
{
    // The file clock may count from another epoch than the system clock, so the time is converted
    // before it is read as milliseconds since 1970.
    const auto system = std::chrono::file_clock::to_sys(time);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), QTimeZone::utc());
}

} // namespace

bool FileExists(const QString& windowsPath)
{
    return !windowsPath.isEmpty() && IsOrdinaryFile(QFileInfo(NativePath(windowsPath)));
}

bool FolderExists(const QString& windowsPath)
{
    return !windowsPath.isEmpty() && QFileInfo(NativePath(windowsPath)).isDir();
}

OleDate LastModified(const QString& windowsPath)
{
    if (windowsPath.isEmpty())
        return 0;
    const QFileInfo info(NativePath(windowsPath));
    if (!IsOrdinaryFile(info))
        return 0;
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? ToOleDate(modified) : 0;
}

std::vector<FileEntry> ListFiles(const QString& windowsFolder, const QString& pattern)
{
    const QString folder = NativePath(windowsFolder);
    std::error_code error;
    const auto found = kyv::files::List(folder.toStdString(), pattern.toStdString(), error);
    std::vector<FileEntry> entries;
    entries.reserve(found.size());
    for (const kyv::files::Entry& entry : found)
    {
        FileEntry listed;
        listed.name = QString::fromStdString(entry.name);
        listed.isFolder = entry.isDirectory;
        listed.size = entry.size;
        listed.modified = UtcTime(entry.lastWrite);
        entries.push_back(std::move(listed));
    }
    return entries;
}

QString FolderWithoutSeparator(QString windowsFolder)
{
    // Three characters are the length of "c:\", so a drive root stops the loop: "c:\log\\" becomes
    // "c:\log", and "c:\\" becomes "c:\".
    while (windowsFolder.size() > 3 && windowsFolder.endsWith(QLatin1Char('\\')))
        windowsFolder.chop(1);
    return windowsFolder;
}

} // namespace gui
