/*
 * Sends engine messages to the general log file, to the in-memory history kept for crash logs, or
 * to both, as the shared settings say. LogMessageV formats the text once, builds a separate line
 * for each target and swallows exceptions so that logging cannot fail its caller. The file takes
 * lines only after OpenGeneralLog has opened it, which set_log_mask does when it replaces the
 * mask. Once the file has passed its maximum size, the mask is set to 0 and file output stops,
 * while the history carries on.
 */
#include "engine/frame/log/Log.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <strings.h>

namespace
{

// Room for the formatted text of one message in the file line and in the
// history line, and for a whole history line.
constexpr std::size_t kFileTextRoom = 1023;
constexpr std::size_t kHistoryTextRoom = 799;
constexpr std::size_t kHistoryLineRoom = 1023;

// These are minimum widths: a longer name is kept whole and shifts the columns after it.
constexpr std::size_t kCategoryWidth = 15;
constexpr std::size_t kFunctionWidth = 50;

// The memory and disk figures change slowly; querying them for every line
// would cost more than the line itself.
constexpr std::chrono::milliseconds kFiguresLifetime{1000};

const char kLogFile[] = "log\\generalLog.log";
const char kBackupFile[] = "log\\generalLog.bak";
const char kFreeSpaceVolume[] = "C:\\zqx";

struct GeneralLogFile
{
    std::mutex mutex; // one writer at a time: no interleaved lines
    LogFileWriter file;
};

// The file object is made on first use, so messages logged during static initialisation find it
// ready.
GeneralLogFile& TheFile()
{
    static GeneralLogFile file;
    return file;
}

struct Figures
{
    int exeMemoryKB = 0;
    int usedMemoryKB = 0;
    int totalMemoryKB = 0;
    double freeSpaceMB = 0;
};

// Measures again only when the last figures are at least a second old: taken at 5.0 s, they still
// serve at 5.9 s and are replaced at 6.0 s. The steady clock keeps this working when the system
// time is changed. The result is copied under the lock, so a caller cannot see half-updated
// figures.
Figures CurrentFigures()
{
    static std::mutex mutex;
    static Figures figures;
    static std::chrono::steady_clock::time_point taken;
    static bool valid = false;

    std::lock_guard<std::mutex> lock(mutex);
    auto now = std::chrono::steady_clock::now();
    if (!valid || now - taken >= kFiguresLifetime)
    {
        figures.exeMemoryKB = ProcessMemoryKB(0);
        SystemMemoryKB(&figures.totalMemoryKB, &figures.usedMemoryKB);
        figures.freeSpaceMB = GetDiskSpaceMB(kFreeSpaceVolume);
        taken = now;
        valid = true;
    }
    return figures;
}

// Counts only the text added here, not what the line held before. "gui" in a width of 15 gets 12
// blanks.
void AppendPadded(std::string& line, const char* text, std::size_t width)
{
    std::size_t start = line.size();
    line += text;
    if (line.size() - start < width)
        line.append(width - (line.size() - start), ' ');
}

// Fields are separated by tabs. A null category or function name drops its field together with the
// tab, while a null text leaves ten blanks in place of the quoted message.
std::string BuildFileLine(const char* functionName, const char* category, int direction,
                          const char* text)
{
    std::string line;
    line.reserve(256);
    line += CurrentDateText("/");
    line += '_';
    line += CurrentTimeText(":", true);
    line += '\t';
    if (category)
    {
        AppendPadded(line, category, kCategoryWidth);
        line += '\t';
    }
    if (functionName)
    {
        // The direction word stands before the padded name, so it widens the field instead of
        // using up part of its 50 characters.
        line += direction > 0 ? "Entering " : direction < 0 ? "Exiting " : "";
        AppendPadded(line, functionName, kFunctionWidth);
        line += '\t';
    }
    if (text)
    {
        line += '"';
        line += text;
        line += '"';
    }
    else
    {
        line.append(10, ' ');
    }
    line += '\t';
    Figures figures = CurrentFigures();
    char numbers[160];
    std::snprintf(
        numbers, sizeof numbers, "ExeMemory=%d\tUsedMemory=%d\tTotalMemory=%d\tFreeSpace=%gMb\t",
        figures.exeMemoryKB, figures.usedMemoryKB, figures.totalMemoryKB, figures.freeSpaceMB);
    line += numbers;
    return line;
}

void WriteToFile(GeneralLogFile& log, const std::string& text)
{
    log.file.Write(text);
    log.file.Flush();
}

// The size is compared before the write, so the last accepted line may carry the file past its
// maximum. The lock covers both the check and the write, which keeps lines from several threads
// whole.
void WriteFileLine(const std::string& line)
{
    GeneralLogSettings& settings = TheGeneralLogSettings();
    GeneralLogFile& log = TheFile();
    std::lock_guard<std::mutex> lock(log.mutex);
    std::uint64_t size = log.file.Size();
    if (!log.file.IsOpen())
    {
        // Lines are lost while the file is not open, but the limit still applies.
        std::optional<std::uint64_t> onDisk =
            kyv::files::FileSize(kyv::paths::ToNative(MakeRootedPath(kLogFile)));
        size = onDisk.value_or(0);
    }
    std::uint64_t maximum = settings.maximumSize.load();
    // With a maximum of 20971520 bytes, a file of exactly that size takes one more line, and one
    // byte more brings the closing notice, where the shift by 20 turns the maximum into "20Mb".
    if (size <= maximum)
    {
        WriteToFile(log, line + "\n");
        return;
    }
    WriteToFile(log, "\nLog has reached maximum size of " + std::to_string(maximum >> 20) +
                         "Mb\nStopping Logging to File\n");
    // With no level bit left, LogMessageV stops choosing the file. The file itself stays open
    // until OpenGeneralLog finds the mask at 0.
    settings.mask = 0;
}

} // namespace

