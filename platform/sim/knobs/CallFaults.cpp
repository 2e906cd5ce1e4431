/*
 * Reads one injected call failure from its text and writes a pending one back in the same form,
 * with skip and times counted from the calls already made.
 */
#include "platform/sim/knobs/CallFaults.h"

#include "platform/sim/knobs/KnobValues.h"

#include <algorithm>

namespace kyv::sim
{

std::optional<CallFaultRequest> ParseCallFault(std::string_view value)
{
    const auto words = ValueWords(value);
    if (words.size() < 2 || words.size() > 4)
        return std::nullopt;
    const auto code = ParseWhole(words[1], INT_MIN, INT_MAX);
    const auto skip = words.size() > 2 ? ParseWhole(words[2], 0, INT_MAX) : 0LL;
    const auto times = words.size() > 3 ? ParseWhole(words[3], -1, INT_MAX) : 1LL;
    if (!code || *code == 0 || !skip || !times || *times == 0)
        return std::nullopt;
    // The call stays a view into the given text, which must outlive the request.
    return CallFaultRequest{words[0], static_cast<int>(*code), static_cast<int>(*skip),
                            static_cast<int>(*times)};
}

std::optional<std::string> PendingCallFault(std::string_view call, int code, long long first,
                                            long long last, long long done)
{
    if (last <= done)
        return std::nullopt;
    // For calls 5 to 7 with 2 done, skip is 2 and times 3; with 5 done, the first has passed, so
    // skip is 0 and times 2.
    const long long skip = std::max(0LL, first - done - 1);
    const long long times = last == LLONG_MAX ? -1 : last - std::max(first, done + 1) + 1;
    return std::string(call) + " " + std::to_string(code) + " " + std::to_string(skip) + " " +
           std::to_string(times);
}

std::string CallFaultsText(const std::string& joined)
{
    return joined.empty() ? "none" : joined;
}

} // namespace kyv::sim
