#pragma once
// 8-bit text files as the window code writes them: Latin-1 text (a character
// outside Latin-1 becomes "?"), lines ended by CR LF. Paths are the
// Windows-style texts the windows build; they become Linux paths here only.

#include <QFile>
#include <QString>

#include <memory>

namespace gui
{

// The Linux path of a Windows-style path ("c:\zqx\log\x.log").
QString NativePath(const QString& windowsPath);

class TextFile
{
public:
    // Creates the file, or empties it when it exists; raises error 76 when
    // its folder does not exist and 75 when it cannot be written.
    static TextFile OpenForOutput(const QString& windowsPath);
    // Opens the file for writing at its end, creating it when it does not
    // exist; the same errors.
    static TextFile OpenForAppend(const QString& windowsPath);
    TextFile() = default;

    bool IsOpen() const { return file_ && file_->isOpen(); }
    // The text and CR LF.
    void PrintLine(const QString& text);
    // The text alone.
    void Write(const QString& text);
    void Close();

private:
    std::unique_ptr<QFile> file_;
};

} // namespace gui
