/*
 * Turns bytes written to a named pipe into lines. Open sets up both ends, TakeLines drains what
 * has arrived and keeps an unfinished line in pending_ for the next call, and the destructor
 * unlinks the pipe only if Open made it.
 */
#include "platform/sim/programs/LinePipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kyv::sim
{

bool LinePipe::Open(const std::string& path, std::string& error)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) == 0)
    {
        if (!S_ISFIFO(info.st_mode))
        {
            error = path + " exists and is not a named pipe";
            return false;
        }
    }
    else if (::mkfifo(path.c_str(), 0600) == 0)
        made_ = path;
    else
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The reading end must be opened first: a non-blocking open for writing fails while a pipe has
    // no reader.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ >= 0)
        keptWriter_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0 || keptWriter_ < 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

LinePipe::~LinePipe()
{
    if (keptWriter_ >= 0)
        ::close(keptWriter_);
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!made_.empty())
        ::unlink(made_.c_str());
}

std::vector<std::string> LinePipe::TakeLines(std::size_t maximumLine)
{
    std::vector<std::string> lines;
    if (descriptor_ < 0)
        return lines;
    char buffer[1024];
    // Ends on the would-block error rather than end of file, since keptWriter_ holds the pipe
    // open.
    for (ssize_t got = ::read(descriptor_, buffer, sizeof buffer); got > 0;
         got = ::read(descriptor_, buffer, sizeof buffer))
        pending_.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n'))
    {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    // Concerns only text still without a newline: with a limit of 4096, 5000 such bytes go out as
    // one line, and what follows them starts another.
    if (pending_.size() > maximumLine)
    {
        lines.push_back(pending_);
        pending_.clear();
    }
    return lines;
}

} // namespace kyv::sim
