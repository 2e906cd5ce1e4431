#pragma once
// The conveyor-width driver's line protocol, our own. Each message is one
// line of printable ASCII ended by CR LF:
//
//   to the driver                         reply
//   "HELLO"                               "READY"
//   "HOME <timeout> <offset> <mode> <ip> <main> <op> <min>"
//                                         "RESULT <code>" once homing ended
//   "RELEASE"                             none (the port is closed)
//
// Numbers are decimal integers; <timeout> is in seconds, the widths in
// tenths of a millimetre as the registry holds them. <code> is 0 (homed)
// or 1 to 5, the failures the window explains. Replies come from outside:
// a line over kMaxLine characters, a code outside 0-5 or anything else is a
// failure, never a hang.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gui::widthdriver
{

inline constexpr std::size_t kMaxLine = 64;
inline constexpr int kHighestCode = 5;

struct HomeRequest
{
    int timeoutSeconds = 45;
    int offset = 0;
    int mode = 1;
    int homeWidthIP = 0;
    int homeWidthMain = 0;
    int homeWidthOP = 0;
    int minWidth = 0;
};

std::string HelloLine();
std::string HomeLine(const HomeRequest& request);
std::string ReleaseLine();

// True for exactly "READY".
bool IsReady(std::string_view line);
// The code of "RESULT <code>" with a code 0 to 5; nothing for anything else.
std::optional<int> ResultCode(std::string_view line);

// Collects one reply line from bytes: the bytes before CR LF (a lone LF
// also ends a line, a CR is dropped). A line longer than kMaxLine, or a
// byte outside printable ASCII, spoils the reply.
class LineReader
{
public:
    enum class State
    {
        Reading,
        Complete,
        Spoiled,
    };
    State Add(char byte);
    const std::string& Line() const { return line_; }
    void Reset();

private:
    std::string line_;
    State state_ = State::Reading;
};

} // namespace gui::widthdriver
