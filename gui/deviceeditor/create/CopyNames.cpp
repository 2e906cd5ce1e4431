/*
 * Splits a type name into base and starting number, then tries numbered names in turn until the
 * caller's test reports one as free.
 */
#include "gui/deviceeditor/create/CopyNames.h"

namespace gui::CopyNames
{

Base BaseOf(const QString& deviceType)
{
    const qsizetype f = deviceType.indexOf(QLatin1Char('f'));
    // Searching from the "f" on skips earlier letters: in pa_0400x0200f100a1 the "a" at 1 is
    // passed over and the one at 16 ends the base. A name ending in a7 also restarts at 2.
    const qsizetype a = f < 0 ? -1 : deviceType.indexOf(QLatin1Char('a'), f);
    if (a < 0)
        return {deviceType, 1};
    return {deviceType.left(a), 2};
}

std::optional<QString> FirstFreeCopy(const QString& deviceType,
                                     const std::function<bool(const QString&)>& taken)
{
    const Base base = BaseOf(deviceType);
    for (int number = base.firstNumber; number <= kLastCopyNumber; ++number)
    {
        const QString candidate = base.name + QLatin1Char('a') + QString::number(number);
        if (!taken(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace gui::CopyNames
