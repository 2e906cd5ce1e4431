#pragma once
// Keys and lines read from a file descriptor: a terminal in raw mode, or a
// pipe or file (scripts and tests), whose bytes decode the same way.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kyv::terminal
{

class KeyReader
{
public:
    static constexpr int kNoKey = -2;       // nothing came within the time-out
    static constexpr int kEndOfInput = -1;  // the input has ended (or failed)
    static constexpr int kInterrupted = -3; // the wait check said to stop waiting
    // How long the rest of an escape sequence is waited for.
    static constexpr int kSequenceWaitMs = 30;

    explicit KeyReader(int fd) : fd_(fd) {}

    // Asked about every 100 ms while a read waits without a time-out: false
    // ends the wait with kInterrupted.
    void SetWaitCheck(std::function<bool()> keepWaiting) { keepWaiting_ = std::move(keepWaiting); }

    // A whole key can be read at once (an Escape still waiting for the rest
    // of its sequence counts).
    bool KeyWaiting();
    // The next key within timeoutMs (negative: wait as long as it takes, or
    // until the wait check says no): its code, kNoKey, kEndOfInput or
    // kInterrupted.
    int ReadKey(int timeoutMs);
    bool Ended() const { return ended_; }

private:
    // Reads what is there within timeoutMs: false on time-out or end.
    bool Fill(int timeoutMs);

    int fd_;
    std::function<bool()> keepWaiting_;
    std::string pending_;
    bool ended_ = false;
};

// The longest line kept; later characters are dropped.
constexpr std::size_t kLongestLine = 255;

// Reads one line (without its end) key by key: printable characters are
// kept, backspace and delete take the last one back, a line end finishes it.
// `echo` (may be empty) is given what a terminal should show. Nothing when
// the input ends before a line end with an empty line, or on Ctrl-D with an
// empty line, or when the wait is interrupted; otherwise the line.
std::optional<std::string> ReadLine(KeyReader& keys,
                                    const std::function<void(const std::string&)>& echo);

} // namespace kyv::terminal
