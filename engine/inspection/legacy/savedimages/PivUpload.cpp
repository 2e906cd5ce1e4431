/*
 * Copies the view calibration file over the position-in-view records once the operator agrees,
 * then loads the result. The order protects the old records: they are backed up first, and a
 * failed backup stops the run before they are overwritten. The in-memory records are reloaded only
 * after both copies have succeeded.
 */
#include "engine/inspection/legacy/savedimages/PivUpload.h"

#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/inspection/legacy/piv/PivRecordsFile.h"
#include "engine/inspection/legacy/piv/PivTest.h"
#include "platform/paths/Files.h"
#include "platform/time/Clock.h"

#include <chrono>

namespace
{

constexpr const char* kRecords = "data/pos_in_view.txt";
constexpr const char* kBackup = "data/pos_in_view.bak";

// Reports a failure to both the log and the console, so callers only need to return.
bool Copied(const std::string& from, const std::string& to)
{
    std::error_code error;
    if (kyv::files::CopyFileAtomic(from, to, error))
        return true;
    log_printf("upload_piv_records: could not copy %s to %s: %s", from.c_str(), to.c_str(),
               error.message().c_str());
    ConsolePrintf("\nError: could not copy %s to %s\n", from.c_str(), to.c_str());
    return false;
}

} // namespace

int upload_piv_records()
{
    const std::string calibration = get_view_cal_file_name();
    // The name "xxxx" stands for no calibration file here, and the operator is told how to create
    // one.
    if (calibration == "xxxx")
    {
        ConsolePrintf("\n\nError: PIV records not available for Upload\nUse F5 Command to create "
                      "them\n");
        return 0;
    }
    // The resolved path is used for showing and copying, while the prompts keep the name as
    // configured.
    const std::string source = resolve_inside_installation(calibration, "upload_piv_records");
    if (source.empty())
        return 0;
    ConsoleInput& input = console_input();
    // Showing the file is optional, and the answer has no effect on the upload question that
    // follows.
    if (input.AskYesNo("\nShow " + calibration + " (y/n) : "))
        display_file(source.c_str());
    if (!input.AskYesNo("\nUpload PIV records from " + calibration + " (y/n) : "))
    {
        ConsolePrintf("\nNOT Copying data up\n");
        kyv::timing::CurrentClock().SleepFor(std::chrono::seconds(2));
        return 0;
    }
    ConsolePrintf("\ncopy %s %s\n", kRecords, kBackup);
    std::error_code error;
    // Without existing records there is nothing to back up, so the first upload goes straight on
    // to the copy.
    if (std::filesystem::exists(kRecords, error) && !Copied(kRecords, kBackup))
        return 0;
    ConsolePrintf("\ncopy %s %s\n", calibration.c_str(), kRecords);
    if (!Copied(source, kRecords))
        return 0;
    // Loads from the records file just replaced, not from the calibration file, so memory follows
    // what is now on disk.
    load_piv_records(kRecords);
    ConsolePrintf("\nThe old version (%s) was copied to %s\n", kRecords, kBackup);
    return 1;
}
