/*
 * Wraps the platform's process, memory and clock calls in plain ints and strings, and adds text
 * parsing, formatting and command line splitting. Unknown values come back as fallbacks such as 0,
 * "unknown" or -1. RunProcess joins several parts: HostProgramPath settles the program,
 * SplitCommandLine the arguments and NiceIncrement the priority, before one spawn request is run.
 * The date and time texts both build on Now, which reads the engine's clock.
 */
#include "engine/frame/utilities/SystemUtilities.h"

#include "engine/frame/utilities/FileUtilities.h"
#include "platform/paths/Paths.h"
#include "platform/process/ProcessInfo.h"
#include "platform/process/Spawn.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace
{

// Rounds down and caps at the largest int: 3000000 bytes give 2929, and anything from 2 TB up
// gives 2147483647 instead of overflowing.
int ToKilobytes(std::int64_t bytes)
{
    const std::int64_t kilobytes = bytes / 1024;
    return static_cast<int>(std::min<std::int64_t>(kilobytes, 0x7fffffff));
}

// A larger nice value means a lower priority, and 19 is the lowest on Linux. Normal, higher and
// unknown classes add nothing.
int NiceIncrement(int priorityClass)
{
    switch (priorityClass)
    {
    case IDLE_PRIORITY_CLASS:
        return 19;
    case BELOW_NORMAL_PRIORITY_CLASS:
        return 5;
    default:
        return 0;
    }
}

// One moment in local time; milliseconds is the part within the second, 0 to 999.
struct LocalNow
{
    std::tm fields{};
    int milliseconds = 0;
};

// Seconds and milliseconds come from a single clock reading, so they belong together: 5123 ms
// since the epoch gives second 5 and 123 ms.
LocalNow Now()
{
    const auto now = kyv::timing::WallNow();
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch.count() / 1000);
    LocalNow local;
    localtime_r(&seconds, &local.fields);
    local.milliseconds = static_cast<int>(sinceEpoch.count() % 1000);
    return local;
}

// Pads to at least two digits, 7 to "07"; longer numbers are not cut, and 16 bytes hold any int.
std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

int ProcessMemoryKB(int processId)
{
    const auto bytes = kyv::process::WorkingSetBytes(processId);
    return bytes ? ToKilobytes(*bytes) : 0;
}

// Without a reading, the result and both outputs are 0. Total and available are each capped before
// the used amount is taken from them.
int SystemMemoryKB(int* totalKB, int* usedKB)
{
    const auto memory = kyv::process::SystemMemory();
    const int total = memory ? ToKilobytes(memory->totalBytes) : 0;
    const int available = memory ? ToKilobytes(memory->availableBytes) : 0;
    if (totalKB)
        *totalKB = total;
    if (usedKB)
        *usedKB = total - available;
    return available;
}

// Adds to the list without clearing it, so a caller reusing one must empty it first.
void EnumerateProcessIds(std::vector<int>& list)
{
    for (pid_t id : kyv::process::ProcessIds())
        list.push_back(static_cast<int>(id));
}

