#pragma once
// The "fail-call" knob of the simulators that inject failures by call: its
// value "<call> <code> [<skip> [<times>]]" (the call's calls number
// skip+1 .. skip+times from now answer `code`; times -1: every call from
// then on; skip 0 and times 1 when left out; a code of 0, which is no
// failure, is refused) and the text of the failures
// still to come, in the same form.

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace kyv::sim
{

struct CallFaultRequest
{
    std::string_view call; // a name or an ordinal, as the simulator names its calls
    int code = 0;
    int skip = 0;
    int times = 1;
};
std::optional<CallFaultRequest> ParseCallFault(std::string_view value);

// A failure of calls number `first` .. `last` (1-based, `last` LLONG_MAX for
// every call from `first` on): "<call> <code> <skip> <times>" relative to
// `done` calls so far, or nothing once it has passed.
std::optional<std::string> PendingCallFault(std::string_view call, int code, long long first,
                                            long long last, long long done);

// The value text of a list of pending failures: joined by ", ", "none" when
// there is none.
std::string CallFaultsText(const std::string& joined);

} // namespace kyv::sim
