/*
 * Tests and filters characters by their Unicode category.
 */
#include "gui/runtime/text/TextFilters.h"

namespace gui
{

bool IsBlankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control ||
           c.category() == QChar::Other_Format;
}

// Unlike `IsBlankOrControl`, this leaves format characters such as a zero-width joiner in the
// text.
QString WithoutControlsOr(const QString& text, QStringView removed)
{
    QString kept;
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && !removed.contains(c))
            kept += c;
    return kept;
}

} // namespace gui
