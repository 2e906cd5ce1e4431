/*
 * Starts a program through posix_spawnp and, when asked, waits for it while gathering its output.
 * The request is first turned into file actions and spawn attributes; after the start this process
 * gives up its write ends of the pipes, then polls the pipes and the child together until the
 * child ends or the deadline passes. What is left in the pipes is drained before the status is
 * decoded. A child that is not waited for to its end goes to a detached thread that collects it.
 */
#include "platform/process/Spawn.h"

#include "platform/time/Clock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kyv::process
{

namespace
{

// Captured output beyond this is read and dropped, so a chatty program can
// neither block on a full pipe nor fill the memory.
constexpr std::size_t kCaptureLimit = 16 * 1024 * 1024;

// Owns the action list, so the early returns in RunProgram release it too. Copying is barred
// because two owners would destroy the same list.
class FileActions
{
public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Owns both ends of a pipe, with -1 for an end that is not open. Closing an end twice is harmless,
// which lets RunProgram and WaitForChild close early and leave the rest to the destructor.
class Pipe
{
public:
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    bool Open()
    {
        int fds[2];
        // Close-on-exec keeps these descriptors out of programs that other threads start at the
        // same moment. The copy that dup2 makes for the child's stream does not carry the flag, so
        // it survives the exec.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read_ = fds[0];
        write_ = fds[1];
        return true;
    }
    int ReadEnd() const { return read_; }
    int WriteEnd() const { return write_; }
    void CloseRead()
    {
        if (read_ >= 0)
            close(read_);
        read_ = -1;
    }
    void CloseWrite()
    {
        if (write_ >= 0)
            close(write_);
        write_ = -1;
    }

private:
    int read_ = -1;
    int write_ = -1;
};

// Sets up one of the child's streams; false when a file cannot be named.
bool Redirect(FileActions& actions, int childFd, Stream stream, const std::filesystem::path& file,
              Pipe& pipe)
{
    switch (stream)
    {
    case Stream::Inherit:
        return true;
    case Stream::Capture:
        return posix_spawn_file_actions_adddup2(actions.get(), pipe.WriteEnd(), childFd) == 0;
    case Stream::Discard:
        return posix_spawn_file_actions_addopen(actions.get(), childFd, "/dev/null", O_WRONLY, 0) ==
               0;
    case Stream::File:
        return !file.empty() &&
               posix_spawn_file_actions_addopen(actions.get(), childFd, file.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    }
    return false;
}

// An ended child stays a zombie until its parent waits for it. The thread blocks in waitpid for
// that alone and drops the status.
void ReapInBackground(pid_t pid)
{
    std::thread(
        [pid]
        {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
}

// Exit code 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
int DecodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Reads what is left without blocking: a program may have left something
// running in the background that still holds the pipe open.
void Drain(int fd, std::string& into)
{
    // Once the pipe is empty, read now fails with EAGAIN instead of blocking, and that ends the
    // loop below.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    char buffer[8192];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
        {
            if (into.size() < kCaptureLimit)
                into.append(buffer,
                            std::min(static_cast<std::size_t>(n), kCaptureLimit - into.size()));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}

// Collects the captured streams until the child ends or the time runs out.
// True when the child ended (its status in `status`).
bool WaitForChild(pid_t pid, Pipe& output, Pipe& errorOutput, RunResult& result,
                  std::chrono::milliseconds timeout, int& status)
{
    // With no limit the deadline is computed but not consulted. Otherwise it lies on the steady
    // clock, so setting the system time does not move it.
    const bool infinite = timeout < std::chrono::milliseconds::zero();
    const auto deadline =
        std::chrono::steady_clock::now() +
        (infinite ? timing::Nanoseconds::zero() : timing::CurrentClock().RealWaitFor(timeout));
    // A pid descriptor turns readable when the child ends, so one poll can wait for output and for
    // the end alike. A negative value means it could not be had, and the loop falls back to short
    // waits.
    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));

    for (;;)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
        {
            // waitpid fails this way when there is no such child left to collect. The zero status
            // decodes as exit code 0.
            status = 0;
            break;
        }

        int waitMs = 20; // without a pid descriptor the child is looked at this often
        if (!infinite)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= std::chrono::milliseconds::zero())
            {
                if (pidFd >= 0)
                    close(pidFd);
                return false;
            }
            // The remaining time was cut to whole milliseconds, so one is added to avoid waking
            // just before the deadline. The cap keeps the value within an int; a longer wait
            // simply goes round again. Without a pid descriptor, 7 ms left waits 8, and 500 ms
            // left waits 20.
            waitMs = pidFd >= 0 ? static_cast<int>(std::min<long long>(left.count() + 1, 1'000'000))
                                : static_cast<int>(std::min<long long>(left.count() + 1, waitMs));
        }
        else if (pidFd >= 0)
        {
            // No deadline and a descriptor for the child's end: poll may sleep until something
            // happens.
            waitMs = -1;
        }

        pollfd fds[3];
        nfds_t count = 0;
        if (pidFd >= 0)
            fds[count++] = {pidFd, POLLIN, 0};
        if (output.ReadEnd() >= 0)
            fds[count++] = {output.ReadEnd(), POLLIN, 0};
        if (errorOutput.ReadEnd() >= 0)
            fds[count++] = {errorOutput.ReadEnd(), POLLIN, 0};
        // A poll that fails at once would otherwise turn this loop into a busy one.
        if (poll(fds, count, waitMs) < 0 && errno != EINTR)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (nfds_t i = 0; i < count; ++i)
        {
            // A pipe whose writers are all gone may report only POLLHUP, so that must lead to a
            // read as well. Readiness of the pid descriptor needs no action here, as the waitpid
            // at the top of the loop picks up the end.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (fds[i].fd == output.ReadEnd() || fds[i].fd == errorOutput.ReadEnd())
            {
                Pipe& pipe = fds[i].fd == output.ReadEnd() ? output : errorOutput;
                std::string& into = &pipe == &output ? result.output : result.errorOutput;
                char buffer[8192];
                const ssize_t n = read(pipe.ReadEnd(), buffer, sizeof buffer);
                // Bytes past the limit are read but not kept. A read of 0 is the end of the
                // stream; closing the read end takes it out of the next poll, which would
                // otherwise return immediately each time.
                if (n > 0 && into.size() < kCaptureLimit)
                    into.append(buffer,
                                std::min(static_cast<std::size_t>(n), kCaptureLimit - into.size()));
                else if (n == 0)
                    pipe.CloseRead();
            }
        }
    }
    if (pidFd >= 0)
        close(pidFd);
    return true;
}

} // namespace

RunResult RunProgram(const SpawnRequest& request)
{
    RunResult result;
    if (request.program.empty())
    {
        result.startError = ENOENT;
        return result;
    }

    // Without waiting nobody would read the pipes, so Capture is turned into Discard below.
    const bool capture = request.wait;
    Pipe output;
    Pipe errorOutput;
    const Stream outputMode =
        request.output == Stream::Capture && !capture ? Stream::Discard : request.output;
    const Stream errorMode =
        request.errorOutput == Stream::Capture && !capture ? Stream::Discard : request.errorOutput;
    if ((outputMode == Stream::Capture && !output.Open()) ||
        (errorMode == Stream::Capture && !errorOutput.Open()))
    {
        result.startError = errno;
        return result;
    }

    FileActions actions;
    // Standard input is always /dev/null: a program that reads it sees end of file rather than
    // taking input meant for this process.
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!Redirect(actions, STDOUT_FILENO, outputMode, request.outputFile, output) ||
        !Redirect(actions, STDERR_FILENO, errorMode, request.errorFile, errorOutput))
    {
        result.startError = EINVAL;
        return result;
    }
    // File actions run in the order they were added. The redirections come first, so a relative
    // output file is taken from this process's folder, not from workingDirectory. Closing the
    // higher descriptors must come last, since the redirections still copy from the pipe ends.
    if (!request.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(actions.get(), request.workingDirectory.c_str());
    // Nothing of ours but the three standard streams reaches the program.
    posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals are inherited across exec. The child therefore gets an empty
    // mask and default handling, whatever this process has set.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (request.newProcessGroup)
    {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 means a new group whose id is the child's own pid, which the kill of -pid after
        // a time-out relies on.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    sigset_t defaultSignals;
    sigfillset(&defaultSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    posix_spawnattr_setflags(&attributes, flags);

    // The pointers borrow the request's strings, which outlive the call. By convention the first
    // entry is the program itself, and a null ends the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const std::string& argument : request.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, request.program.c_str(), actions.get(), &attributes,
                                argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // While this process held a write end, the pipe would not reach end of file even after the
    // child was gone.
    output.CloseWrite();
    errorOutput.CloseWrite();
    if (rc != 0)
    {
        // posix_spawnp returns the error number itself instead of setting errno.
        result.startError = rc;
        return result;
    }
    result.started = true;
    result.pid = pid;
    // The child inherits this process's nice value, so the sum is based on that: 0 with an
    // increment of 5 gives 5. A refusal is ignored, and the program runs on at its inherited
    // value.
    if (request.niceIncrement != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(pid),
                    getpriority(PRIO_PROCESS, 0) + request.niceIncrement);

    if (!request.wait)
    {
        ReapInBackground(pid);
        return result;
    }

    int status = 0;
    if (WaitForChild(pid, output, errorOutput, result, request.timeout, status))
    {
        // The child can end with output still in the pipe. A read end that is already closed was
        // either not captured or read to its end.
        if (output.ReadEnd() >= 0)
            Drain(output.ReadEnd(), result.output);
        if (errorOutput.ReadEnd() >= 0)
            Drain(errorOutput.ReadEnd(), result.errorOutput);
        result.finished = true;
        result.exitCode = DecodeStatus(status);
        return result;
    }

    result.timedOut = true;
    timing::CurrentClock().WaitTimedOut(request.timeout);
    if (request.onTimeout == OnTimeout::LeaveRunning)
    {
        ReapInBackground(pid);
        return result;
    }
    // The child has not been collected yet, so its pid cannot have been reused for another
    // process.
    kill(request.newProcessGroup ? -pid : pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // finished stays false here, so timedOut is what tells a killed program, usually with code
    // 137, from one that ended in time.
    result.exitCode = DecodeStatus(status);
    return result;
}

std::string DescribeResult(const SpawnRequest& request, const RunResult& result)
{
    if (!result.started)
        return "cannot start " + request.program + ": " + std::strerror(result.startError);
    // Must be tested before finished, which is also false after a time-out; otherwise the text
    // would say only that the program started.
    if (result.timedOut)
        return request.program + " still running after " + std::to_string(request.timeout.count()) +
               " ms" + (request.onTimeout == OnTimeout::Kill ? ", ended" : ", left running");
    if (!result.finished)
        return request.program + " started (pid " + std::to_string(result.pid) + ")";
    return request.program + " ended with exit code " + std::to_string(result.exitCode);
}

} // namespace kyv::process
