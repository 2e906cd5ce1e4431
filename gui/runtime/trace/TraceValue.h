#pragma once
// One parameter value of a trace call: a number, a flag, a text, a value
// without a text form, or a secret that is never written out.

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace gui
{

// Marks a traced parameter that must never reach the log (a password).
struct Secret
{
    QString value;
};

class TraceValue
{
public:
    TraceValue(int value) : value_(static_cast<long long>(value)) {}
    TraceValue(long value) : value_(static_cast<long long>(value)) {}
    TraceValue(long long value) : value_(value) {}
    TraceValue(std::int16_t value) : value_(static_cast<long long>(value)) {}
    TraceValue(double value) : value_(value) {}
    TraceValue(bool value) : value_(value) {}
    TraceValue(const QString& value) : value_(value) {}
    TraceValue(const char* value) : value_(QString::fromUtf8(value)) {}
    TraceValue(const Secret&) : value_(SecretMark{}) {}

    // A value that has no text form (an object without a default value).
    static TraceValue NoText() { return TraceValue(NoTextMark{}); }

    // The ordinary text form; nothing for a value without one.
    std::optional<QString> Text() const;
    // The value as a number, for a format pattern; nothing for a non-number
    // and for a secret.
    std::optional<double> Number() const;
    bool IsSecret() const { return std::holds_alternative<SecretMark>(value_); }

    // What a secret shows in the log.
    static constexpr const char* kSecretText = "******";

private:
    struct NoTextMark
    {
    };
    struct SecretMark
    {
    };
    explicit TraceValue(NoTextMark mark) : value_(mark) {}

    std::variant<long long, double, bool, QString, NoTextMark, SecretMark> value_;
};

} // namespace gui
