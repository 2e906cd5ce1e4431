/*
 * Drives one terminal device through a non-blocking descriptor: Open claims it and makes it raw,
 * Configure lays the line settings over its present state, and ReadByte and Write move the data.
 * Both transfers wait for the descriptor in a loop and recompute the time left on each round, so
 * retries do not stretch the caller's limit. fd_ is the mark of an open port, and the other
 * operations test it first. System errors are turned into Windows error numbers, which Fail stores
 * and wraps together with the reason.
 */
#include "platform/serial/SerialPort.h"

#include "platform/time/Clock.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kyv::serial
{

namespace
{

int WindowsCodeFor(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return kErrorFileNotFound;
    // A terminal in exclusive mode answers a second open with EBUSY, so a port in use is reported
    // as access denied, the same code Open gives when the lock is held.
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
        return kErrorAccessDenied;
    case ENOTTY:
        return kErrorInvalidFunction;
    case EINVAL:
        return kErrorInvalidParameter;
    default:
        return kErrorGeneralFailure;
    }
}

// The system's reason for a failure, as the cause of ours.
Error SystemReason(int error)
{
    return Error(error, std::strerror(error));
}

// A reason of this layer's own.
Error Reason(std::string text)
{
    return Error(0, std::move(text));
}

// What is left of a wait that began at `start` with `timeout` (kInfinite
// stays infinite; never below zero).
kernel::Timeout Remaining(timing::SteadyTime start, kernel::Timeout timeout)
{
    // Any negative timeout counts as no limit.
    if (timeout < kernel::Timeout::zero())
        return kernel::kInfinite;
    // With a timeout of 500 and 200 spent, 300 is left; at 500 or more spent the result is zero,
    // which keeps an overrun from turning negative and so into an endless wait.
    const auto spent = std::chrono::duration_cast<kernel::Timeout>(timing::SteadyNow() - start);
    return spent >= timeout ? kernel::Timeout::zero() : timeout - spent;
}

} // namespace

SerialPort::~SerialPort()
{
    Close();
}

// Returns false in every case, so that a caller can record the failure and leave in one statement.
bool SerialPort::Fail(int windowsCode, std::string operation, Error reason, Error& error)
{
    errorCode_ = windowsCode;
    error = Error(windowsCode, std::move(operation), std::move(reason));
    return false;
}

bool SerialPort::Open(const std::string& devicePath, Error& error)
{
    error = Error();
    const std::string operation = "open " + devicePath;
    if (IsOpen())
        return Fail(kErrorAccessDenied, operation, Reason("the port is already open on " + path_),
                    error);
    if (devicePath.empty())
        return Fail(kErrorFileNotFound, "open", Reason("no device path for the port"), error);

    // O_NONBLOCK keeps the open from waiting for a carrier and lets reads and writes return
    // instead of blocking. O_NOCTTY keeps the device from becoming the process's controlling
    // terminal. O_CLOEXEC keeps a program started later from inheriting the descriptor, and with
    // it the lock.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        const int openError = errno;
        return Fail(WindowsCodeFor(openError), operation, SystemReason(openError), error);
    }
    // Closing the descriptor also drops the lock. The exclusive mode is left alone here, because
    // when the lock is refused that mode may belong to the present holder; the failures after
    // TIOCEXCL clear it themselves first.
    const auto refuse = [&](int code, Error reason)
    {
        ::close(fd);
        return Fail(code, operation, std::move(reason), error);
    };
    if (!::isatty(fd))
        return refuse(kErrorInvalidFunction, Reason("not a terminal device"));
    // The lock keeps out every other opener of ours, also one running as
    // root, which the terminal's exclusive mode alone would let through.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(kErrorAccessDenied, Reason("in use by another opener"));
    ::ioctl(fd, TIOCEXCL);

    termios attributes{};
    if (::tcgetattr(fd, &attributes) != 0)
    {
        // Saved at once, since the ioctl below may overwrite errno.
        const int attributeError = errno;
        ::ioctl(fd, TIOCNXCL);
        return refuse(WindowsCodeFor(attributeError), SystemReason(attributeError));
    }
    MakeRawLine(attributes);
    if (::tcsetattr(fd, TCSANOW, &attributes) != 0)
    {
        const int attributeError = errno;
        ::ioctl(fd, TIOCNXCL);
        return refuse(WindowsCodeFor(attributeError), SystemReason(attributeError));
    }
    // The members are set only after every step has passed, so a failed Open leaves the port
    // closed.
    fd_ = fd;
    path_ = devicePath;
    errorCode_ = 0;
    return true;
}

