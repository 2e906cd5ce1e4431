/*
 * Builds the command lines and judges the replies, without touching the port. The builders add CR
 * LF while LineReader drops it, so IsReady and ResultCode expect lines without an ending.
 */
#include "gui/setup/widthdriver/WidthDriverProtocol.h"

#include <charconv>

namespace gui::widthdriver
{

namespace
{

constexpr std::string_view kEnd = "\r\n";

} // namespace

std::string HelloLine()
{
    return "HELLO" + std::string(kEnd);
}

std::string HomeLine(const HomeRequest& request)
{
    // The order of this list is the order on the wire; a default request gives "HOME 45 0 1 0 0 0
    // 0".
    std::string line = "HOME";
    for (int value : {request.timeoutSeconds, request.offset, request.mode, request.homeWidthIP,
                      request.homeWidthMain, request.homeWidthOP, request.minWidth})
        line += ' ' + std::to_string(value);
    return line + std::string(kEnd);
}

std::string ReleaseLine()
{
    return "RELEASE" + std::string(kEnd);
}

bool IsReady(std::string_view line)
{
    return line == "READY";
}

std::optional<int> ResultCode(std::string_view line)
{
    constexpr std::string_view kPrefix = "RESULT ";
    if (!line.starts_with(kPrefix))
        return std::nullopt;
    const std::string_view digits = line.substr(kPrefix.size());
    int code = -1;
    // from_chars stops at the first character that does not fit, so the end test is what refuses
    // "RESULT 3x". It skips no blanks either, so "RESULT  3" with two spaces fails.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        code < 0 || code > kHighestCode)
        return std::nullopt;
    return code;
}

LineReader::State LineReader::Add(char byte)
{
    // Complete and Spoiled are final: further bytes change nothing until Reset.
    if (state_ != State::Reading)
        return state_;
    if (byte == '\n')
        return state_ = State::Complete;
    if (byte == '\r')
        return state_;
    const auto code = static_cast<unsigned char>(byte);
    // The length is tested before appending, so 64 characters fit and a 65th spoils the line.
    if (code < 0x20 || code > 0x7E || line_.size() >= kMaxLine)
        return state_ = State::Spoiled;
    line_ += byte;
    return state_;
}

void LineReader::Reset()
{
    line_.clear();
    state_ = State::Reading;
}

} // namespace gui::widthdriver
