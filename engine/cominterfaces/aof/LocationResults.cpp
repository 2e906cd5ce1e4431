// The board counts and location results of the action-on-failure object,
// the walk over the failed locations and the inspection of the current one.

#include "engine/cominterfaces/aof/CIActionOnFailure.h"

#include "engine/cominterfaces/aof/CurrentDevice.h"
#include "engine/cominterfaces/aof/LocationResultValues.h"
#include "engine/cominterfaces/links/OperatorEditsLink.h"
#include "engine/frame/legacy/ComponentLookups.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/locations/ErrorNavigation.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"

#include <algorithm>

using namespace kyv::results;

namespace
{

// Slot 0 is the board count, 1 the pass count and 13 the failures for the summary, which leaves
// slots 2 to 12, eleven in all, for the defect counters.
constexpr std::size_t kBoardCountEntries = 14;
// Three more than kLocationResultValues, so the copy at the end of FillCurrentResults fits.
constexpr std::size_t kLocationResultEntries = 19;

// Clearing the name makes FillCurrentResults fall back to the current device, so a text the caller
// passed in does not decide which location is described.
void DescribeCurrent(std::string* name, std::string* type, std::string* partNumber,
                     std::string* feeder, std::vector<std::int32_t>* results)
{
    name->clear();
    CIActionOnFailure::FillCurrentResults(*name, *type, *partNumber, *feeder, *results);
}

} // namespace

void CIActionOnFailure::FillInspectionResults(std::vector<std::int32_t>& results)
{
    results.assign(kBoardCountEntries, 0);
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            results[0] = s.counters.boardCount;
            results[1] = s.verdict.passCount;
            for (std::size_t k = 0; k < s.counters.defectCounters.size(); ++k)
                results[2 + k] = s.counters.defectCounters[k];
            results[13] = s.verdict.failuresForSummary;
        });
}

// The name is input and output: a given name picks the location, an empty one means the current
// device, and on success it is replaced by the name held in the record. When no record is found,
// the part number and feeder are empty and results holds 19 zeros.
void CIActionOnFailure::FillCurrentResults(std::string& name, std::string& deviceType,
                                           std::string& partNumber, std::string& feeder,
                                           std::vector<std::int32_t>& results)
{
    partNumber.clear();
    feeder.clear();
    results.assign(kLocationResultEntries, 0);
    if (name.empty())
        name = current_device_name();
    const int index = FindComponentIndexAnyMode(name);
    const ResultsStore* store = TheResultsStore();
    ResultRecord record;
    // The order of the tests matters: a negative index never reaches the store, and the store is
    // tested before it is used. The record is read further down only after WrittenRecord has
    // filled it.
    if (index < 0 || store == nullptr || !store->WrittenRecord(index, record))
        return;
    name = LocationName(record);
    deviceType = DeviceType(record);
    partNumber = PartNumberName(record);
    feeder = Feeder(record);
    // 16 to 18 (area, height, volume) stay 0.
    const auto values = LocationResultValues(record);
    // The copy writes through begin() without growing the vector, so it relies on the assign above
    // having made room.
    std::copy(values.begin(), values.end(), results.begin());
}

// The array is resized to the 14 board counts whatever the caller passed in.
int CIActionOnFailure::GetInspectionResults(std::vector<std::int32_t>* resultArray,
                                            std::string* Barcode)
{
    FillInspectionResults(*resultArray);
    *Barcode = get_current_barcode();
    return 0;
}

// Unlike the two Goto methods this keeps the caller's location text, so a client can ask for a
// location by name without moving the current one.
int CIActionOnFailure::GetCurrentResults(std::string* location, std::string* deviceType,
                                         std::string* partNumber, std::string* feeder,
                                         std::vector<std::int32_t>* results)
{
    FillCurrentResults(*location, *deviceType, *partNumber, *feeder, *results);
    return 0;
}

// The move must come before the description, because DescribeCurrent looks up whichever device is
// current at that moment; in the other order the client would get the location just left.
int CIActionOnFailure::GotoNextError(std::string* name, std::string* type, std::string* partNamber,
                                     std::string* feeder,
                                     std::vector<std::int32_t>* inspectionResults_)
{
    goto_next_bad();
    refresh_screen();
    DescribeCurrent(name, type, partNamber, feeder, inspectionResults_);
    return 0;
}

int CIActionOnFailure::GotoPreviousError(std::string* name, std::string* type,
                                         std::string* partNamber, std::string* feeder,
                                         std::vector<std::int32_t>* inspectionResults_)
{
    goto_previous_bad();
    refresh_screen();
    DescribeCurrent(name, type, partNamber, feeder, inspectionResults_);
    return 0;
}

// A negative result from get_at_a_view skips the inspection, but the screen is still redrawn and
// the call still returns 0.
int CIActionOnFailure::InspectCurrent()
{
    if (get_at_a_view(scan_context().fiducials) >= 0)
        operator_edits_link().ReinspectCurrentComponent(1);
    refresh_screen();
    return 0;
}
