#pragma once
// The checks of a paste parameter's typed value, chosen by the parameter's
// name (never by its row's place in the list): the 16-bit range, digits
// only, the sign, the crossing of an upper and a lower limit, and the
// clamping of search areas and bridging-box adjustments to their bounds.
// Parameters of other names pass every check unchanged.

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace gui
{

// An optional minus sign followed by decimal digits only.
bool IsDigit(const QString& text);

// One of the 31 parameters whose values are checked.
bool IsGuardedParameter(const QString& name);
// The minus sign may be typed: the eight bridging-box adjustments and the
// lower X and Y offsets.
bool MinusAllowed(const QString& name);

// The key filter for a key that is a digit, backspace or the minus sign:
// whether it reaches the row. The minus sign only where MinusAllowed (or on
// a row that takes every key); at most five characters, except for
// backspace and on the comment row. NotAnEntryKey: the key is none of
// these and the list jumps by it instead.
enum class KeyVerdict
{
    Accept,
    Discard,
    NotAnEntryKey,
};
KeyVerdict FilterEntryKey(QChar key, const QString& currentValue, const QString& caption,
                          bool minusAllowed, bool anyKeyAllowed);

// The blocking checks of an ended edit; each true when the value passes.
bool OverflowCheck(const QString& name, const QVariant& value);
// Passing, the value is rewritten as a 16-bit integer ("007" gives 7).
bool NumericCheck(const QString& name, QVariant& value);
bool NonNegativeCheck(const QString& name, const QVariant& value);
bool NonPositiveCheck(const QString& name, const QVariant& value);
// The other limit of the same quantity ("Upper Height (um)" and "Lower
// Height (um)"); nothing for any other name.
std::optional<QString> CrossoverPartner(const QString& name);
bool CrossoverCheck(const QString& name, const QVariant& value, const QVariant& partnerValue);

// The corrective pass: out of the 16-bit range clamped, no number 0, a
// negative copper thickness 0.
QVariant CorrectValue(const QString& name, const QVariant& value);

// The bounds the engine gives: search-area percentages and the minimum and
// maximum of each of the eight bridging-box adjustments in turn.
struct ParameterBounds
{
    int minSearchAreaPercent = 0;
    int maxSearchAreaPercent = 0;
    std::array<int, 16> bridgeBoxLimits{};
};

// The range check of a value: search-area percentages and bridging-box
// adjustments clamped to their bounds; a search area in microns to its
// percentages of the paste size (pasteSize: that size's value, nothing when
// the paste size is not where it belongs), half to even, and written as
// text. Nothing when the value is left as it is.
std::optional<QVariant> RangeCorrection(const QString& name, const QVariant& value,
                                        const ParameterBounds& bounds,
                                        const std::optional<QVariant>& pasteSize);

} // namespace gui
