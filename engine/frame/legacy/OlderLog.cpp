/*
 * Sends each older log line to the general log and then, while a file is open, to that file as
 * well. One static OlderLogFile holds the writer, the file's name and the line count under one
 * mutex, which is recursive because log_open and log_close call log_printf while holding it. A
 * file that grows too big or fails to take a line is closed, and later lines reach just the
 * general log until log_open succeeds again.
 */
#include "engine/frame/legacy/OlderLog.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogFile.h"
#include "engine/frame/log/LogWriter.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace
{

constexpr std::size_t kTextRoom = 768;
constexpr std::size_t kNameRoom = 80;
constexpr std::uint64_t kSizeLimit = 20ULL * 1000000;
constexpr int kLinesBetweenSizeChecks = 1000;

struct OlderLogFile
{
    // One writer at a time, so lines of different threads never interleave.
    std::recursive_mutex mutex;
    LogFileWriter file;
    std::string name;
    // Lines since log_open; it decides when the size is checked.
    int lineCount = 0;
};

OlderLogFile& TheOlderLog()
{
    static OlderLogFile log;
    return log;
}

// A text for the general log alone, as log_printf puts its lines there: the
// log's own troubles, which cannot go into the file they are about.
void ToGeneralLog(const std::string& text)
{
    LogMessage(text.c_str(), "rbzqx", LOG_LEVEL_GENERAL, LOG_NEITHER, nullptr);
}

// -1 (and the file closed) when the open file is too big.
int CheckSizeLocked(OlderLogFile& log)
{
    const std::optional<std::uint64_t> size = log.file.SizeOnDisk();
    if (!size || *size <= kSizeLimit)
        return 0;
    ToGeneralLog("log: error LOG file is too big (" + log.name + " is " + std::to_string(*size) +
                 " bytes)");
    log.file.Close();
    return -1;
}

// Uses a writer and a file of its own, because the log file has just failed to take a line.
void NoteLogFull(const std::string& time)
{
    LogFileWriter full;
    if (full.Open(kyv::paths::ToNative("log.full"), LogFileWriter::Mode::Append))
        full.Write("Log File Full at " + time + " - closing\n");
}

} // namespace

int log_printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string formatted = FormatLogText(kTextRoom, format, arguments);
    va_end(arguments);
    const char* text = formatted.c_str(); // as far as its first NUL, as printed
    ToGeneralLog(text);

    OlderLogFile& log = TheOlderLog();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    if (!log.file.IsOpen())
        return -1;
    std::string time;
    CLog::TimeText(time);
    if (log.lineCount++ % kLinesBetweenSizeChecks == 0 && CheckSizeLocked(log) != 0)
        return -1;
    bool written = log.file.Write(time + " " + text + "\n");
    // Flush stands first so that it runs even after a failed write.
    written = log.file.Flush() && written;
    if (!written)
    {
        // With the file closed, later calls return at the IsOpen test, so one failure leaves one
        // note in log.full, not one per line.
        log.file.Close();
        NoteLogFull(time);
        return -1;
    }
    log.file.Sync();
    return 0;
}

int log_line(const char* text)
{
    // Passed through "%s" so that percent signs in the text are not taken as format fields.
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
        return log.file.IsOpen() ? 1 : 0;
    // Tested before the close below, so a name that is too long leaves the current file open.
    if (std::strlen(name) > kNameRoom)
    {
        ToGeneralLog(std::string("log: error open ") + name + " - " + std::strerror(ENAMETOOLONG));
        return -1;
    }
    log.file.Close();
    log.name = name;
    log.lineCount = 0;
    if (!log.file.Open(kyv::paths::ToNative(name), LogFileWriter::Mode::Append))
    {
        ToGeneralLog(std::string("log: error open ") + name + " - " + std::strerror(errno));
        return -1;
    }
    // This first line triggers the size check, as the count was just set to 0: a file already over
    // the limit is closed again and the open gives -1.
    return log_printf("log started normally") == 0 ? 0 : -1;
}

int log_close()
{
    OlderLogFile& log = TheOlderLog();
    std::unique_lock<std::recursive_mutex> lock(log.mutex);
    if (log.file.IsOpen())
    {
        log_printf("log closed normally");
        log.file.Close();
        return 0;
    }
    // The name is copied under the lock, which is then released so that the two-second pause does
    // not hold up other threads' lines.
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
    if (log.file.IsOpen())
        ConsolePrintf("Logging to %s\n", log.name.c_str());
    else
        ConsolePrintf("Logging off\n");
    return 0;
}

int log_command(int count, char** words)
{
    if (count < 2 || !words || !words[1])
        return log_status();
    // Closing is tried just when a file is open; log_close without one reports a failure and waits
    // two seconds.
    if (log_open(nullptr))
        log_close();
    if (std::strcmp(words[1], "stop") == 0 || std::strcmp(words[1], "off") == 0)
        return 0;
    return log_open(words[1]);
}
