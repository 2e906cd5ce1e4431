/*
 * Opens older-code paths for appending, probing and measuring, cleans paths, reads bounded lines,
 * and keeps a table of append streams open between log calls. File opens here go through
 * open_older_file, which turns the path into a native one first. log_to_file looks its path up in
 * the table under the table's lock and falls back to a one-off append when no entry can be had. An
 * entry stays open until close_log_files, which takes the same lock, empties the whole table.
 */
#include "engine/frame/legacy/OlderFiles.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/FixedText.h"
#include "platform/paths/Paths.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace
{

constexpr std::size_t kOpenLogEntries = 16;
constexpr std::size_t kOpenLogPathRoom = 80;

// An entry is free while stream is null; path counts only while stream is set.
struct OpenLog
{
    char path[kOpenLogPathRoom] = "";
    std::FILE* stream = nullptr;
};

// The table is shared by the request threads that log; its lock keeps a
// line whole and an entry from being opened twice.
struct OpenLogTable
{
    std::mutex mutex;
    std::array<OpenLog, kOpenLogEntries> entries;
};

OpenLogTable& TheOpenLogs()
{
    static OpenLogTable table;
    return table;
}

// The caller must hold the table's lock. The whole table is searched for the path before a free
// entry is taken, so one path text gets one stream. The match is on the text: two spellings of the
// same file take two entries.
int FindOrOpen(OpenLogTable& table, const char* path)
{
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        if (table.entries[i].stream && std::strcmp(table.entries[i].path, path) == 0)
            return static_cast<int>(i);
    // A longer path would be cut when stored, so later lookups would miss it and open the file
    // again.
    if (std::strlen(path) >= kOpenLogPathRoom)
        return -1;
    for (std::size_t i = 0; i < table.entries.size(); ++i)
    {
        OpenLog& entry = table.entries[i];
        if (entry.stream)
            continue;
        entry.stream = open_older_file(path, "a");
        if (!entry.stream)
            return -1;
        // Stored after the open has succeeded, so a failed open leaves the entry free.
        copy_bounded(entry.path, path);
        return static_cast<int>(i);
    }
    return -1;
}

} // namespace

std::FILE* open_older_file(const std::string& path, const char* mode)
{
    if (path.empty())
        return nullptr;
    return std::fopen(kyv::paths::ToNative(path).c_str(), mode);
}

int append_text_to_file(const char* path, const char* text)
{
    return append_texts_to_file(path, text);
}

int append_texts_to_file(const char* path, const char* a, const char* b, const char* c)
{
    std::FILE* file = path ? open_older_file(path, "a") : nullptr;
    if (!file)
        return -1;
    for (const char* text : {a, b, c})
        if (text)
            std::fputs(text, file);
    std::fclose(file);
    return 0;
}

int find_open_log(const char* path)
{
    if (!path || !*path)
        return -1;
    OpenLogTable& table = TheOpenLogs();
    std::lock_guard lock(table.mutex);
    // The index stays right after the lock is released, until close_log_files empties the table.
    return FindOrOpen(table, path);
}

int log_to_file(const char* path, const char* text)
{
    if (!path || !text)
        return -1;
    {
        OpenLogTable& table = TheOpenLogs();
        std::lock_guard lock(table.mutex);
        const int index = FindOrOpen(table, path);
        if (index >= 0)
        {
            std::FILE* stream = table.entries[static_cast<std::size_t>(index)].stream;
            // The flush hands each text to the system at once, though the stream stays open. A
            // failed write gives -1 without trying the fallback, which could put the text into the
            // file twice.
            return std::fputs(text, stream) >= 0 && std::fflush(stream) == 0 ? 0 : -1;
        }
    }
    // Reached with the lock released. An empty path also gets here, and fails here too, since
    // open_older_file refuses it.
    return append_text_to_file(path, text);
}

void close_log_files()
{
    OpenLogTable& table = TheOpenLogs();
    std::lock_guard lock(table.mutex);
    for (OpenLog& entry : table.entries)
    {
        if (entry.stream)
            std::fclose(entry.stream);
        entry = OpenLog{};
    }
}

int file_exists(const char* path)
{
    std::FILE* file = path ? open_older_file(path, "r") : nullptr;
    if (!file)
        return 0;
    // A folder opens for reading here; it never did as a file.
    struct stat status
    {
    };
    // If fstat itself fails, the opened path counts as a file.
    const bool folder = ::fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
    std::fclose(file);
    return folder ? 0 : 1;
}

long long f_stat(const char* path, int verbose)
{
    std::FILE* file = path ? open_older_file(path, "rb") : nullptr;
    if (!file)
    {
        if (verbose)
            ConsolePrintf("\n Cannot open file (%s) to read for f_stat()\n", path ? path : "");
        return -1;
    }
    struct stat status
    {
    };
    const int result = ::fstat(fileno(file), &status);
    std::fclose(file);
    if (result == -1)
    {
        if (verbose)
            ConsolePrintf("\n Error using fstat(), it returned -1\n\n");
        return -1;
    }
    return static_cast<long long>(status.st_size);
}

// Characters are replaced one for one, so the length stays the same: "C:/a?b" becomes "C-\a-b". A
// null path is left alone.
void sanitise_path(char* path)
{
    for (char* c = path; c && *c; ++c)
    {
        if (*c == ':' || *c == '*' || *c == '?')
            *c = '-';
        else if (*c == '/')
            *c = '\\';
    }
}

std::string sanitised_path(const char* path)
{
    std::string text = path ? path : "";
    sanitise_path(text.data());
    return text;
}

bool read_bounded_line(std::FILE* file, char* line, std::size_t room, bool* cut)
{
    if (cut)
        *cut = false;
    // With room for fewer than 2 bytes fgets could store no character and the caller would make no
    // progress.
    if (!file || !line || room < 2 || !std::fgets(line, static_cast<int>(room), file))
        return false;
    const std::size_t length = std::strlen(line);
    // No line end in the buffer means the line filled it. With room 8, "abcdefghij" gives
    // "abcdefg", the loop drops "hij" and cut is true; "abcdefg" fits exactly, the loop meets just
    // the line end, and cut stays false. A lone "\r" before the "\n" does not count as lost text.
    if (length > 0 && line[length - 1] != '\n' && !std::feof(file))
    {
        int c = 0;
        bool skipped = false;
        while ((c = std::fgetc(file)) != EOF && c != '\n')
            skipped = skipped || c != '\r';
        if (cut)
            *cut = skipped;
    }
    line[std::strcspn(line, "\r\n")] = '\0';
    return true;
}
