/*
 * Create opens a QSaveFile on the translated path, PrintLine and Write feed it Latin-1 bytes, and
 * Commit puts it over the target. Commit and Discard both empty file_, so a later write or Commit
 * raises error 75.
 */
#include "gui/runtime/files/AtomicTextFile.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace gui
{

AtomicTextFile AtomicTextFile::Create(const QString& windowsPath)
{
    const QString path = NativePath(windowsPath);
    if (!QFileInfo(path).absoluteDir().exists())
        Raise(kErrPathNotFound);
    AtomicTextFile file;
    file.file_ = std::make_unique<QSaveFile>(path);
    if (!file.file_->open(QIODevice::WriteOnly))
        Raise(kErrPathFileAccess);
    return file;
}

void AtomicTextFile::PrintLine(const QString& text)
{
    Write(text + QStringLiteral("\r\n"));
}

void AtomicTextFile::Write(const QString& text)
{
    if (!file_)
        Raise(kErrPathFileAccess);
    file_->write(text.toLatin1());
}

void AtomicTextFile::Commit()
{
    if (!file_)
        Raise(kErrPathFileAccess);
    const bool committed = file_->commit();
    // Dropped before the result is tested, so a failed commit also leaves the object empty.
    file_.reset();
    if (!committed)
        Raise(kErrPathFileAccess);
}

} // namespace gui