GeneralLogSettings& TheGeneralLogSettings()
{
    static GeneralLogSettings settings;
    return settings;
}

// Compares whole words without regard to case. Null or an unknown word gives 0, which adds no
// level when combined with other bits.
int LogLevelBitFromWord(const char* word)
{
    static const struct
    {
        const char* word;
        int bit;
    } kWords[] = {
        {"initial", LOG_LEVEL_INITIAL}, {"general", LOG_LEVEL_GENERAL}, {"gui", LOG_LEVEL_GUI},
        {"results", LOG_LEVEL_RESULTS}, {"test", LOG_LEVEL_TEST},       {"all", LOG_LEVEL_ALL},
    };
    if (!word)
        return 0;
    for (const auto& entry : kWords)
    {
        if (strcasecmp(word, entry.word) == 0)
            return entry.bit;
    }
    return 0;
}

void LogMessage(const char* functionName, const char* category, int level, int direction,
                const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(functionName, category, level, direction, format, arguments);
    va_end(arguments);
}

void LogMessageV(const char* functionName, const char* category, int level, int direction,
                 const char* format, va_list arguments)
{
    GeneralLogSettings& settings = TheGeneralLogSettings();
    const bool toFile = (settings.mask.load(std::memory_order_relaxed) & level) != 0;
    const bool toHistory = settings.crashLogActive.load(std::memory_order_relaxed);
    // Leaving before any formatting keeps messages that nobody wants cheap.
    if (!toFile && !toHistory)
        return;
    try
    {
        const bool haveText = format && *format;
        // The history takes message text only when crashArguments is set; otherwise it records
        // just the function name and direction.
        const bool historyText = toHistory && haveText && settings.crashArguments.load();
        std::string text;
        // Formatted once for both targets, because a va_list cannot be read a second time after
        // its use. The file's larger limit applies here, and the history cuts its own part later.
        if (haveText && (toFile || historyText))
            text = FormatLogText(kFileTextRoom, format, arguments);
        if (toFile)
        {
            std::string line =
                BuildFileLine(functionName, category, direction, haveText ? text.c_str() : nullptr);
            // The screen copy depends on the file route: a message whose level is masked out is
            // not printed either.
            if (settings.screen.load())
                ConsolePuts(line.c_str());
            WriteFileLine(line);
        }
        if (toHistory)
        {
            std::string line;
            if (functionName)
            {
                // The second blank after "Exiting" brings it to the nine characters of "Entering
                // ", so function names line up in the history.
                line += direction > 0 ? "Entering " : direction < 0 ? "Exiting  " : "";
                line += functionName;
            }
            if (historyText)
            {
                line += "\t\t\t";
                // Takes at most 799 characters and stops at a zero byte inside the text.
                line.append(text, 0, std::min(std::strlen(text.c_str()), kHistoryTextRoom));
            }
            // Still needed after the cut above, since the function name has no limit of its own.
            if (line.size() > kHistoryLineRoom)
                line.resize(kHistoryLineRoom);
            AppendLogHistory(line);
        }
    }
    catch (...)
    {
        // The log never fails its caller.
    }
}

int get_log_mask()
{
    return TheGeneralLogSettings().mask.load();
}

// Replacing the mask also opens or closes the file to match. Adding bits leaves the file as it is,
// so if it is closed, OpenGeneralLog must be called before lines are stored.
void set_log_mask(int bits, bool replace)
{
    GeneralLogSettings& settings = TheGeneralLogSettings();
    if (replace)
    {
        settings.mask = bits;
        OpenGeneralLog();
    }
    else
    {
        settings.mask |= bits;
    }
}

// Brings the file in line with the mask. If it is already in the right state nothing happens, so
// repeated calls do not overwrite the backup with the log now being written. Holding the file's
// mutex keeps WriteFileLine out during the change.
void OpenGeneralLog()
{
    GeneralLogFile& log = TheFile();
    std::lock_guard<std::mutex> lock(log.mutex);
    const bool enabled = TheGeneralLogSettings().mask.load() != 0;
    if (enabled && !log.file.IsOpen())
    {
        // The previous run's log becomes the backup.
        CopyOneFile(MakeRootedPath(kLogFile), MakeRootedPath(kBackupFile), false);
        // The file is opened in append mode, so without this removal the new run would continue
        // the old log.
        RemoveFile(MakeRootedPath(kLogFile));
        log.file.Open(kyv::paths::ToNative(MakeRootedPath(kLogFile)), LogFileWriter::Mode::Append);
    }
    else if (!enabled && log.file.IsOpen())
    {
        log.file.Close();
    }
}

// Closes the file but leaves it on disk, and puts the settings and the history into a known state,
// with a maximum of 20 * 1048576 = 20971520 bytes.
void ResetGeneralLogForTesting()
{
    {
        GeneralLogFile& log = TheFile();
        std::lock_guard<std::mutex> lock(log.mutex);
        log.file.Close();
    }
    GeneralLogSettings& settings = TheGeneralLogSettings();
    settings.mask = 0;
    settings.maximumSize = 20ull << 20;
    settings.screen = false;
    settings.crashLogActive = true;
    settings.crashArguments = false;
    ClearLogHistory();
}

// The flush inside std::endl matters on a LogStream: it makes the next line start with the time.
std::ostream& LogEndl(std::ostream& stream)
{
    return stream << std::endl;
}

const char kLogErrorMark[] = " [Error]   <--------------";

// The mark goes before the line end, so it stays on the line of the message it belongs to.
std::ostream& LogErrorEndl(std::ostream& stream)
{
    return stream << kLogErrorMark << std::endl;
}
