/*
 * Translates Windows-style paths and writes text straight into the target file. Both open methods
 * go through OpenInFolder, which raises before a TextFile is handed out, so a returned object is
 * open. Once it is closed, or when it was default-made, writes are silently dropped.
 */
#include "gui/runtime/files/TextFile.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace gui
{

QString NativePath(const QString& windowsPath)
{
    return QString::fromStdString(kyv::paths::ToNative(windowsPath.toStdString()).string());
}

namespace
{

std::unique_ptr<QFile> OpenInFolder(const QString& windowsPath, QIODevice::OpenMode mode)
{
    const QString path = NativePath(windowsPath);
    // Tested before opening, since a failed open alone could not tell a missing folder (76) from a
    // refused file (75).
    if (!QFileInfo(path).absoluteDir().exists())
        Raise(kErrPathNotFound);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(mode))
        Raise(kErrPathFileAccess);
    return file;
}

} // namespace

TextFile TextFile::OpenForOutput(const QString& windowsPath)
{
    TextFile file;
    file.file_ = OpenInFolder(windowsPath, QIODevice::WriteOnly | QIODevice::Truncate);
    return file;
}

TextFile TextFile::OpenForAppend(const QString& windowsPath)
{
    TextFile file;
    file.file_ = OpenInFolder(windowsPath, QIODevice::WriteOnly | QIODevice::Append);
    return file;
}

void TextFile::PrintLine(const QString& text)
{
    Write(text + QStringLiteral("\r\n"));
}

void TextFile::Write(const QString& text)
{
    if (!IsOpen())
        return;
    file_->write(text.toLatin1());
    // Hands the text to the system at once, so lines already written do not wait in QFile's
    // buffer.
    file_->flush();
}

void TextFile::Close()
{
    if (file_)
        file_->close();
    file_.reset();
}

} // namespace gui
