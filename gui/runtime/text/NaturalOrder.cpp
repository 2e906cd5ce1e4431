#include "NaturalOrder.h"

namespace gui
{
namespace
{

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of the run starting at `at`, without its leading zeros; `at`
// moves past the run.
QStringView DigitRun(QStringView text, qsizetype& at)
{
    while (at < text.size() && text[at] == u'0')
        ++at;
    const qsizetype start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return text.mid(start, at - start);
}

} // namespace

int CompareNatural(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size())
    {
        if (IsDigit(a[i]) && IsDigit(b[j]))
        {
            // Runs of any length compare by their digits: a longer run
            // (without leading zeros) is the larger number.
            const QStringView x = DigitRun(a, i);
            const QStringView y = DigitRun(b, j);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int digits = x.compare(y); digits != 0)
                return digits;
            continue;
        }
        const int letter = a.mid(i, 1).compare(b.mid(j, 1), Qt::CaseInsensitive);
        if (letter != 0)
            return letter;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace gui
