#pragma once
// Files as the engineering window's text editor reads and writes them: whole,
// each byte one Latin-1 character, so that a file that is not UTF-8 is
// written back as it was read. A file above the editor's size bound is
// refused unread; a save goes to a temporary file that replaces the target
// only when complete, so a failed save leaves the old file.

#include <QString>

#include <optional>

namespace gui
{

struct EditorFileRead
{
    std::optional<QString> text; // nothing: unreadable or refused
    bool tooLarge = false;
};

// The bound in bytes: the GUI setting "TextEditorMaxBytes", 16 MiB when it
// is absent or not a positive number.
qint64 EditorFileLimit();
EditorFileRead ReadEditorFile(const QString& windowsPath);
// The box that tells the user a file is above the bound.
void ShowEditorFileTooLarge(const QString& windowsPath);
// Reads the file, telling the user when it is refused for its size.
std::optional<QString> OpenEditorFile(const QString& windowsPath);
// The editor's text with its lines ended as the file it overwrites ends
// them: LF for a file of LF lines, else CR LF (a new file too); raises
// error 76 or 75 when the file cannot be written.
void WriteEditorFile(const QString& windowsPath, const QString& text);

} // namespace gui
