/*
 * Keeps the editor's log beside the loaded database and writes to it when the configuration
 * allows. set_database_log picks the file and has to run on each database change, since
 * database_log appends to whichever file was chosen last.
 */
#include "engine/board/legacy/editor/EditorLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/frame/legacy/config/OlderConfig.h"

#include <ctime>

namespace
{

constexpr const char* kDefaultLog = "log/edit_database.log";

// The editor runs on one console thread at a time; the loader on the
// board-load request's.
std::string logFile = kDefaultLog;
// Only the last database is remembered: loading the same one twice announces it once, but going
// from one to another and back announces the first again.
std::string announcedDatabase;

bool EditorLoggingOn()
{
    // Only the lowest bit counts: 3 switches logging on, 2 does not.
    return (older_config().databaseEditorLog & 1) != 0;
}

std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    return text;
}

} // namespace

void set_database_log(const std::string& databaseName)
{
    // The file is chosen before the repeat check below, so it is set even when nothing is
    // announced.
    logFile = databaseName == default_database_name
                  ? std::string(kDefaultLog)
                  : legacy_text::ReplaceExtension(databaseName, ".log");
    if (databaseName == announcedDatabase)
        return;
    legacy_files::Append(
        kDefaultLog, legacy_text::Format("\nDatabase = %s, Logging Now in file %s at %s\n",
                                         databaseName.c_str(), logFile.c_str(), NowText().c_str()));
    announcedDatabase = databaseName;
}

std::string database_log_file()
{
    return logFile;
}

int database_log(const std::string& text, const char* mode, int record)
{
    if (mode == nullptr)
        return 0;
    const std::string m = mode;
    if (m == "s")
    {
        if (!EditorLoggingOn())
            return 0;
        return log_type_record(logFile.c_str(), 0, text.c_str(), record) > 0 ? 1 : -1;
    }
    if (m == "w")
    {
        int written = 0;
        // With logging off the result is 0, though the text still reaches the general log and the
        // console.
        if (EditorLoggingOn())
            written = legacy_files::Append(logFile, text) ? 1 : -1;
        legacy_output::Log("%s", text.c_str());
        legacy_output::Console("\n  %s", text.c_str());
        return written;
    }
    return 0;
}
