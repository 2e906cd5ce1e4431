// Decodes one input's first line as a stored part number and checks every
// line as a new location's name against the lines as the board program's
// list. Sizes always lie within 16 bits, a code made from them reads back
// the same, an accepted name starts with a letter and holds no blank or
// control character, and the key filter lets through only what the box
// allows; nothing crashes or hangs.

#include "gui/engineer/addlocation/LocationNames.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

using namespace gui::LocationNames;

bool Within16Bits(int value)
{
    return value >= -32767 && value <= 32767;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromLatin1(input.data(), static_cast<qsizetype>(input.size()));
    const QStringList lines = text.split(u'\n');

    const PadSize size16 = DecodePartNumber(lines.front());
    Check(Within16Bits(size16.x) && Within16Bits(size16.y) && Within16Bits(size16.fill));
    if (size16.x >= 0 && size16.x <= 9999 && size16.y >= 0 && size16.y <= 9999 &&
        size16.fill >= 0 && size16.fill <= 999)
        Check(DecodePartNumber(MakePartNumber(size16)) == size16);

    const QStringList stored = StripPanelPrefixes(lines);
    Check(stored.size() == lines.size());
    for (const QString& line : lines)
    {
        if (IsValidLocationName(line))
        {
            const QChar first = line.front().toUpper();
            Check(first >= u'A' && first <= u'Z');
            for (const QChar c : line)
                Check(!c.isSpace() && c.unicode() >= 32 && c.unicode() != 127);
        }
        for (int panels : {0, 1, 2})
            Check(MakeLocationName(line, panels, stored).size() <= line.size() + 2);
        IsInList(line, stored);
    }
    for (const QChar c : text)
    {
        const QChar kept = FilterKey(c, QStringLiteral("-"), LetterCase::Lower);
        Check(kept.isNull() || kept.unicode() < 32 || kept == u'-' ||
              (kept >= u'0' && kept <= u'9') || (kept >= u'a' && kept <= u'z'));
    }
    return 0;
}
