/*
 * Creates the results objects the engine needs at start-up, passes settings on to the older
 * results functions and answers look-ups about stored records. The Make methods hand the new
 * object to the caller, who has to expect an empty pointer where the report writer or the store
 * could not be made. The setters and link methods mostly forward their values and supply a return
 * code where the function behind them has none to pass on. The look-ups ask for the store on every
 * call, so they also work while there is none.
 */
#include "engine/results/legacy/ResultsStartup.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/backup/FileBackup.h"
#include "engine/results/barcode/SerialBarcode.h"
#include "engine/results/dualfiles/DualFiles.h"
#include "engine/results/events/EventActions.h"
#include "engine/results/gem/GemLink.h"
#include "engine/results/hosts/HostLink.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/reports/BoardLayoutWriter.h"
#include "engine/results/reports/InspectionReportWriter.h"
#include "engine/results/reports/ReportEntries.h"
#include "platform/paths/Paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

// Both limits are themselves accepted values. The default lies between them and stands whenever no
// usable line is found.
constexpr int kDefaultRows = 5000;
constexpr int kFewestRows = 2000;
constexpr int kMostRows = 300000;
// Lines longer than this are not configuration lines.
constexpr std::size_t kLongestLine = 4096;

} // namespace

// A file that cannot be opened simply yields no lines, so the result is 5000. Reading goes on to
// the end, so the last usable line wins: 8000 followed by 9000 gives 9000.
int read_max_cad_rows(const std::string& configFile)
{
    std::ifstream file(kyv::paths::ToNative(configFile));
    int rows = kDefaultRows;
    for (std::string line; std::getline(file, line);)
    {
        if (line.size() > kLongestLine)
            continue;
        std::istringstream words(line);
        std::string keyword;
        long value = 0;
        // The key word only has to begin with "ro", in lower case, so "rows 8000" and "ro 8000"
        // both count. A number too large for a long fails to read, and its line is skipped.
        if (!(words >> keyword) || keyword.rfind("ro", 0) != 0 || !(words >> value))
            continue;
        // A number outside the range is ignored, not pulled to the nearest limit: 1999 leaves the
        // earlier value in place. Checking before the cast keeps the conversion to int exact.
        if (value >= kFewestRows && value <= kMostRows)
            rows = static_cast<int>(value);
    }
    return rows;
}

int read_max_cad_rows()
{
    return read_max_cad_rows(MakeRootedPath("data\\config.txt"));
}

DevicePtr<InspectionReportWriter>
ResultsServicesForFrame::MakeReportWriter(const std::string& configFile, bool log,
                                          const std::string& logFile)
{
    DevicePtr<InspectionReportWriter> writer =
        MakeDevicePtr(new InspectionReportWriter(), DeleteDevice<InspectionReportWriter>);
    // A writer whose set-up fails is not handed out; the caller gets an empty pointer and must
    // test for it.
    if (!writer->Initialise({true, configFile, log, logFile}))
        return {};
    return writer;
}

DevicePtr<BoardLayoutWriter>
ResultsServicesForFrame::TakeBoardLayoutWriter(InspectionReportWriter& writer)
{
    return writer.TakeLayoutWriter();
}

DevicePtr<CFileBackup> ResultsServicesForFrame::MakeBackup(const std::string& configFile, bool log,
                                                           const std::string& logFile)
{
    DevicePtr<CFileBackup> backup = MakeDevicePtr(new CFileBackup(), DeleteDevice<CFileBackup>);
    // The start-up keeps the object whatever the configuration held: a run
    // without one copies nothing.
    backup->LoadConfig(configFile, log, logFile);
    return backup;
}

DevicePtr<ResultsStore> ResultsServicesForFrame::MakeResultsStore()
{
    // The row count is read from the configuration file each time a store is made, so a changed
    // file has no effect on an existing store.
    std::unique_ptr<ResultsStore> store = make_results_store(read_max_cad_rows());
    if (!store)
        return {};
    // release() gives up the first owner as the raw pointer goes to the new one, which brings its
    // own deleter; the store must not have two owners.
    return MakeDevicePtr(store.release(), DeleteDevice<ResultsStore>);
}

