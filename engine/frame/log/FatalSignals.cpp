/*
 * Handles fatal signals by writing a short crash log, running the reporter, killing the registered
 * GUI processes and then dying by the same signal. InstallFatalSignalHandlers must run first: it
 * puts paths, origin text and UTC offset into static storage, so that the handler needs no
 * allocation, lock or registry access. The handler composes text in fixed buffers and works out
 * the calendar date by itself. GUI pids arrive through a small table of atomics that normal code
 * updates while a signal may come at any moment.
 */
#include "engine/frame/log/FatalSignals.h"

#include "engine/frame/log/CrashLog.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

constexpr std::size_t kGuiSlots = 16;
// Zero marks a free slot, which is also the value static storage starts with. Atomics let the
// handler read the table without the mutex that guards the registration list.
std::atomic<pid_t> theGuiProcesses[kGuiSlots];

// Everything the handler needs, prepared at installation.
struct Prepared
{
    char folder[1024] = {};   // the native log folder, with its final '/'
    char reporter[1024] = {}; // the native reporter program, empty when none
    char origin[640] = {};    // "Crash log originated in : <source>:<line> \n\n"
    long utcOffset = 0;       // seconds east of UTC at installation
};
// Filled before the handlers are installed and only read from the handler afterwards.
Prepared thePrepared;

alignas(16) char theAlternateStack[64 * 1024];

// A small text builder on a fixed buffer; never allocates.
class Text
{
public:
    // Text beyond 1535 characters is dropped silently; the last byte is kept for the terminator.
    void Add(const char* text)
    {
        while (*text && length_ + 1 < sizeof buffer_)
            buffer_[length_++] = *text++;
        buffer_[length_] = '\0';
    }
    // Digits are collected from the lowest up and then copied out in reverse. Number(7, 10, 2)
    // collects '7', pads with '0' and yields "07"; Number(255, 16) yields "ff".
    void Number(unsigned long long value, unsigned base = 10, int width = 0)
    {
        char digits[32];
        int count = 0;
        // The body runs once even for zero, which therefore prints as "0" and not as nothing.
        do
        {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value && count < 32);
        while (count < width && count < 32)
            digits[count++] = '0';
        while (count > 0 && length_ + 1 < sizeof buffer_)
            buffer_[length_++] = digits[--count];
        buffer_[length_] = '\0';
    }
    const char* c_str() const { return buffer_; }
    std::size_t size() const { return length_; }

private:
    char buffer_[1536] = {};
    std::size_t length_ = 0;
};

// write may take only part of the data or be interrupted, so the loop carries on from where it
// stopped. Another error, or a write of zero bytes, ends it without a report, as the handler has
// nowhere to send one.
void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Date and time of `seconds` since the epoch (civil calendar, proleptic).
void AddDateAndTime(Text& name, long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 second gives day 0
    // and rest -1, which become day -1 and rest 86399, or 23:59:59.
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    // Moves day zero from 1970-01-01 to 0000-03-01. Years that start in March have the leap day at
    // their end, so it does not shift the months before it. The calendar then repeats every 146097
    // days, or 400 years.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // The corrections take out leap days before dividing by 365. For 2000-02-29 days is 730484,
    // era 4 and dayOfEra 146096; the year is (146096 - 100 + 4 - 1) / 365 = 399, the last of its
    // era.
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counts months from March as 0. Continuing the example, dayOfYear 365 gives monthIndex 1827 /
    // 153 = 11, day 365 - 337 + 1 = 29 and month 11 - 9 = 2. January and February belong to the
    // March-based year before, hence the 1 added to the year: 399 + 1600 + 1 = 2000.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    name.Number(static_cast<unsigned long long>(year), 10, 4);
    name.Add("-");
    name.Number(static_cast<unsigned long long>(month), 10, 2);
    name.Add("-");
    name.Number(static_cast<unsigned long long>(day), 10, 2);
    name.Add("_");
    name.Number(static_cast<unsigned long long>(rest / 3600), 10, 2);
    name.Add("-");
    name.Number(static_cast<unsigned long long>(rest / 60 % 60), 10, 2);
    name.Add("-");
    name.Number(static_cast<unsigned long long>(rest % 60), 10, 2);
}

