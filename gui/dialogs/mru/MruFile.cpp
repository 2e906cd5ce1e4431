/*
 * Turns a recently-used list into tab-separated lines of text and back. Reading goes line by line
 * through TakeMruLine, which fills the values and their keyed extras together and can end the
 * reading early; writing builds each line from the same two collections and makes the file count
 * only with the final Commit.
 */
#include "gui/dialogs/mru/MruFile.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/AtomicTextFile.h"
#include "gui/runtime/files/TextReader.h"

namespace gui
{

namespace
{

const QString kNoExtra = QStringLiteral("-");
const QChar kFieldSeparator = QLatin1Char('\t');

// Takes one line into the list; false ends the reading without it.
bool TakeMruLine(const QString& line, MruFileList& list)
{
    const QStringList fields = line.split(kFieldSeparator);
    if (fields.size() < 2)
        return false;
    // A line with more than two fields keeps its value but gives no extra value.
    if (fields[1] != kNoExtra && fields.size() == 2)
    {
        if (!fields[0].isEmpty() && list.extras.Contains(fields[0]))
            return false;
        list.extras.Add(fields[1], fields[0]);
    }
    list.values.append(fields[0]);
    return true;
}

} // namespace

QString MruFilePath(const QString& windowName, const QString& controlName)
{
    return QStringLiteral("c:\\Temp\\~") + windowName + controlName;
}

std::optional<MruFileList> ReadMruFile(const QString& windowsPath, int maxCount)
{
    TextReader reader;
    try
    {
        reader = TextReader::Open(windowsPath);
        if (reader.AtEnd())
            return std::nullopt;
    }
    catch (const RuntimeError&)
    {
        return std::nullopt;
    }
    MruFileList list;
    try
    {
        QString line = reader.ReadLine();
        while (!line.isEmpty() && list.values.size() < maxCount)
        {
            // AtEnd is asked before the next ReadLine, so reading stops after the last line.
            if (!TakeMruLine(line, list) || reader.AtEnd())
                break;
            line = reader.ReadLine();
        }
    }
    catch (const RuntimeError&)
    {
        // An over-long line ends the list where it stands.
    }
    return list;
}

void WriteMruFile(const QString& windowsPath, const QStringList& values,
                  KeyedCollection<QString>& extras)
{
    AtomicTextFile file = AtomicTextFile::Create(windowsPath);
    for (const QString& value : values)
    {
        if (value.isEmpty())
            continue;
        QString extra;
        if (extras.Count() > 0 && extras.Contains(value))
            extra = extras.Item(value);
        // A value "abc" without an extra value is written as "abc", a tab and "-", which
        // TakeMruLine reads back as none.
        file.PrintLine(value + kFieldSeparator + (extra.isEmpty() ? kNoExtra : extra));
    }
    file.Commit();
}

} // namespace gui
