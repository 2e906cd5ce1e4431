/*
 * Keeps the interface language by translating between a word in a text file and the number in the
 * shared languageOffset. LanguageNamed and LanguageLine are the two directions and must cover the
 * same languages, or a saved choice would not be read back. Reading and saving both swallow
 * standard exceptions, so a caller gets no sign of a failure.
 */
#include "gui/startup/config/Configuration.h"

#include "gui/dialogs/utilities/Useful.h"
#include "gui/runtime/files/AtomicTextFile.h"
#include "gui/runtime/files/TextReader.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"

#include <exception>
#include <optional>

namespace gui::Configuration
{

namespace
{

constexpr int kEnglishOffset = 0;
constexpr int kJapaneseOffset = 2000;
constexpr int kFrenchOffset = 10000;

// The comparison is exact, letter case included, so "japanese" gives nothing. "0" is a second way
// to say English that is read but not written by LanguageLine.
std::optional<int> LanguageNamed(const QString& word)
{
    if (word == QLatin1String("English") || word == QLatin1String("0"))
        return kEnglishOffset;
    if (word == QLatin1String("Francais"))
        return kFrenchOffset;
    if (word == QLatin1String("Japanese"))
        return kJapaneseOffset;
    return std::nullopt;
}

QString LanguageLine(int offset)
{
    switch (offset)
    {
    case kEnglishOffset:
        return QStringLiteral("Language English");
    case kJapaneseOffset:
        return QStringLiteral("Language Japanese");
    case kFrenchOffset:
        return QStringLiteral("Language Francais");
    default:
        return {};
    }
}

} // namespace

QString InterfaceFile()
{
    return dataFolder + QStringLiteral("Interface.txt");
}

void ReadInterfaceConfiguration()
{
    TraceScope trace("Configuration::ReadInterfaceConfiguration", Procedure::Sub);
    // Set before the file is opened, because opening may throw before any line has been read.
    languageOffset = kEnglishOffset;
    try
    {
        TextReader file = TextReader::Open(InterfaceFile());
        while (!file.AtEnd())
        {
            const QString line = file.ReadLine();
            if (Useful::ParseString(line, 1) != QLatin1String("Language"))
                continue;
            // An unknown word leaves the offset alone and the loop goes on, so the last recognised
            // line wins: English followed by Japanese ends with 2000.
            if (const auto offset = LanguageNamed(Useful::ParseString(line, 2)))
                languageOffset = *offset;
        }
    }
    catch (const std::exception&)
    {
        // A missing or unreadable file keeps what was read so far.
    }
}

void SaveInterfaceConfiguration()
{
    TraceScope trace("Configuration::SaveInterfaceConfiguration", Procedure::Sub);
    try
    {
        AtomicTextFile file = AtomicTextFile::Create(InterfaceFile());
        file.Write(LanguageLine(languageOffset));
        // Reached only when Write did not throw, so a failed write is not committed.
        file.Commit();
    }
    catch (const std::exception&)
    {
        // The old file stays; the user is not told (the language is only kept).
    }
}

} // namespace gui::Configuration
