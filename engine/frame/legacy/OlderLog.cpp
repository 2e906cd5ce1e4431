#include "engine/frame/legacy/OlderLog.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogFile.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace
{

constexpr std::size_t kTextRoom = 768;
constexpr std::size_t kNameRoom = 80;
constexpr long long kSizeLimit = 20LL * 1000000;
constexpr int kLinesBetweenSizeChecks = 1000;

struct OlderLogFile
{
    // One writer at a time, so lines of different threads never interleave.
    std::recursive_mutex mutex;
    std::FILE* file = nullptr;
    std::string name;
    int lineCount = 0;
};

OlderLogFile& TheOlderLog()
{
    static OlderLogFile log;
    return log;
}

// -1 (and the file closed) when the open file is too big.
int CheckSizeLocked(OlderLogFile& log)
{
    if (!log.file)
        return 0;
    struct stat info
    {
    };
    if (::fstat(fileno(log.file), &info) != 0 || info.st_size <= kSizeLimit)
        return 0;
    std::fprintf(stderr, "log: error LOG file is too big (%s is %lld bytes)\n", log.name.c_str(),
                 static_cast<long long>(info.st_size));
    std::fclose(log.file);
    log.file = nullptr;
    return -1;
}

void NoteLogFull(const std::string& time)
{
    std::FILE* full = std::fopen(kyv::paths::ToNative("log.full").c_str(), "ae");
    if (full)
    {
        std::fprintf(full, "Log File Full at %s - closing\n", time.c_str());
        std::fclose(full);
    }
}

} // namespace

int log_printf(const char* format, ...)
{
    char text[kTextRoom + 1] = "";
    if (format)
    {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
    }
    LogMessage(text, "rbzqx", LOG_LEVEL_GENERAL, LOG_NEITHER, nullptr);

    OlderLogFile& log = TheOlderLog();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    if (!log.file)
        return -1;
    std::string time;
    CLog::TimeText(time);
    if (log.lineCount++ % kLinesBetweenSizeChecks == 0 && CheckSizeLocked(log) != 0)
        return -1;
    bool written = std::fprintf(log.file, "%s %s\n", time.c_str(), text) >= 0;
    written = std::fflush(log.file) == 0 && written;
    if (!written)
    {
        std::fclose(log.file);
        log.file = nullptr;
        NoteLogFull(time);
        return -1;
    }
    ::fsync(fileno(log.file));
    return 0;
}

int log_line(const char* text)
{
    return log_printf("%s", text ? text : "");
}

int log_check_size()
{
    OlderLogFile& log = TheOlderLog();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    return CheckSizeLocked(log);
}

int log_open(const char* name)
{
    OlderLogFile& log = TheOlderLog();
    std::unique_lock<std::recursive_mutex> lock(log.mutex);
    if (!name)
        return log.file ? 1 : 0;
    if (std::strlen(name) > kNameRoom)
    {
        std::fprintf(stderr, "log: error open %s - %s\n", name, std::strerror(ENAMETOOLONG));
        return -1;
    }
    if (log.file)
    {
        std::fclose(log.file);
        log.file = nullptr;
    }
    log.name = name;
    log.lineCount = 0;
    log.file = std::fopen(kyv::paths::ToNative(name).c_str(), "ae");
    if (!log.file)
    {
        std::fprintf(stderr, "log: error open %s - %s\n", name, std::strerror(errno));
        return -1;
    }
    return log_printf("log started normally") == 0 ? 0 : -1;
}

int log_close()
{
    OlderLogFile& log = TheOlderLog();
    std::unique_lock<std::recursive_mutex> lock(log.mutex);
    if (log.file)
    {
        log_printf("log closed normally");
        std::fclose(log.file);
        log.file = nullptr;
        return 0;
    }
    std::string name = log.name;
    lock.unlock();
    log_printf("log close FAILURE: Logfp= 0 - check the \\tmp directory");
    ConsolePrintf("\nERROR:  Could not Close %s - check \\tmp directory\n", name.c_str());
    kyv::timing::SleepFor(std::chrono::seconds(2));
    return 0;
}

int log_status()
{
    OlderLogFile& log = TheOlderLog();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    if (log.file)
        ConsolePrintf("Logging to %s\n", log.name.c_str());
    else
        ConsolePrintf("Logging off\n");
    return 0;
}

int log_command(int count, char** words)
{
    if (count < 2 || !words || !words[1])
        return log_status();
    if (log_open(nullptr))
        log_close();
    if (std::strcmp(words[1], "stop") == 0 || std::strcmp(words[1], "off") == 0)
        return 0;
    return log_open(words[1]);
}