// Creates the crash log under a name no earlier log has; -1 when none can be made.
int CreateCrashLog()
{
    // Adding the stored offset to UTC makes the date arithmetic yield local time without
    // localtime_r, which is not async-signal-safe.
    const long long now = static_cast<long long>(::time(nullptr)) + thePrepared.utcOffset;
    for (unsigned number = 1; number < 1000; ++number)
    {
        Text name;
        name.Add(thePrepared.folder);
        name.Add("InternalError_");
        AddDateAndTime(name, now);
        name.Add("_");
        if (number > 1)
        {
            name.Number(number);
            name.Add("_");
        }
        name.Add(".log");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Returns the new descriptor, or -1 at once for an error that another number would not
        // cure.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void WriteCrashLogForSignal(int signal, const siginfo_t* info)
{
    const int fd = CreateCrashLog();
    if (fd < 0)
        return;
    Text text;
    text.Add(thePrepared.origin);
    text.Add("Fatal signal, caught by the signal handler in kt4\n");
    text.Add("Exception Information :\n\nException :");
    text.Add(SignalName(signal));
    text.Add("\nException Code : ");
    // Written in hexadecimal without a prefix, so signal 11 appears as "b".
    text.Number(static_cast<unsigned>(signal), 16);
    text.Add("\nException Address: ");
    text.Number(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 16);
    text.Add("\n\n");
    WriteAll(fd, text.c_str(), text.size());
    ::close(fd);
}

// As the fatal-error path: for each GUI process still there, the reporter
// runs (waited for), then that GUI ends.
void EndGuiProcesses()
{
    for (auto& slot : theGuiProcesses)
    {
        const pid_t gui = slot.load();
        // Signal 0 delivers nothing and only tests whether the process can be signalled. Zero and
        // negative pids must be skipped first, because kill would take them as process groups.
        if (gui <= 0 || ::kill(gui, 0) != 0)
            continue;
        if (thePrepared.reporter[0] != '\0')
        {
            // If fork fails, child is -1: there is nothing to wait for, and the GUI is killed
            // without a report. A child whose execve fails leaves through _exit, so it does not
            // run the engine's exit handlers.
            const pid_t child = ::fork();
            if (child == 0)
            {
                char* const argv[] = {thePrepared.reporter, nullptr};
                ::execve(thePrepared.reporter, argv, environ);
                ::_exit(127);
            }
            if (child > 0)
            {
                int status = 0;
                // Waits again only when a signal interrupted the wait.
                while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
                {
                }
            }
        }
        ::kill(gui, SIGKILL);
    }
}

// The log is written before the reporter starts, so the reporter can find it. The handler does not
// return to the faulting code.
void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/)
{
    const int savedErrno = errno;
    WriteCrashLogForSignal(signal, info);
    EndGuiProcesses();
    errno = savedErrno;
    // End by the same signal, with its default action.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // The signal is blocked while its own handler runs, so without unblocking it raise would leave
    // it pending and the process would reach _exit. Dying by the signal lets the parent see the
    // true cause; the fallback status for signal 11 would be 139.
    sigset_t unblocked;
    ::sigemptyset(&unblocked);
    ::sigaddset(&unblocked, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// A path that does not fit is left out instead of being cut, since a cut path would name something
// else. An empty reporter makes EndGuiProcesses skip that step.
void CopyInto(char (&target)[1024], const std::string& text)
{
    if (text.size() < sizeof target)
        std::memcpy(target, text.c_str(), text.size() + 1);
}

} // namespace

void InstallFatalSignalHandlers(const char* sourceFile, int line)
{
    const std::filesystem::path folder = kyv::paths::ToNative(MakeRootedPath("log\\"));
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Joining with an empty name adds the final separator, so CreateCrashLog can append the file
    // name directly.
    CopyInto(thePrepared.folder, (folder / "").string());
    // The registry is read here once; a later change of the value does not reach the signal path
    // until installation runs again.
    CopyInto(thePrepared.reporter, kyv::paths::ToNative(CrashReporterProgram()).string());
    std::snprintf(thePrepared.origin, sizeof thePrepared.origin,
                  "Crash log originated in : %s:%d \n\n", sourceFile ? sourceFile : "", line);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    thePrepared.utcOffset = local.tm_gmtoff;

    // A stack overflow leaves no stack to run the handler on: it gets its own.
    stack_t alternate = {};
    alternate.ss_sp = theAlternateStack;
    alternate.ss_size = sizeof theAlternateStack;
    ::sigaltstack(&alternate, nullptr);

    // Installed last, when the data and the stack that the handler uses are in place. SA_RESETHAND
    // restores the default action on entry, so the same signal is not handled a second time.
    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    ::sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

// Registering swaps the first free slot from 0 to the pid, and unregistering swaps the pid back to
// 0. When all 16 slots are taken a further pid is not recorded; an unknown pid removes nothing.
void NoteGuiProcessForFatalSignals(pid_t pid, bool registered)
{
    for (auto& slot : theGuiProcesses)
    {
        // Set anew for each slot, because a failed exchange overwrites expected with the value it
        // found.
        pid_t expected = registered ? 0 : pid;
        if (slot.compare_exchange_strong(expected, registered ? pid : 0))
            return;
    }
}
