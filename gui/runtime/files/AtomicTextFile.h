#pragma once
// An 8-bit text file of user data written whole or not at all: the text goes
// to a temporary file beside the target, which replaces the target only when
// Commit succeeds. Readers (and the file after a crash) see the old or the
// new content, never a part. Latin-1 text (a character outside it becomes
// "?"), lines ended by CR LF, as TextFile writes them.

#include <QSaveFile>
#include <QString>

#include <memory>

namespace gui
{

class AtomicTextFile
{
public:
    // Starts the file at a Windows-style path; raises error 76 when its
    // folder does not exist and 75 when it cannot be written there.
    static AtomicTextFile Create(const QString& windowsPath);
    AtomicTextFile() = default;

    void PrintLine(const QString& text);
    void Write(const QString& text);
    // Puts the new file in place; raises error 75 when that fails (the old
    // file, if any, stays as it was).
    void Commit();
    // Drops what was written; the target stays as it was. Leaving the object
    // without Commit does the same.
    void Discard() { file_.reset(); }

private:
    std::unique_ptr<QSaveFile> file_;
};

} // namespace gui
