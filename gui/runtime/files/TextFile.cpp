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

TextFile TextFile::OpenForOutput(const QString& windowsPath)
{
    const QString path = NativePath(windowsPath);
    if (!QFileInfo(path).absoluteDir().exists())
        Raise(kErrPathNotFound);
    TextFile file;
    file.file_ = std::make_unique<QFile>(path);
    if (!file.file_->open(QIODevice::WriteOnly | QIODevice::Truncate))
        Raise(kErrPathFileAccess);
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
    file_->flush();
}

void TextFile::Close()
{
    if (file_)
        file_->close();
    file_.reset();
}

} // namespace gui