void ProcessNameById(int processId, std::string& name)
{
    const auto program = kyv::process::ProgramName(processId);
    if (!program)
    {
        name = "unknown";
        return;
    }
    name = *program;
    // tolower is undefined for negative values other than EOF, so the character is taken as
    // unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

void TerminateProcessById(int processId)
{
    kyv::process::Terminate(processId);
}

// One separator or colon anywhere makes the text a path: "tool" stays as it is, while
// "c:\bin\tool" is converted.
std::string HostProgramPath(const std::string& program)
{
    if (program.find_first_of("\\/:") == std::string::npos)
        return program;
    return kyv::paths::ToNative(program).string();
}

int RunProcess(const std::string& program, const std::string& arguments, bool wait, int timeoutMs,
               int priorityClass, bool /*show*/)
{
    kyv::process::SpawnRequest request;
    request.program = HostProgramPath(program);
    request.arguments = SplitCommandLine(arguments);
    request.wait = wait;
    // Every negative limit is brought to the one value -1, meaning no limit.
    request.timeout = std::chrono::milliseconds(timeoutMs < 0 ? -1 : timeoutMs);
    // A timeout ends only the waiting; the program is not stopped.
    request.onTimeout = kyv::process::OnTimeout::LeaveRunning;
    request.niceIncrement = NiceIncrement(priorityClass);
    const kyv::process::RunResult result = kyv::process::RunProgram(request);
    if (!result.started || !wait)
        return -1;
    return result.timedOut ? STILL_ACTIVE : result.exitCode;
}

// Searches the table in order, so a code needs only its own row to get a text. An unlisted one
// such as 7 gives "Unknown error 7.".
std::string SystemErrorText(long code)
{
    struct Text
    {
        long code;
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {0, "The operation completed successfully."},
        {1, "Incorrect function."},
        {2, "The system cannot find the file specified."},
        {3, "The system cannot find the path specified."},
        {4, "The system cannot open the file."},
        {5, "Access is denied."},
        {6, "The handle is invalid."},
        {8, "Not enough memory resources are available to process this command."},
        {14, "Not enough memory resources are available to complete this operation."},
        {21, "The device is not ready."},
        {32, "The process cannot access the file because it is being used by another process."},
        {53, "The network path was not found."},
        {80, "The file exists."},
        {87, "The parameter is incorrect."},
        {112, "There is not enough space on the disk."},
        {121, "The semaphore timeout period has expired."},
        {183, "Cannot create a file when that file already exists."},
        {234, "More data is available."},
        {259, "No more data is available."},
        {995, "The I/O operation has been aborted because of either a thread exit or an "
              "application request."},
        {1009, "The configuration registry database is corrupt."},
        {1013, "The configuration registry key could not be written."},
        {1167, "The device is not connected."},
        {1460, "This operation returned because the timeout period expired."},
        {1630, "Data of this type is not supported."},
        {1722, "The RPC server is unavailable."},
    };
    for (const Text& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    return "Unknown error " + std::to_string(code) + ".";
}

// Reads as a stream does: leading blanks are skipped and text after the number is ignored, so
// "12abc" gives 12. A number too large for int fails the read and gives the fallback.
int ParseIntOrDefault(const std::string& text, int fallback)
{
    if (text.empty())
        return fallback;
    std::istringstream stream(text);
    int value = 0;
    return (stream >> value) ? value : fallback;
}

// Same rules as ParseIntOrDefault, with fractions and exponents read too: "1.5x" gives 1.5.
double ParseDoubleOrDefault(const std::string& text, double fallback)
{
    if (text.empty())
        return fallback;
    std::istringstream stream(text);
    double value = 0.0;
    return (stream >> value) ? value : fallback;
}

std::string IntToString(int value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// 0.1234567 becomes "0.123457" and 1234567 becomes "1.23457e+06", so the text may not read back as
// the same value.
std::string DoubleToString(double value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

void SplitText(const std::string& text, const std::string& delimiters,
               std::vector<std::string>& tokens)
{
    SplitAtDelimiters(text, delimiters, tokens);
}

bool ContainsString(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

std::string CurrentDateText(const std::string& separator)
{
    const LocalNow now = Now();
    // tm_year counts from 1900 and tm_mon from 0: February 2010 is held as 110 and 1.
    return std::to_string(now.fields.tm_year + 1900) + separator +
           TwoDigits(now.fields.tm_mon + 1) + separator + TwoDigits(now.fields.tm_mday);
}

std::string CurrentTimeText(const std::string& separator, bool withMilliseconds)
{
    const LocalNow now = Now();
    std::string text = TwoDigits(now.fields.tm_hour) + separator + TwoDigits(now.fields.tm_min) +
                       separator + TwoDigits(now.fields.tm_sec);
    if (withMilliseconds)
    {
        char milliseconds[8];
        std::snprintf(milliseconds, sizeof milliseconds, ".%03d", now.milliseconds);
        text += milliseconds;
    }
    return text;
}

// One-element lists put the single copy through CopyFileList, which creates the folders.
bool CopyFileTo(const std::string& source, const std::string& destination, bool failIfExists)
{
    return CopyFileList({source}, {destination}, failIfExists, true);
}

// Walks the text once with two flags. inQuotes keeps blanks inside a word; inWord records that a
// word has begun even if its text is still empty, so "" yields an empty quoted word. A quote left
// open runs to the end of the text.
std::vector<CommandWord> SplitCommandWords(const std::string& text)
{
    std::vector<CommandWord> words;
    CommandWord word;
    bool inWord = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\')
        {
            // The whole run of backslashes is counted first, because its meaning depends on
            // whether a quote follows. Three before a quote give one backslash and a literal
            // quote; two give one backslash and a quote that opens or closes; three before a
            // letter stay three.
            std::size_t run = 0;
            while (i + run < text.size() && text[i + run] == '\\')
                ++run;
            const bool beforeQuote = i + run < text.size() && text[i + run] == '"';
            word.text.append(beforeQuote ? run / 2 : run, '\\');
            if (beforeQuote && run % 2)
                word.text += '"';
            else if (beforeQuote)
            {
                inQuotes = !inQuotes;
                word.quoted = true;
            }
            // Stops on the last character used, the quote or the final backslash, as the loop's
            // ++i then steps past it.
            i += beforeQuote ? run : run - 1;
            inWord = true;
            continue;
        }
        if (c == '"')
        {
            inQuotes = !inQuotes;
            word.quoted = true;
            inWord = true;
            continue;
        }
        if ((c == ' ' || c == '\t') && !inQuotes)
        {
            if (inWord)
                words.push_back(word);
            // Also resets quoted, so the mark does not pass to the next word.
            word = CommandWord();
            inWord = false;
            continue;
        }
        word.text += c;
        inWord = true;
    }
    // The last word has no blank after it to end it.
    if (inWord)
        words.push_back(word);
    return words;
}

// Drops the quoted marks; the words are temporary, so their texts can be moved out.
std::vector<std::string> SplitCommandLine(const std::string& text)
{
    std::vector<std::string> texts;
    for (CommandWord& word : SplitCommandWords(text))
        texts.push_back(std::move(word.text));
    return texts;
}
