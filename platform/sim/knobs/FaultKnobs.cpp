/*
 * Splits settings text and words the refusals for the knob table. SplitKnobSettings cuts a list at
 * ';' and SplitKnobSetting cuts one entry at '='. Both return views into the caller's text, which
 * must outlive them.
 */
#include "platform/sim/knobs/FaultKnobs.h"

#include <algorithm>

namespace kyv::sim
{

namespace
{

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string RefusedValueText(std::string_view name, std::string_view value,
                             std::string_view meaning)
{
    return "'" + std::string(value) + "' is not a value of " + std::string(name) + ": " +
           std::string(meaning);
}

std::string UnknownKnobText(std::string_view name)
{
    return "unknown fault knob '" + std::string(name) + "'";
}

std::optional<KnobSetting> SplitKnobSetting(std::string_view text)
{
    // The first '=' divides, so "a=b=c" has the value "b=c"; an empty value passes, an empty name
    // does not.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = Trimmed(text.substr(0, equals));
    if (name.empty())
        return std::nullopt;
    return KnobSetting{name, Trimmed(text.substr(equals + 1))};
}

std::vector<std::string_view> SplitKnobSettings(std::string_view list)
{
    std::vector<std::string_view> settings;
    std::size_t at = 0;
    while (at <= list.size())
    {
        // With no ';' left, find gives npos and min takes the list's end; at then becomes size +
        // 1, which ends the loop.
        const auto end = std::min(list.find(';', at), list.size());
        if (const std::string_view setting = Trimmed(list.substr(at, end - at)); !setting.empty())
            settings.push_back(setting);
        at = end + 1;
    }
    return settings;
}

} // namespace kyv::sim
