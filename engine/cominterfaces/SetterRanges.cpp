/*
 * Checks a number, given as an integer or as text, against an inclusive range and logs each
 * refusal through one shared line format. The functions only answer true or false; turning a false
 * into an error code and leaving stored values alone is up to the calling setter.
 */
#include "engine/cominterfaces/SetterRanges.h"

#include "engine/frame/log/Log.h"

#include <charconv>

namespace kyv::cominterfaces
{

namespace
{

// A refused text is logged no longer than this.
constexpr std::size_t kLoggedTextRoom = 40;

void LogRefusal(const char* method, const char* parameter, const std::string& value,
                SetterRange range)
{
    LogMessage(method, "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "%s %s refused (outside %lld..%lld)", parameter, value.c_str(),
               static_cast<long long>(range.lowest), static_cast<long long>(range.highest));
}

} // namespace

bool WithinSetterRange(const char* method, const char* parameter, std::int64_t value,
                       SetterRange range)
{
    if (value >= range.lowest && value <= range.highest)
        return true;
    LogRefusal(method, parameter, std::to_string(value), range);
    return false;
}

bool TextWithinSetterRange(const char* method, const char* parameter, const std::string& text,
                           SetterRange range)
{
    // from_chars takes exactly an optional minus and digits.
    std::int64_t value = 0;
    const char* last = text.data() + text.size();
    // "12a" yields 12 but stops before last, "" and "+5" yield an error, and so does a number too
    // big for 64 bits, so all of these are refused.
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error == std::errc() && end == last && value >= range.lowest && value <= range.highest)
        return true;
    // The quotes make an empty text or stray blanks visible in the log.
    LogRefusal(method, parameter, "\"" + text.substr(0, kLoggedTextRoom) + "\"", range);
    return false;
}

} // namespace kyv::cominterfaces
