#pragma once
// Reading an 8-bit text file line by line, as the window code reads its
// small files (the interface-language file, the recently-used lists): each
// byte is one Latin-1 character; a line ends at CR LF, LF or a lone CR, and
// the end of the file ends the last line.

#include <QFile>
#include <QString>

#include <memory>

namespace gui
{

class TextReader
{
public:
    // Opens a Windows-style path; raises error 53 when there is no such file
    // or it cannot be read, 76 when its folder does not exist.
    static TextReader Open(const QString& windowsPath);
    TextReader() = default;

    // True when every line has been read.
    bool AtEnd() const;
    // The next line without its ending; raises error 62 at the end of the
    // file and error 7 for a line longer than kMaxLineBytes.
    QString ReadLine();
    void Close() { file_.reset(); }

    static constexpr qint64 kMaxLineBytes = 1 << 20;

private:
    std::unique_ptr<QFile> file_;
};

} // namespace gui
