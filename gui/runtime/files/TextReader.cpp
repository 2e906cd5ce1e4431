/*
 * Reads a file byte by byte and cuts it into lines, with AtEnd as the test to make before each
 * ReadLine. A reader that was closed or never opened counts as being at its end.
 */
#include "gui/runtime/files/TextReader.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace gui
{

TextReader TextReader::Open(const QString& windowsPath)
{
    const QString path = NativePath(windowsPath);
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        Raise(kErrPathNotFound);
    TextReader reader;
    reader.file_ = std::make_unique<QFile>(path);
    // The isFile test turns away a folder of that name with error 53.
    if (!info.isFile() || !reader.file_->open(QIODevice::ReadOnly))
        Raise(kErrFileNotFound);
    return reader;
}

bool TextReader::AtEnd() const
{
    return !file_ || file_->atEnd();
}

QString TextReader::ReadLine()
{
    if (AtEnd())
        Raise(kErrInputPastEnd);
    QByteArray line;
    char c = 0;
    while (file_->getChar(&c))
    {
        if (c == '\n')
            break;
        if (c == '\r')
        {
            char next = 0;
            // Only peeks, so after a lone CR the next byte stays as the first of the next line.
            if (file_->peek(&next, 1) == 1 && next == '\n')
                file_->getChar(&next);
            break;
        }
        if (line.size() >= kMaxLineBytes)
            Raise(kErrOutOfMemory);
        line.append(c);
    }
    return QString::fromLatin1(line);
}

} // namespace gui
