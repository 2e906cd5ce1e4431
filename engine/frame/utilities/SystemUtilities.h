#pragma once
// Small process, memory, text and date helpers of the engine.

#include <string>
#include <vector>

// Priority classes of RunProcess. Lowering a program's priority is honoured
// (as a nice value); raising it needs rights the engine does not have, so
// the higher classes run at normal priority.
inline constexpr int IDLE_PRIORITY_CLASS = 0x0040;
inline constexpr int BELOW_NORMAL_PRIORITY_CLASS = 0x4000;
inline constexpr int NORMAL_PRIORITY_CLASS = 0x0020;
inline constexpr int ABOVE_NORMAL_PRIORITY_CLASS = 0x8000;
inline constexpr int HIGH_PRIORITY_CLASS = 0x0080;
inline constexpr int REALTIME_PRIORITY_CLASS = 0x0100;

// The exit code reported for a program still running when the wait ended.
inline constexpr int STILL_ACTIVE = 259;

// Working set of a process (0: the engine itself) in KB; 0 when unknown.
int ProcessMemoryKB(int processId = 0);
// Available physical memory in KB; the total and the used (total minus
// available) into the optional outputs.
int SystemMemoryKB(int* totalKB = nullptr, int* usedKB = nullptr);
// Appends the ids of the running processes.
void EnumerateProcessIds(std::vector<int>& list);
// The lower-case file name of the program a process runs; "unknown" when it
// cannot be looked at.
void ProcessNameById(int processId, std::string& name);
// Ends the process at once; nothing happens when it cannot be ended.
void TerminateProcessById(int processId);

// The program to start: a Windows-style path becomes the Linux path; a bare
// name is looked for in PATH.
std::string HostProgramPath(const std::string& program);

// Starts `program` (a Windows-style path, or a name found in PATH) with the
// argument text `arguments` (split at blanks; double quotes group). No shell
// is involved. -1 when it cannot be started. With `wait`: its exit code, or
// STILL_ACTIVE when `timeoutMs` (-1: no limit) passed first (it then runs
// on); without: -1. `show` has no meaning here (there are no windows).
int RunProcess(const std::string& program, const std::string& arguments, bool wait, int timeoutMs,
               int priorityClass, bool show);

// The message text of a Windows error number as the engine shows it.
std::string SystemErrorText(long code);

// `fallback` for an empty text or one that does not start with a number.
int ParseIntOrDefault(const std::string& text, int fallback);
double ParseDoubleOrDefault(const std::string& text, double fallback);
std::string IntToString(int value);
// Six significant digits, as a stream writes by default.
std::string DoubleToString(double value);
// Appends every non-empty run of characters that are not delimiters.
void SplitText(const std::string& text, const std::string& delimiters,
               std::vector<std::string>& tokens);
bool ContainsString(const std::vector<std::string>& list, const std::string& text);

// "2010/02/02" with "/" (local time of the engine's clock).
std::string CurrentDateText(const std::string& separator);
// "14:05:33" with ":", and "14:05:33.123" with milliseconds.
std::string CurrentTimeText(const std::string& separator, bool withMilliseconds);

// Copies one file, creating the destination's folders; true when copied.
bool CopyFileTo(const std::string& source, const std::string& destination, bool failIfExists);

// One word of a command line; `quoted` when any part of it was in quotes.
struct CommandWord
{
    std::string text;
    bool quoted = false;
};
// Splits a command line at blanks outside double quotes, as programs read
// their command line: 2n backslashes before a quote give n backslashes and
// the quote opens or closes, 2n+1 give n backslashes and a literal quote;
// other backslashes stay as they are.
std::vector<CommandWord> SplitCommandWords(const std::string& text);
// The texts of SplitCommandWords.
std::vector<std::string> SplitCommandLine(const std::string& text);
