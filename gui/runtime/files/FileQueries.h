#pragma once
// Questions about files at Windows-style paths (the file-system object of
// the window code): existence, last-modified dates, and the entries of a
// folder that match a wildcard pattern.

#include "gui/runtime/files/FileDates.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace gui
{

// True for an ordinary file: not a folder, not hidden (a name that starts
// with "."), and there.
bool FileExists(const QString& windowsPath);
bool FolderExists(const QString& windowsPath);

// The last-modified date of an ordinary file in local time; date 0
// (30 December 1899) when there is none or it cannot be read.
OleDate LastModified(const QString& windowsPath);

struct FileEntry
{
    QString name; // without its folder
    bool isFolder = false;
    std::uint64_t size = 0; // bytes, 0 for a folder
    QDateTime modified;     // UTC
};

// The files and folders of a folder whose names match pattern ("*" any run,
// "?" one character, letters compared without regard to case), in name
// order; nothing when the folder cannot be read.
std::vector<FileEntry> ListFiles(const QString& windowsFolder, const QString& pattern);

// A Windows-style folder without its trailing separators; a drive root
// ("c:\") keeps its own.
QString FolderWithoutSeparator(QString windowsFolder);

} // namespace gui
