/*
 * Turns the GEM server's byte stream into checked frames. LineSplitter cuts the received bytes
 * into lines, and ParseServerFrame undoes the escapes, takes the verb and splits the remainder
 * into words, filling a ServerFrame or giving an error text. EscapeLineText is the reverse step
 * for outgoing text, which keeps line breaks out of a frame. Parsing refuses a bad line as a
 * whole, so callers get no partly filled frame.
 */
#include "platform/sim/gem/GemLineProtocol.h"

#include <charconv>
#include <vector>

namespace kyv::gem
{

std::string EscapeLineText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text)
    {
        // The backslash is doubled as well, or a literal backslash followed by n would come back
        // as a line break.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> UnescapeLineText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has nothing
        // to name and is refused.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i])
        {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::string_view TakeLineWord(std::string_view& rest)
{
    // Without a space the whole remainder is the word and rest becomes empty. Exactly one space is
    // removed, so "a  b" yields "a", an empty word, then "b".
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

namespace
{

std::optional<long> GemDecimal(std::string_view word, long maximum)
{
    long value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that is not a digit, so comparing end with the
    // word's end refuses "12x".
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value < 0 ||
        value > maximum)
        return std::nullopt;
    return value;
}

bool GemNameFits(std::string_view name)
{
    return !name.empty() && name.size() <= kMaximumNameLength;
}

std::optional<ServerFrame> ParseGemCommand(std::string_view rest, ServerFrame frame,
                                           std::string& error)
{
    const std::string_view name = TakeLineWord(rest);
    if (!GemNameFits(name))
    {
        error = "command name missing or too long";
        return std::nullopt;
    }
    frame.request.name = std::string(name);
    while (!rest.empty())
    {
        if (frame.request.parameters.size() == kMaximumCommandParameters)
        {
            error = "more than ten parameters";
            return std::nullopt;
        }
        const std::string_view pair = TakeLineWord(rest);
        // The first equals sign divides the pair, so "A=b=c" is name A with value "b=c". A value
        // may be empty, but it cannot contain a space, since TakeLineWord has already cut there.
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || !GemNameFits(pair.substr(0, equals)) ||
            pair.size() - equals - 1 > kMaximumValueLength)
        {
            error = "malformed parameter";
            return std::nullopt;
        }
        frame.request.parameters.push_back(
            {std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1))});
    }
    return frame;
}

} // namespace

std::optional<ServerFrame> ParseServerFrame(std::string_view line, std::string& error)
{
    if (line.size() > kMaximumServerLine)
    {
        error = "frame too long";
        return std::nullopt;
    }
    const std::optional<std::string> text = UnescapeLineText(line);
    if (!text)
    {
        error = "bad escape";
        return std::nullopt;
    }
    std::string_view rest = *text;
    const std::string_view verb = TakeLineWord(rest);
    ServerFrame frame;
    if (verb == "REPLY")
    {
        const std::optional<long> kind = GemDecimal(TakeLineWord(rest), 65535);
        if (!kind || !rest.empty())
        {
            error = "malformed reply";
            return std::nullopt;
        }
        frame.replyTo = static_cast<int>(*kind);
        return frame;
    }
    if (verb != "COMMAND" && verb != "CONSTANT")
    {
        error = "unknown frame";
        return std::nullopt;
    }
    const std::optional<long> id = GemDecimal(TakeLineWord(rest), 999999999);
    if (!id)
    {
        error = "malformed request id";
        return std::nullopt;
    }
    frame.id = *id;
    if (verb == "COMMAND")
    {
        frame.kind = ServerFrame::Kind::Command;
        return ParseGemCommand(rest, std::move(frame), error);
    }
    frame.kind = ServerFrame::Kind::Constant;
    const std::string_view name = TakeLineWord(rest);
    // What follows the name is the value in full, spaces included: "CONSTANT 7 Speed 10 20" gives
    // id 7, name Speed and value "10 20". An empty value passes.
    if (!GemNameFits(name) || rest.size() > kMaximumValueLength)
    {
        error = "malformed constant";
        return std::nullopt;
    }
    frame.request.name = std::string(name);
    frame.request.parameters.push_back({std::string(name), std::string(rest)});
    return frame;
}

// Bytes may arrive cut at any point: the unfinished tail waits in pending_ for the next call, so
// "AB" and then "C\n" give one line "ABC". The view passed to line is only good during that call,
// as pending_ is cleared right after.
void LineSplitter::Feed(std::string_view bytes,
                        const std::function<void(std::string_view line)>& line,
                        const std::function<void()>& refused)
{
    while (!bytes.empty())
    {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!dropping_)
        {
            // An overlong line is refused once, as soon as it outgrows the limit, and the rest of
            // it is skipped up to its newline, which bounds pending_. With a maximum of 10, 11
            // bytes are still kept: if the last is a CR the line passes, otherwise the check after
            // the newline refuses it.
            if (pending_.size() + piece.size() > maximum_ + 1) // room for a CR
            {
                dropping_ = true;
                pending_.clear();
                refused();
            }
            else
            {
                pending_.append(piece);
            }
        }
        if (end == std::string_view::npos)
            return;
        bytes.remove_prefix(end + 1);
        if (!dropping_)
        {
            if (!pending_.empty() && pending_.back() == '\r')
                pending_.pop_back();
            if (pending_.size() > maximum_)
                refused();
            else
                line(pending_);
        }
        pending_.clear();
        dropping_ = false;
    }
}

// Braces inside quotes do not count, so {"}"} is well formed. A closing brace without an earlier
// opening one fails at once, which refuses "}{" although its counts match. Empty text passes.
bool IsWellFormedSecsText(std::string_view text)
{
    long depth = 0;
    bool quoted = false;
    for (char c : text)
    {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '{')
            ++depth;
        else if (!quoted && c == '}' && --depth < 0)
            return false;
    }
    return depth == 0 && !quoted;
}

} // namespace kyv::gem
