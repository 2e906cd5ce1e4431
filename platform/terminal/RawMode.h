#pragma once
// A terminal in raw mode (keys arrive one by one, no echo) for as long as
// the object lives. The previous mode comes back on every way out: when the
// object goes, at a normal process end, on SIGTERM and SIGHUP (restored,
// then the signal's default action), on SIGINT when nobody else handles it,
// and around a stop (SIGTSTP restores it, SIGCONT sets raw mode again).
// Ctrl-C and Ctrl-Z still raise their signals. One raw terminal per process.

namespace kyv::terminal
{

class RawMode
{
public:
    // Puts the terminal `fd` into raw mode; Active() tells whether it worked
    // (false for anything that is not a terminal, or when another RawMode
    // is active).
    explicit RawMode(int fd);
    ~RawMode();
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    bool Active() const { return active_; }

private:
    void Release();

    bool active_ = false;
};

// Puts the saved mode back now (safe in a signal handler); nothing when no
// RawMode is active.
void RestoreTerminalMode();

} // namespace kyv::terminal
