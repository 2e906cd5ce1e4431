/*
 * Marks, clears and logs false fails in the results store. log_false_fail flags a committed record
 * and writes the log lines that the false-fail list reads back for a later board. Two functions
 * clear a record by index or by name and save its flags first, while log_clear_false_fail serves
 * the list and tells it whether a failure was removed. Record changes are made inside the store's
 * Edit, and indexes are checked there against the store's current bounds.
 */
#include "engine/results/legacy/verdict/FalseFails.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/OlderInspectionLink.h"

using namespace kyv::results;
namespace col = OlderColumn;

namespace kyv::results
{

// Only positions 1 and 2 are looked at, which fits panel numbers of one or two digits: "1-R5"
// becomes "1:R5" and "12-R5" becomes "12:R5", while "R12-3" stays as it is. The loop stops at the
// first replacement.
std::string PanelSeparatorAsColon(std::string name)
{
    for (std::size_t i : {std::size_t{1}, std::size_t{2}})
        if (i < name.size() && name[i] == '-')
        {
            name[i] = ':';
            break;
        }
    return name;
}

} // namespace kyv::results

void log_false_fail(const std::string& name, const std::string& type, const std::string& comment,
                    int index)
{
    ResultsStore* store = TheResultsStore();
    ResultRecord record;
    // Checking the index before anything is written means that a refused call leaves both logs and
    // the store untouched.
    if (store == nullptr || !store->CommittedRecord(index, record))
    {
        LogMessage("log_false_fail", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "record %d is not a committed result: refused", index);
        return;
    }
    const std::string barcode = get_current_barcode();
    // Appending empty text tests whether the log can be opened. The record is changed only if it
    // can, so no record is marked without a log to hold its line.
    const bool opened = AppendToFile("log/false.log", "");
    if (opened)
    {
        const int oldFlags = IntOf(record, col::Errors);
        // The bit is added to the existing flags, so the record still counts as failed; this
        // function marks it and does not clear it.
        const int newFlags = oldFlags | col::LoggedFalseFail;
        const std::string errorName = older_inspection_link().ErrorName(newFlags, type);
        // A comment under three characters is taken as none, and the name of the original error is
        // logged as the reason.
        const std::string why =
            comment.size() < 3 ? older_inspection_link().ErrorName(oldFlags, type) : comment;
        store->Edit(
            [&](ResultsStore::StoreEdit& edit)
            {
                // The store may have changed since the record was read above, so the index is
                // tested again inside the edit.
                if (index >= edit.Committed())
                    return;
                ResultRecord& r = edit.Record(index);
                SetInt(r, col::Errors, newFlags);
                SetText(r, 2, errorName);
            });
        const std::string date = current_date_time();
        AppendToFile("log/false.log",
                     FormatText("FF %8s %8s %10s %12s %s %s (%s) %d\n", barcode.c_str(),
                                name.c_str(), type.c_str(), get_board_name(), date.c_str(),
                                barcode.c_str(), why.c_str(), oldFlags));
    }
    else
    {
        // The counter is compared before it grows, so the first three failures print the message
        // and later ones stay silent.
        const bool tell = older_results_module().With(
            [](ResultsModuleState& s) { return s.falseFails.falseLogFailures++ < 3; });
        if (tell)
            ConsolePrintf("\n\n Error opening file (log/false.log) for appending ! \n");
    }
    // Written whether or not the first log could be opened. FillRing later splits this line into
    // words and takes the second as the barcode and the third as the name.
    if ((older_config().falseFailLevel & 2) != 0)
        AppendToFile("log/falsefail.log",
                     FormatText("f %8s %8s %10s %s\n", barcode.c_str(), name.c_str(),
                                get_board_name(), current_date_time()));
}

void clear_result_error_as_false(int index)
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return;
    store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            if (index < 0 || index >= edit.Committed())
                return;
            ResultRecord& r = edit.Record(index);
            // A record already cleared is left alone. Without this test a second call would copy 0
            // over the flags kept in SavedErrors.
            if (IntOf(r, col::Errors) < 1)
                return;
            // The flags must be saved before the next line zeroes them.
            SetInt(r, col::SavedErrors, IntOf(r, col::Errors));
            SetInt(r, col::Errors, 0);
            SetText(r, 2, "  False");
        });
}

// Returns the index of the first record from combinedStart on whose text in column 0 equals the
// name, even if it had no error to clear. -1 means no match or no store.
int clear_false_fail_by_name(const std::string& name)
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return -1;
    const int start = older_results_module().With([](ResultsModuleState& s)
                                                  { return s.locations.combinedStart; });
    // The combined results are written after the committed ones.
    return store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            // Runs up to Written, not Committed, because the combined results lie beyond the
            // committed ones. A negative start is raised to 0.
            for (int i = std::max(start, 0); i < edit.Written(); ++i)
            {
                ResultRecord& r = edit.Record(i);
                if (TextOf(r, 0) != name)
                    continue;
                if (IntOf(r, col::Errors) >= 1)
                {
                    SetInt(r, col::SavedErrors, IntOf(r, col::Errors));
                    SetInt(r, col::Errors, 0);
                    SetText(r, 2, "  False");
                }
                return i;
            }
            return -1;
        });
}

int log_clear_false_fail(const std::string& name, const std::string& barcode)
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return 0;
    // An underscore in the name selects comparison with the location name; other names are
    // compared with the text in column 0.
    const bool byLocation = name.find('_') != std::string::npos;
    std::string message;
    const int cleared = store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            for (int i = 0; i < edit.Committed(); ++i)
            {
                ResultRecord& r = edit.Record(i);
                const std::string own = byLocation ? LocationName(r) : TextOf(r, 0);
                // The listed names already carry the colon, so the record's own name is converted
                // before comparing: "1-r5" in the store then meets "1:r5" from the list.
                if (PanelSeparatorAsColon(own) != name)
                    continue;
                const int flags = IntOf(r, col::Errors);
                message = FormatText("clearfalsefail: %-10s found, error %4d BC %s", name.c_str(),
                                     flags, barcode.c_str());
                // The first match settles the call. Flags that are already 0 give 0, which keeps
                // the caller's failure count right.
                if (flags == 0)
                    return 0;
                SetInt(r, col::Errors, 0);
                return 1;
            }
            return 0;
        });
    // The message was built inside the edit while the old flags were still there; the file is
    // written after the edit has ended, and only for a real clearing.
    if (cleared == 1)
        AppendToFile("log/clearfalsefail.log",
                     FormatText("%s %s\n", current_date_time(), message.c_str()));
    return cleared;
}
