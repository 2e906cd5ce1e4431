/*
 * Checks and corrects the typed values of paste parameters, with the parameter's exact name or its
 * prefix choosing the rule. Values arrive as variants and are read through their text, mostly by
 * way of Whole16, which yields a 16-bit integer or nothing. The blocking checks only answer yes or
 * no, except that NumericCheck also rewrites a value it passes. The sign checks let unreadable
 * values through, so they need NumericCheck beside them to refuse such text. CorrectValue and
 * RangeCorrection return a replacement value instead of refusing.
 */
#include "gui/deviceeditor/checks/ParameterChecks.h"

#include "gui/runtime/text/Conversions.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace gui
{

namespace
{

// The order is fixed by ParameterBounds::bridgeBoxLimits: RangeCorrection uses a prefix's position
// to find its minimum and maximum there. A prefix that is moved or inserted needs the same change
// in the limits.
const QStringList& BridgeBoxPrefixes()
{
    static const QStringList prefixes = {
        "X Dimension(Yellow)", "Y Dimension(Yellow)", "X Position(Yellow)", "Y Position(Yellow)",
        "X Dimension(Cyan)",   "Y Dimension(Cyan)",   "X Position(Cyan)",   "Y Position(Cyan)"};
    return prefixes;
}

QString BridgeBoxName(const QString& prefix)
{
    return prefix + QStringLiteral(" +/- (um)");
}

// Names that must not be negative.
const QStringList& NonNegativeNames()
{
    static const QStringList names = {
        "Paste Size X (um)",        "Paste Size Y (um)",    "Search Area X (um)",
        "Search Area Y (um)",       "Search Area % X",      "Search Area % Y",
        "Nominal Height (um)",      "Volume Fill (%)",      "Area Fill (%)",
        "Nominal Paste Factor (%)", "Paste Threshold (um)", "Bridge Threshold (um)",
        "Bridge Thickness (um)",    "Upper Area (%)",       "Lower Area (%)",
        "Upper Height (um)",        "Lower Height (um)",    "Upper Volume (%)",
        "Lower Volume (%)",         "Upper X Offset (um)",  "Upper Y Offset (um)"};
    return names;
}

const QStringList& NonPositiveNames()
{
    static const QStringList names = {"Lower X Offset (um)", "Lower Y Offset (um)"};
    return names;
}

bool IsBridgeBox(const QString& name)
{
    for (const QString& prefix : BridgeBoxPrefixes())
        if (name == BridgeBoxName(prefix))
            return true;
    return false;
}

QString TextOf(const QVariant& value)
{
    return value.toString();
}

// The 16-bit conversion of a numeric text; nothing when it is no number or
// beyond the 16-bit range.
std::optional<int> Whole16(const QVariant& value)
{
    const std::optional<double> number = NumberFromText(TextOf(value));
    // The limits are tested after rounding, so 32767.4 is accepted as 32767 while 32767.5 rounds
    // to 32768 and gives nothing. Testing first also keeps numbers beyond 16 bits away from CInt.
    if (!number || std::nearbyint(*number) > 32767 || std::nearbyint(*number) < -32768)
        return std::nullopt;
    return CInt(*number);
}

int Clamp16(int value, int minimum, int maximum)
{
    // The bounds are brought into the 16-bit range first, so the result stays inside it too. The
    // value is then compared by hand because std::clamp requires ordered bounds; if the minimum is
    // above the maximum, a value below the minimum becomes the minimum.
    const int low = std::clamp(minimum, -32768, 32767);
    const int high = std::clamp(maximum, -32768, 32767);
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

} // namespace

bool IsDigit(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > '9')
            if (!(i == 0 && text[i] == u'-'))
                return false;
    return true;
}

bool IsGuardedParameter(const QString& name)
{
    return NonNegativeNames().contains(name) || NonPositiveNames().contains(name) ||
           IsBridgeBox(name);
}

bool MinusAllowed(const QString& name)
{
    return IsBridgeBox(name) || NonPositiveNames().contains(name);
}

KeyVerdict FilterEntryKey(QChar key, const QString& currentValue, const QString& caption,
                          bool minusAllowed, bool anyKeyAllowed)
{
    constexpr char16_t kBackspace = 8;
    const bool entryKey =
        (key >= u'0' && key <= u'9') || key == QChar(kBackspace) || (minusAllowed && key == u'-');
    // This comes before the length test, so a key of another kind is handed back to the list even
    // when the text is full.
    if (!entryKey && !anyKeyAllowed)
        return KeyVerdict::NotAnEntryKey;
    // Five characters are already there when the size is above 4, so a sixth is discarded: "1234"
    // still takes a digit and "12345" does not. Spaces at either end do not count.
    const bool full = currentValue.trimmed().size() > 4;
    if (full && key != QChar(kBackspace) && !caption.toLower().startsWith(QLatin1String("comment")))
        return KeyVerdict::Discard;
    return KeyVerdict::Accept;
}

bool OverflowCheck(const QString& name, const QVariant& value)
{
    if (!IsGuardedParameter(name))
        return true;
    // The range is symmetric here, so -32768 does not pass although Whole16 can hold it.
    const double leading = Val(TextOf(value));
    return leading >= -32767 && leading <= 32767;
}

bool NumericCheck(const QString& name, QVariant& value)
{
    if (!IsGuardedParameter(name))
        return true;
    const QString text = TextOf(value);
    // IsDigit narrows what IsNumeric accepts: "12.5" is refused for its point. The caller's value
    // stays untouched on every failing path.
    if (!IsNumeric(text) || !IsDigit(text))
        return false;
    const std::optional<int> whole = Whole16(value);
    if (!whole)
        return false;
    value = QVariant(*whole);
    return true;
}

bool NonNegativeCheck(const QString& name, const QVariant& value)
{
    if (!NonNegativeNames().contains(name))
        return true;
    const std::optional<int> whole = Whole16(value);
    // A value that is no 16-bit number passes, since only the sign is judged here.
    return !whole || *whole >= 0;
}

bool NonPositiveCheck(const QString& name, const QVariant& value)
{
    if (!NonPositiveNames().contains(name))
        return true;
    const std::optional<int> whole = Whole16(value);
    return !whole || *whole <= 0;
}

std::optional<QString> CrossoverPartner(const QString& name)
{
    static const QStringList quantities = {"Area (%)", "Height (um)", "Volume (%)", "X Offset (um)",
                                           "Y Offset (um)"};
    for (const QString& quantity : quantities)
    {
        if (name == QStringLiteral("Upper ") + quantity)
            return QStringLiteral("Lower ") + quantity;
        if (name == QStringLiteral("Lower ") + quantity)
            return QStringLiteral("Upper ") + quantity;
    }
    return std::nullopt;
}

bool CrossoverCheck(const QString& name, const QVariant& value, const QVariant& partnerValue)
{
    if (!CrossoverPartner(name))
        return true;
    const std::optional<int> own = Whole16(value);
    if (!IsNumeric(TextOf(value)) || !own)
        return false;
    // A partner that cannot be read counts as 0, while an unreadable own value has already failed.
    // Equal limits pass: an upper value of 50 is accepted against a lower one of 50 and refused
    // against 60.
    const int partner = Whole16(partnerValue).value_or(0);
    return name.startsWith(QLatin1String("Upper")) ? *own >= partner : *own <= partner;
}

QVariant CorrectValue(const QString& name, const QVariant& value)
{
    // This name is not among the guarded ones, so it must be handled before the test that returns
    // those unchanged.
    if (name == QLatin1String("Copper Thickness (um)"))
        return Val(TextOf(value)) < 0 ? QVariant(0) : value;
    if (!IsGuardedParameter(name))
        return value;
    // The range is corrected before the digits are checked, so "40000" becomes 32767 and not 0. A
    // value such as "12.5" is in range but fails NumericCheck and becomes 0, while "007" comes
    // back as the integer 7.
    QVariant corrected = value;
    const double leading = Val(TextOf(value));
    if (leading > 32767)
        corrected = QVariant(32767);
    else if (leading < -32767)
        corrected = QVariant(-32767);
    if (!NumericCheck(name, corrected))
        corrected = QVariant(0);
    return corrected;
}

std::optional<QVariant> RangeCorrection(const QString& name, const QVariant& value,
                                        const ParameterBounds& bounds,
                                        const std::optional<QVariant>& pasteSize)
{
    if (name.startsWith(QLatin1String("Search Area %")))
    {
        // Unreadable text counts as 0, so it is raised to the minimum when that is positive; if 0
        // lies within the bounds, nothing is returned and the text stays.
        const int v = Whole16(value).value_or(0);
        const int clamped = Clamp16(v, bounds.minSearchAreaPercent, bounds.maxSearchAreaPercent);
        return clamped == v ? std::nullopt : std::optional<QVariant>(clamped);
    }
    if (name == QLatin1String("Search Area X (um)") || name == QLatin1String("Search Area Y (um)"))
    {
        const std::optional<double> number = NumberFromText(TextOf(value));
        long long h = number ? std::llround(std::nearbyint(*number)) : 0;
        if (pasteSize)
        {
            const std::optional<double> sizeNumber = NumberFromText(TextOf(*pasteSize));
            const long long s =
                sizeNumber ? static_cast<long long>(std::nearbyint(*sizeNumber)) : 0;
            // The limits are percentages of the paste size. With a size of 300 and bounds of 110
            // and 200, they are 330 and 600, so 250 becomes 330 and 700 becomes 600. The
            // comparison uses the unrounded limit and only the result is rounded: 25 at 130
            // percent gives 32.5, stored as 32.
            const double low = static_cast<double>(s * bounds.minSearchAreaPercent) / 100.0;
            const double high = static_cast<double>(s * bounds.maxSearchAreaPercent) / 100.0;
            if (static_cast<double>(h) < low)
                h = static_cast<long long>(std::nearbyint(low));
            else if (static_cast<double>(h) > high)
                h = static_cast<long long>(std::nearbyint(high));
        }
        // This branch returns a text even when no limit applied, so the caller gets the rounded
        // number in any case.
        return QVariant(QString::number(h));
    }
    for (qsizetype box = 0; box < BridgeBoxPrefixes().size(); ++box)
        if (name.startsWith(BridgeBoxPrefixes()[box]))
        {
            const int v = Whole16(value).value_or(0);
            // Each box owns two neighbouring limits, minimum then maximum: "Y Dimension(Cyan)" is
            // at position 5 and uses entries 10 and 11.
            const auto pair = static_cast<std::size_t>(box) * 2;
            const int clamped =
                Clamp16(v, bounds.bridgeBoxLimits[pair], bounds.bridgeBoxLimits[pair + 1]);
            return clamped == v ? std::nullopt : std::optional<QVariant>(clamped);
        }
    return std::nullopt;
}

} // namespace gui
