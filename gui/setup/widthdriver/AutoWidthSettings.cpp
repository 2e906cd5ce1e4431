/*
 * Turns registry texts under HKEY_LOCAL_MACHINE into one Settings value. Read passes ReadValue a
 * Range for each value, and ReadValue gives back either a number within that range or the range's
 * fallback. Reading can also write: a home timeout of zero is replaced in the registry.
 */
#include "gui/setup/widthdriver/AutoWidthSettings.h"

#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/common/SetupParts.h"
#include "gui/startup/general/CRegistry.h"

namespace gui::AutoWidthSettings
{

namespace
{

// Both limits are inclusive, and the fallback is returned without being checked against them.
struct Range
{
    const char* name;
    int minimum;
    int maximum;
    int fallback;
};

constexpr Range kSerialPort{"SerialPort", 1, 255, 1};
constexpr Range kOffset{"Offset", -100000, 100000, 0};
constexpr Range kStages{"AutoWidth Stages", 1, 3, 1};
// Zero must stay within the range: it is the mark for "not set" that Read turns into the default,
// and a stored 0 should pass without a message.
constexpr Range kHomeTimeout{"Home Timeout", 0, 3600, 0};
// Shared by the four home widths, so the caller passes the value's name.
constexpr Range kWidth{"", 0, 100000, 0};

int ReadValue(const Range& range, const char* name = nullptr)
{
    const QString valueName = QString::fromLatin1(name ? name : range.name);
    const QString text =
        sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, Key(), valueName, QString());
    // A missing or empty value takes the fallback without a message; only text that is present but
    // unusable is reported.
    if (text.isEmpty())
        return range.fallback;
    bool ok = false;
    // Parsing as long long lets the range test see numbers too big for int before the cast:
    // "3000000000" parses, exceeds the maximum and is refused.
    const long long value = text.trimmed().toLongLong(&ok);
    if (ok && value >= range.minimum && value <= range.maximum)
        return static_cast<int>(value);
    SetupParts::Box(QStringLiteral("The AutoWidth setting \"%1\" = \"%2\" is not a "
                                   "whole number from %3 to %4; %5 is used.")
                        .arg(valueName, text.left(40))
                        .arg(range.minimum)
                        .arg(range.maximum)
                        .arg(range.fallback),
                    0x30, TextOrEmpty(1621));
    return range.fallback;
}

} // namespace

QString Key()
{
    return registryRoot + QStringLiteral("AutoWidth");
}

bool KeyExists()
{
    return sharedRegistry().RegistryKeyExists(HKEY_LOCAL_MACHINE, Key());
}

Settings Read()
{
    Settings settings;
    settings.serialPort = ReadValue(kSerialPort);
    settings.home.offset = ReadValue(kOffset);
    settings.stages = ReadValue(kStages);
    settings.home.timeoutSeconds = ReadValue(kHomeTimeout);
    // Refused text arrives here as 0 too, so after its message a stored "abc" is also overwritten
    // with 45.
    if (settings.home.timeoutSeconds == 0)
    {
        settings.home.timeoutSeconds = kDefaultHomeTimeout;
        sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, Key(), QStringLiteral("Home Timeout"),
                                     QString::number(kDefaultHomeTimeout), REG_DWORD);
    }
    settings.home.mode = 1;
    if (settings.stages == 3)
    {
        settings.home.homeWidthIP = ReadValue(kWidth, "Home Width IP");
        settings.home.homeWidthMain = ReadValue(kWidth, "Home Width Main");
        settings.home.homeWidthOP = ReadValue(kWidth, "Home Width OP");
        settings.home.minWidth = ReadValue(kWidth, "Min Width");
    }
    return settings;
}

} // namespace gui::AutoWidthSettings
