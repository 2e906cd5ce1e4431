#include "gui/engineer/files/EditorFile.h"

#include "gui/runtime/files/AtomicTextFile.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/startup/general/CRegistry.h"

#include <QFile>

namespace gui
{

namespace
{

constexpr qint64 kDefaultLimit = qint64{16} * 1024 * 1024;
// Enough of a file to meet its first line end.
constexpr qint64 kLineEndProbe = 64 * 1024;

// The file being overwritten ends its lines with a bare LF (its first line
// end tells); a new file, or one whose lines end in CR LF or not at all,
// gets CR LF.
bool EndsLinesWithLf(const QString& windowsPath)
{
    QFile file(NativePath(windowsPath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kLineEndProbe);
    const qsizetype end = head.indexOf('\n');
    return end >= 0 && (end == 0 || head[end - 1] != '\r');
}

} // namespace

qint64 EditorFileLimit()
{
    bool ok = false;
    const qint64 limit =
        sharedRegistry()
            .QueryValue(HKEY_LOCAL_MACHINE, registryRoot + QStringLiteral("KT-4\\GUISettings"),
                        QStringLiteral("TextEditorMaxBytes"), QString())
            .trimmed()
            .toLongLong(&ok);
    return ok && limit > 0 ? limit : kDefaultLimit;
}

EditorFileRead ReadEditorFile(const QString& windowsPath)
{
    QFile file(NativePath(windowsPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > EditorFileLimit())
        return {std::nullopt, true};
    // Read at most one byte past the bound: a file that grew meanwhile is
    // refused as well.
    const QByteArray bytes = file.read(EditorFileLimit() + 1);
    if (bytes.size() > EditorFileLimit())
        return {std::nullopt, true};
    return {QString::fromLatin1(bytes), false};
}

void ShowEditorFileTooLarge(const QString& windowsPath)
{
    Dialogs().StandardBox({windowsPath +
                               QStringLiteral(" is too large for the text editor (more than ") +
                               QString::number(EditorFileLimit()) + QStringLiteral(" bytes)."),
                           box::kInformation,
                           {},
                           {},
                           0});
}

std::optional<QString> OpenEditorFile(const QString& windowsPath)
{
    EditorFileRead read = ReadEditorFile(windowsPath);
    if (read.tooLarge)
        ShowEditorFileTooLarge(windowsPath);
    return std::move(read.text);
}

void WriteEditorFile(const QString& windowsPath, const QString& text)
{
    QString lines = text;
    if (!EndsLinesWithLf(windowsPath))
        lines.replace(u'\n', QStringLiteral("\r\n"));
    AtomicTextFile file = AtomicTextFile::Create(windowsPath);
    file.Write(lines);
    file.Commit();
}

} // namespace gui
