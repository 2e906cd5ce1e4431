/*
 * Formats trace messages and passes them to the engine's general log. `TraceLog` first checks the
 * switch and the engine's options, and only then has `FormatTraceText` fill the placeholders. That
 * in turn asks each `TraceValue` for its text or, where a pattern is given, its number.
 */
#include "gui/runtime/trace/TraceLog.h"

#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/trace/TraceSwitch.h"

namespace gui
{

// A secret yields the fixed mask; its value was already dropped when the `TraceValue` was built.
std::optional<QString> TraceValue::Text() const
{
    if (const auto* number = std::get_if<long long>(&value_))
        return NumberText(*number);
    if (const auto* real = std::get_if<double>(&value_))
        return NumberText(*real);
    if (const auto* flag = std::get_if<bool>(&value_))
        return *flag ? QStringLiteral("True") : QStringLiteral("False");
    if (const auto* text = std::get_if<QString>(&value_))
        return *text;
    if (std::holds_alternative<SecretMark>(value_))
        return QString::fromLatin1(kSecretText);
    return std::nullopt;
}

// A text counts when it reads as a number as a whole. A flag yields nothing, so it prints as
// "True" or "False" even under a pattern.
std::optional<double> TraceValue::Number() const
{
    if (const auto* number = std::get_if<long long>(&value_))
        return static_cast<double>(*number);
    if (const auto* real = std::get_if<double>(&value_))
        return *real;
    if (const auto* text = std::get_if<QString>(&value_))
        return NumberFromText(*text);
    return std::nullopt;
}

namespace General
{

QString GetPlaceholderFormat(const QString& text, int start)
{
    const qsizetype at = start - 1;
    if (at < 0 || at >= text.size() || text.at(at) != u'!')
        return {};
    const qsizetype close = text.indexOf(u'!', at + 1);
    if (close < 0)
        return {};
    const QString pattern = text.mid(at + 1, close - at - 1);
    // A "%" in between means the closing "!" lies beyond the next placeholder, so this is ordinary
    // text and not a pattern.
    if (pattern.contains(u'%'))
        return {};
    return pattern;
}

// Filled text moves to `result` and only `rest` is searched, so a "%" inside a value is never
// taken for a placeholder. Surplus values are ignored; surplus placeholders stay as "%".
QString FormatTraceText(const QString& message, const TraceValues& values)
{
    QString rest = message;
    QString result;
    for (const TraceValue& value : values)
    {
        const qsizetype mark = rest.indexOf(u'%');
        if (mark < 0)
            break;
        // One step passes the "%" and one turns the index 1-based. In "n=%!0.00!" the mark is 2
        // and the pattern search starts at 4.
        const QString pattern = GetPlaceholderFormat(rest, static_cast<int>(mark) + 2);
        result += rest.left(mark);
        if (!pattern.isEmpty())
        {
            const auto text = value.Text();
            const auto number = value.Number();
            if (number)
                result += FormatNumber(*number, pattern).value_or(NumberText(*number));
            else if (text)
                result += *text;
            // Skips the "%", the pattern and its two "!": in that example 2 + 4 + 3 = 9, the end
            // of the message.
            rest = rest.mid(mark + pattern.size() + 3);
        }
        else
        {
            if (const auto text = value.Text())
                result += *text;
            rest = rest.mid(mark + 1);
        }
    }
    return result + rest;
}

void TraceLog(const char* procedureName, int indentIncrement, const QString& message,
              const TraceValues& values)
{
    if (!traceEnabled)
        return;
    try
    {
        const EngineObject* engine = EngineSession::Current();
        IOptions* options = engine ? engine->Interfaces().options : nullptr;
        if (!options)
            return;
        const QString text = FormatTraceText(message, values);
        options->GeneralLog(ToEngineText(QString::fromUtf8(procedureName)), indentIncrement,
                            ToEngineText(text));
    }
    catch (...)
    {
        // The trace never fails towards its caller.
    }
}

} // namespace General

} // namespace gui