std::unique_ptr<CBaseBarcode>
ResultsServicesForFrame::MakeSerialBarcode(const BarcodeReaderSettings& settings)
{
    return std::make_unique<CSerialBarcode>(settings);
}

int ResultsStartupForFrame::SetBarcodeTriggersAwa(bool on)
{
    // The flag is changed inside With, like the other uses of the module's state. The result is
    // always 1, whereas the option-flag setters below return 0.
    older_results_module().With([&](kyv::results::ResultsModuleState& s)
                                { s.barcodes.triggersAwa = on; });
    return 1;
}

std::unique_ptr<CEventProcessor> ResultsServicesForFrame::MakeEventProcessor()
{
    return std::make_unique<CEventActions>();
}

bool ResultsServicesForFrame::LoadEventProcessor(CEventProcessor& processor, CControl* control,
                                                 const std::string& configFile, bool log,
                                                 const std::string& logFile)
{
    // Loading needs a CEventActions, the type MakeEventProcessor creates. Any other processor
    // gives false, and no Load is tried.
    auto* actions = dynamic_cast<CEventActions*>(&processor);
    return actions != nullptr && actions->Load(control, configFile, log, logFile);
}

// The leading :: is needed: without it the name would find this method and call itself without
// end.
void ResultsServicesForFrame::DeleteDualFiles()
{
    ::DeleteDualFiles();
}

int ResultsStartupForFrame::InitResultsBuffers()
{
    return init_results_buffers();
}

int ResultsStartupForFrame::SetMultiBarcodeParameters(int mode, int loadInReverse,
                                                      int countIncrement, int countOffset,
                                                      const char* countMask, int blockSkip)
{
    return set_multi_barcode_parameters(mode, loadInReverse, countIncrement, countOffset, countMask,
                                        blockSkip);
}

int ResultsStartupForFrame::SetResultOptionFlag(int value)
{
    set_result_option_flag(value);
    return 0;
}

int ResultsStartupForFrame::SetBarcodeOptionFlag(int flags)
{
    set_barcode_option_flag(flags);
    return 0;
}

int ResultsStartupForFrame::SetMachineEntryValue(int value)
{
    // The general "machine entry value" ends up as the bad-panel threshold.
    set_bad_panel_threshold(value);
    return 0;
}

int ResultsStartupForFrame::SetRecurringErrorInterval(int boards)
{
    set_recurring_error_period(boards);
    return 0;
}

bool ResultsLookupForFrame::StoreExists()
{
    return TheResultsStore() != nullptr;
}

int ResultsLookupForFrame::StoreCount()
{
    const ResultsStore* store = TheResultsStore();
    // 0 stands both for an empty store and for none; StoreExists tells the two apart.
    return store != nullptr ? store->Committed() : 0;
}

// Tries the record's own name text first, then its location's name. Nothing is returned without a
// store, for an index with no committed record, or when the record has neither a location name nor
// any text field.
std::optional<std::string> ResultsLookupForFrame::StoreName(int index)
{
    const ResultsStore* store = TheResultsStore();
    ResultRecord record;
    if (store == nullptr || !store->CommittedRecord(index, record))
        return std::nullopt;
    // The older road writes the name text; the inspection unit leaves it
    // empty and its records are named by their location.
    const bool named = record.StringCount() > 0 && !record.String(0).empty();
    if (!named)
    {
        std::string location = kyv::results::LocationName(record);
        if (!location.empty())
            return location;
    }
    // Guards the read of text 0. A record that has the field but left it empty, and has no
    // location name, returns an empty string and not nullopt.
    if (record.StringCount() < 1)
        return std::nullopt;
    return record.String(0);
}

int ResultsLookupForFrame::OlderComponentCount()
{
    return get_current_result_row();
}

bool ResultsLookupForFrame::ReportWriterActive()
{
    return IsInspectionReportActive();
}

int ResultsStartupForFrame::InitHostLink()
{
    return init_host_link();
}

int ResultsStartupForFrame::InitGemLink()
{
    return init_gem_link();
}

int ResultsStartupForFrame::CloseGemLink()
{
    close_gem_link();
    return 0;
}

int ResultsStartupForFrame::SendBoardTypeToGem(const char* board)
{
    // A null board name is sent as an empty one, because building a string from a null pointer is
    // undefined.
    return send_board_type_to_gem(board != nullptr ? board : "");
}