bool SerialPort::Configure(const PortSettings& settings, Error& error, std::string& note)
{
    note.clear();
    error = Error();
    if (!IsOpen())
        return Fail(kErrorInvalidFunction, "configure", Reason("the port is not open"), error);
    const std::string operation = "configure " + path_;
    termios attributes{};
    if (::tcgetattr(fd_, &attributes) != 0)
    {
        const int attributeError = errno;
        return Fail(WindowsCodeFor(attributeError), operation, SystemReason(attributeError), error);
    }
    std::string refused;
    // Works on a local copy, so a refused value never reaches the device. Starting from the
    // device's present attributes keeps the flags that ApplySettings does not set.
    if (!ApplySettings(settings, attributes, refused, note))
        return Fail(kErrorInvalidParameter, operation, Reason(refused), error);
    if (::tcsetattr(fd_, TCSANOW, &attributes) != 0)
    {
        const int attributeError = errno;
        return Fail(WindowsCodeFor(attributeError), operation, SystemReason(attributeError), error);
    }
    // A device may take only part of a change (a pseudo-terminal keeps eight
    // data bits and no parity): say what it kept.
    termios taken{};
    // A failure to read back is not an error, as the device has accepted the call; the note then
    // just lacks this part.
    if (::tcgetattr(fd_, &taken) == 0)
    {
        const std::string kept = DescribeDifferences(attributes, taken);
        if (!kept.empty())
            note += (note.empty() ? "" : "; ") + path_ + " kept " + kept;
    }
    errorCode_ = 0;
    return true;
}

void SerialPort::Close()
{
    if (!IsOpen())
        return;
    // The exclusive mode stays with the terminal, not the descriptor: clear
    // it so that the next opener (this engine reopening the port) gets in.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    // Makes a second Close, such as the destructor's, do nothing. path_ keeps the last device
    // path.
    fd_ = -1;
}

ReadStatus SerialPort::ReadByte(std::uint8_t& byte, kernel::Waitable* stop, kernel::Timeout timeout)
{
    if (!IsOpen())
        return ReadStatus::Failed;
    // Taken once, before the loop, so that all rounds share one time limit.
    const timing::SteadyTime start = timing::SteadyNow();
    kernel::Waitable* const objects[1] = {stop};
    const std::span<kernel::Waitable* const> waitFor(objects, stop ? 1 : 0);
    for (;;)
    {
        const kernel::WaitResult result =
            kernel::WaitAnyOrDescriptor(waitFor, fd_, POLLIN, Remaining(start, timeout));
        if (result.status == kernel::WaitStatus::TimedOut)
            return ReadStatus::TimedOut;
        if (result.status == kernel::WaitStatus::Failed)
            return ReadStatus::Failed;
        // An index below the span's size means the stop object. With a null `stop` the size is 0,
        // so this cannot hold and the descriptor is read.
        if (result.index < waitFor.size())
            return ReadStatus::Stopped;

        const ssize_t count = ::read(fd_, &byte, 1);
        if (count == 1)
            return ReadStatus::Byte;
        // The wake-up brought no byte or a signal broke in: wait again for the time that is left.
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file or an error: the line has gone.
        errorCode_ = count < 0 ? WindowsCodeFor(errno) : kErrorGeneralFailure;
        return ReadStatus::Failed;
    }
}

WriteOutcome SerialPort::Write(std::span<const std::uint8_t> data, kernel::Timeout timeout)
{
    WriteOutcome outcome;
    if (!IsOpen())
    {
        outcome.failed = true;
        return outcome;
    }
    const timing::SteadyTime start = timing::SteadyNow();
    // Writes first and waits only when the line takes nothing, so even a zero timeout gets one
    // try. If 4 of 10 bytes go out, the next round offers the last 6. After a timeout or failure,
    // `written` still tells how many were accepted.
    while (outcome.written < data.size())
    {
        const ssize_t count =
            ::write(fd_, data.data() + outcome.written, data.size() - outcome.written);
        if (count > 0)
        {
            outcome.written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
        {
            errorCode_ = WindowsCodeFor(errno);
            outcome.failed = true;
            break;
        }
        // An infinite wait stays negative here and so never equals zero.
        const kernel::Timeout left = Remaining(start, timeout);
        if (left == kernel::Timeout::zero())
        {
            outcome.timedOut = true;
            break;
        }
        const kernel::WaitResult result = kernel::WaitAnyOrDescriptor({}, fd_, POLLOUT, left);
        if (result.status == kernel::WaitStatus::TimedOut)
        {
            outcome.timedOut = true;
            break;
        }
        if (result.status == kernel::WaitStatus::Failed)
        {
            outcome.failed = true;
            break;
        }
    }
    return outcome;
}

bool SerialPort::Purge(PurgeSide side)
{
    if (!IsOpen())
        return false;
    return ::tcflush(fd_, side == PurgeSide::Transmit ? TCOFLUSH : TCIFLUSH) == 0;
}

bool SerialPort::ClearError()
{
    if (!IsOpen())
        return false;
    // The attributes are not used: the call only tests whether the device still answers.
    termios attributes{};
    if (::tcgetattr(fd_, &attributes) != 0)
        return false;
    ::ioctl(fd_, TIOCCBRK);
    // TCOON restarts output that was suspended with tcflow. The result of clearing the break above
    // does not count towards the return value.
    return ::tcflow(fd_, TCOON) == 0;
}

} // namespace kyv::serial
