#pragma once
// The file of a most-recently-used list: "c:\Temp\~" + window name + control
// name on the user's own drive, 8-bit text, one line per value, oldest
// first, each line the value, a tab and its extra value ("-" for none).

#include "gui/runtime/text/KeyedCollection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace gui
{

struct MruFileList
{
    QStringList values;              // oldest first
    KeyedCollection<QString> extras; // keyed by value, letter case ignored
};

// The list file's Windows-style path.
QString MruFilePath(const QString& windowName, const QString& controlName);

// Reads at most maxCount values. Nothing when the file cannot be opened or
// holds no line at all; a line without a tab, a value present twice with an
// extra value, an empty or an over-long line ends the reading, keeping the
// values before it.
std::optional<MruFileList> ReadMruFile(const QString& windowsPath, int maxCount);

// Writes the values (oldest first; empty ones skipped) with their extras,
// whole or not at all; raises the file's error when it cannot be written.
void WriteMruFile(const QString& windowsPath, const QStringList& values,
                  KeyedCollection<QString>& extras);

} // namespace gui
