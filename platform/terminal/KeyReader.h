#pragma once
// Keys and lines read from a file descriptor: a terminal in raw mode, or a
// pipe or file (scripts and tests), whose bytes decode the same way.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kyv::terminal
{

class KeyReader
{
public:
    static constexpr int kNoKey = -2;      // nothing came within the time-out
    static constexpr int kEndOfInput = -1; // the input has ended (or failed)
    // How long the rest of an escape sequence is waited for.
    static constexpr int kSequenceWaitMs = 30;

    explicit KeyReader(int fd) : fd_(fd) {}

    // A whole key can be read at once (an Escape still waiting for the rest
    // of its sequence counts).
    bool KeyWaiting();
    // The next key within timeoutMs (negative: wait as long as it takes):
    // its code, kNoKey or kEndOfInput.
    int ReadKey(int timeoutMs);
    bool Ended() const { return ended_; }

private:
    // Reads what is there within timeoutMs: false on time-out or end.
    bool Fill(int timeoutMs);

    int fd_;
    std::string pending_;
    bool ended_ = false;
};

// The longest line kept; later characters are dropped.
constexpr std::size_t kLongestLine = 255;

// Reads one line (without its end) key by key: printable characters are
// kept, backspace and delete take the last one back, a line end finishes it.
// `echo` (may be empty) is given what a terminal should show. Nothing when
// the input ends before a line end with an empty line, or on Ctrl-D with an
// empty line; otherwise the line.
std::optional<std::string> ReadLine(KeyReader& keys,
                                    const std::function<void(const std::string&)>& echo);

} // namespace kyv::terminal
