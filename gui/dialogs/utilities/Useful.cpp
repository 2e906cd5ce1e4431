/*
 * Finds one field of a text in a single pass by counting the places where a field begins.
 */
#include "gui/dialogs/utilities/Useful.h"

#include "gui/runtime/trace/TraceScope.h"

namespace gui::Useful
{

QString ParseString(const QString& text, int n)
{
    TraceScope trace("Useful::ParseString", Procedure::Function, "Entering with parameters (%, %)",
                     text, n);
    // Counted in wide integers: a text of any length has its fields.
    long long count = 0;
    // Starts true so that a field at position 0 is counted like one that follows a blank.
    bool atSeparator = true;
    const qsizetype length = text.size();
    for (qsizetype k = 0; k < length; ++k)
    {
        const QChar c = text.at(k);
        if (c == u' ' || c == u'\t')
        {
            atSeparator = true;
            continue;
        }
        if (!atSeparator)
            continue;
        // Reached only at the first character of a field. In "ab  cd" with n = 2, count becomes 1
        // at index 0 and 2 at index 4, and the scan for the end stops at 6, giving "cd". An n
        // below 1 never matches.
        ++count;
        atSeparator = false;
        if (count == n)
        {
            qsizetype end = k;
            while (end < length && text.at(end) != u' ' && text.at(end) != u'\t')
                ++end;
            trace.ExitFor();
            return text.mid(k, end - k);
        }
    }
    return {};
}

} // namespace gui::Useful
