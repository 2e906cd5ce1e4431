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
    AtomicTextFile file = AtomicTextFile::Create(windowsPath);
    QString lines = text;
    lines.replace(u'\n', QStringLiteral("\r\n"));
    file.Write(lines);
    file.Commit();
}

} // namespace gui
