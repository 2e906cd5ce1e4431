#pragma once
// The line protocol between the GEM host library stand-in and the GEM server
// stand-in (sim_gem): one frame per line, its words separated by single
// spaces, the last field free text. Texts travel unchanged except that the
// escape character and line ends are escaped ("\\", "\n", "\r").
//
// Library to server: "SECURITY <host>", "CONNECT <channel> <host>",
// "REGISTER <kind>", "START", "SEND <kind> <timeoutMs> <text>",
// "ACK <id> <text>", "DISCONNECT".
// Server to library: "COMMAND <id> <name>[ <parameter>=<value>]..." (at most
// ten parameters), "CONSTANT <id> <name> <value>", "REPLY <kind>".
// Frames from the server are bounded (kMaximumServerLine, names and values)
// and refused whole when malformed.

#include "platform/vendor/gem/GemHostLibrary.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kyv::gem
{

inline constexpr std::size_t kMaximumServerLine = 4096;
inline constexpr std::size_t kMaximumNameLength = 64;
inline constexpr std::size_t kMaximumValueLength = 256;
// A board report text is up to about 600 kB; the server takes lines of up
// to this many bytes from the library.
inline constexpr std::size_t kMaximumClientLine = 2 * 1024 * 1024;

std::string EscapeLineText(std::string_view text);
// Nothing when the text holds an unknown escape or ends in the escape
// character.
std::optional<std::string> UnescapeLineText(std::string_view text);

// The first word of `rest` (up to a space); `rest` becomes the text after
// that space.
std::string_view TakeLineWord(std::string_view& rest);

// One frame from the server.
struct ServerFrame
{
    enum class Kind
    {
        Command,
        Constant,
        Reply,
    };
    Kind kind = Kind::Reply;
    long id = 0;     // the request's id (commands and constants)
    int replyTo = 0; // the message kind a reply answers
    HostRequest request;
};

// Parses one server line (without its line end); nothing, with `error`, when
// it is malformed or out of bounds.
std::optional<ServerFrame> ParseServerFrame(std::string_view line, std::string& error);

// Splits a byte stream into lines of at most `maximum` bytes (CR before LF
// dropped). An over-long line is refused whole: `refused` is called once for
// it and its bytes up to the next line end are dropped.
class LineSplitter
{
public:
    explicit LineSplitter(std::size_t maximum) : maximum_(maximum) {}
    void Feed(std::string_view bytes, const std::function<void(std::string_view line)>& line,
              const std::function<void()>& refused);

private:
    std::size_t maximum_;
    std::string pending_;
    bool dropping_ = false;
};

// True when braces are balanced outside double quotes and every quote is
// closed: the shape of SECS-II text notation (plain "name value" texts too).
bool IsWellFormedSecsText(std::string_view text);

} // namespace kyv::gem
