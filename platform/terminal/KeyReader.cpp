/*
 * Turns the bytes of a file descriptor into key codes, and those into edited lines. Fill polls and
 * appends what it reads to pending_, ReadKey decodes one key from the front and erases the bytes
 * it took, and ReadLine asks for keys until a line end. Bytes read ahead stay in pending_, so
 * later reads must go through the same KeyReader. Once set, ended_ stays set, but bytes still
 * pending are decoded before the end is reported.
 */
#include "platform/terminal/KeyReader.h"

#include "platform/terminal/KeyDecoder.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace kyv::terminal
{

namespace
{
constexpr int kCtrlD = 4;
constexpr std::size_t kReadChunk = 256;
constexpr int kWaitCheckMs = 100;
} // namespace

bool KeyReader::Fill(int timeoutMs)
{
    if (ended_)
        return false;
    pollfd entry{fd_, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return false;
    char chunk[kReadChunk];
    ssize_t got = 0;
    do
        got = ::read(fd_, chunk, sizeof chunk);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
    {
        ended_ = true;
        return false;
    }
    pending_.append(chunk, static_cast<std::size_t>(got));
    return true;
}

bool KeyReader::KeyWaiting()
{
    if (pending_.empty())
        Fill(0);
    return !pending_.empty();
}

int KeyReader::ReadKey(int timeoutMs)
{
    for (;;)
    {
        // Waits in 100 ms slices so that the check runs between them. Once bytes are in, the Fill
        // below is skipped.
        if (pending_.empty() && timeoutMs < 0 && keepWaiting_)
        {
            while (!Fill(kWaitCheckMs))
            {
                if (ended_)
                    return kEndOfInput;
                if (!keepWaiting_())
                    return kInterrupted;
            }
        }
        if (pending_.empty() && !Fill(timeoutMs))
            return ended_ ? kEndOfInput : kNoKey;
        // After the end no more bytes can come, so a cut-off sequence is decoded at once instead
        // of being waited for.
        std::optional<DecodedKey> decoded = DecodeKey(pending_, !ended_);
        if (!decoded)
        {
            // An escape sequence may still be on its way.
            if (!Fill(kSequenceWaitMs))
                decoded = DecodeKey(pending_, false);
            else
                continue;
        }
        // Bytes that make no key are dropped here too, and the loop goes on to what follows them.
        pending_.erase(0, decoded->used);
        if (decoded->key)
            return *decoded->key;
    }
}

std::optional<std::string> ReadLine(KeyReader& keys,
                                    const std::function<void(const std::string&)>& echo)
{
    std::string line;
    auto show = [&echo](const std::string& text)
    {
        if (echo)
            echo(text);
    };
    for (;;)
    {
        const int key = keys.ReadKey(-1);
        if (key == KeyReader::kInterrupted)
            return std::nullopt;
        if (key == KeyReader::kEndOfInput)
        {
            // Text without a last line end, such as "abc" at the end of a pipe, still counts as a
            // line; the next call then returns nothing.
            if (line.empty())
                return std::nullopt;
            show("\n");
            return line;
        }
        if (key == keys::kLineFeed || key == keys::kReturn)
        {
            show("\n");
            return line;
        }
        if (key == kCtrlD && line.empty())
            return std::nullopt;
        if (key == keys::kBackspace || key == keys::kDelete)
        {
            if (!line.empty())
            {
                line.pop_back();
                // Steps back, overwrites the character with a space and steps back again.
                show("\b \b");
            }
            continue;
        }
        // Ctrl-D after some text ends up here and, being below 32, is ignored.
        if (key >= 32 && key < 127 && line.size() < kLongestLine)
        {
            line.push_back(static_cast<char>(key));
            show(std::string(1, static_cast<char>(key)));
        }
    }
}

} // namespace kyv::terminal
