/*
 * Cuts a text into fixed-width pieces from left to right, after refusing a negative count or
 * width.
 */
#include "gui/dialogs/utilities/CPLCQuery.h"

#include "gui/runtime/errors/RuntimeError.h"

namespace gui
{

QStringList CPLCQuery::ParsePLCString(const QString& sQuery, std::int32_t lNumWords,
                                      std::int32_t lWordLength) const
{
    if (lNumWords < 0)
        Raise(kErrSubscript);
    if (lWordLength < 0)
        Raise(kErrInvalidCall);
    QStringList entries;
    entries.reserve(lNumWords + 1);
    QString rest = sQuery;
    for (std::int32_t i = 0; i <= lNumWords; ++i)
    {
        // Past the end of the text both calls give an empty string, so the list keeps its full
        // length: "ABCDE" with count 2 and width 2 gives "AB", "CD", "E".
        entries.append(rest.left(lWordLength));
        rest = rest.mid(lWordLength);
    }
    return entries;
}

} // namespace gui
