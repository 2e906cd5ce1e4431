/*
 * Switches one terminal to raw mode and makes sure its earlier settings come back. The constructor
 * saves both settings in theSaved, sets theActive and then installs the signal handlers; Release
 * undoes this. The handlers and the exit hook cannot reach the RawMode object, so they work from
 * these globals, and theActive tells them whether there is anything to restore. That is why
 * theSaved must be complete before theActive is set, and why one RawMode at a time can be active.
 */
#include "platform/terminal/RawMode.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace kyv::terminal
{

namespace
{

// What the handlers need; written before the handlers are installed.
struct SavedTerminal
{
    int fd = -1;
    termios previous{};
    termios raw{};
    struct sigaction oldTerm
    {
    };
    struct sigaction oldHup
    {
    };
    struct sigaction oldInt
    {
    };
    struct sigaction oldTstp
    {
    };
    struct sigaction oldCont
    {
    };
};

SavedTerminal theSaved;
std::atomic<bool> theActive{false};
std::atomic<bool> theExitHookSet{false};

void ApplyRaw()
{
    if (theActive.load())
        ::tcsetattr(theSaved.fd, TCSAFLUSH, &theSaved.raw);
}

// Restores, then lets the signal do what it did before (by default: end).
void OnEndingSignal(int signal)
{
    // The code interrupted by the signal may be about to read errno, which the calls below can
    // change.
    const int savedErrno = errno;
    RestoreTerminalMode();
    const struct sigaction* old = signal == SIGTERM  ? &theSaved.oldTerm
                                  : signal == SIGHUP ? &theSaved.oldHup
                                                     : &theSaved.oldInt;
    // An ignored signal does not end the process, so the terminal goes back to raw mode and the
    // program carries on.
    if (old->sa_handler == SIG_IGN)
    {
        ApplyRaw();
        errno = savedErrno;
        return;
    }
    ::sigaction(signal, old, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

// SIGSTOP cannot be caught, so raising it really stops the process, after the shell's settings are
// back. Execution resumes behind the raise when SIGCONT arrives.
void OnStop(int)
{
    const int savedErrno = errno;
    RestoreTerminalMode();
    ::raise(SIGSTOP);
    ApplyRaw(); // continued
    errno = savedErrno;
}

void OnContinue(int)
{
    const int savedErrno = errno;
    ApplyRaw();
    errno = savedErrno;
}

void Install(int signal, void (*handler)(int), struct sigaction* old)
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume by themselves; poll is not among them on Linux, so
    // callers still have to handle EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, old);
}

} // namespace

void RestoreTerminalMode()
{
    if (theActive.load())
        ::tcsetattr(theSaved.fd, TCSAFLUSH, &theSaved.previous);
}

RawMode::RawMode(int fd)
{
    if (!::isatty(fd) || theActive.load())
        return;
    termios previous{};
    if (::tcgetattr(fd, &previous) != 0)
        return;
    // Starts from the current settings so that whatever is not named below, such as speed and
    // character size, is kept.
    termios raw = previous;
    // With ICRNL off the Enter key arrives as a carriage return, not a line feed; with IXON off
    // Ctrl-S and Ctrl-Q arrive as keys.
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;          // Ctrl-C and Ctrl-Z keep their signals
    raw.c_oflag |= OPOST | ONLCR; // printed line ends stay line ends
    // A read blocks until at least one byte is there, with no timer of its own.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    theSaved.fd = fd;
    theSaved.previous = previous;
    theSaved.raw = raw;
    theActive.store(true);
    // The hook is registered once per process, however many RawMode objects follow one another.
    if (!theExitHookSet.exchange(true))
        std::atexit(RestoreTerminalMode);
    Install(SIGTERM, OnEndingSignal, &theSaved.oldTerm);
    Install(SIGHUP, OnEndingSignal, &theSaved.oldHup);
    // SIGINT: a program that handles it itself keeps its handler.
    ::sigaction(SIGINT, nullptr, &theSaved.oldInt);
    if (theSaved.oldInt.sa_handler == SIG_DFL)
        Install(SIGINT, OnEndingSignal, &theSaved.oldInt);
    Install(SIGTSTP, OnStop, &theSaved.oldTstp);
    Install(SIGCONT, OnContinue, &theSaved.oldCont);
    // Set before the switch, because Release does nothing while active_ is false and must take the
    // handlers out again if tcsetattr fails.
    active_ = true;
    if (::tcsetattr(fd, TCSAFLUSH, &raw) != 0)
        Release();
}

RawMode::~RawMode()
{
    Release();
}

void RawMode::Release()
{
    if (!active_)
        return;
    active_ = false;
    // Must come before theActive is cleared, or RestoreTerminalMode would do nothing.
    RestoreTerminalMode();
    theActive.store(false);
    ::sigaction(SIGTERM, &theSaved.oldTerm, nullptr);
    ::sigaction(SIGHUP, &theSaved.oldHup, nullptr);
    // SIGINT was taken over just in this case; any other handler was left in place.
    if (theSaved.oldInt.sa_handler == SIG_DFL)
        ::sigaction(SIGINT, &theSaved.oldInt, nullptr);
    ::sigaction(SIGTSTP, &theSaved.oldTstp, nullptr);
    ::sigaction(SIGCONT, &theSaved.oldCont, nullptr);
}

} // namespace kyv::terminal
