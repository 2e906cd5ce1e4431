/*
 * Lists the passed or the failed locations by walking result records in order, filtering them and
 * dropping repeated texts. The walk receives its record count and record reader as functions,
 * which GetInspectedList binds to the results store once it is admitted. The request carries the
 * filter and the limits, and the output carries the caller's lists, which are appended to and
 * never cleared. The results summary is sent after the walk, or directly when admission is
 * refused.
 */
#include "engine/cominterfaces/aof/InspectedList.h"

#include "engine/cominterfaces/aof/CIActionOnFailure.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/results/ResultsSummary.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"

#include <unordered_set>

using namespace kyv::results;

namespace
{

// The Designator values the lists know.
constexpr int kListByPartNumber = 1;
constexpr int kListByShape = 2;
constexpr int kListBothLocationAndPart = 7;
constexpr const char* kOmittedType = "n0000";
constexpr int kDefaultDisplayLimit = 100;

// The count comes from the store's committed records while the inspection unit is active, and
// otherwise from the older module's row count, read under its lock. An active unit without a store
// counts as zero.
int ListedRecordCount()
{
    const ResultsStore* store = TheResultsStore();
    if (inspection_unit_link().IsInspectionUnitActive())
        return store != nullptr ? store->Committed() : 0;
    return older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; });
}

} // namespace

void list_inspected_locations(const InspectedListRequest& request,
                              const std::function<int()>& count,
                              const std::function<bool(int, ResultRecord&)>& record,
                              const InspectedListOutput& output)
{
    std::vector<std::string>& names = *output.names;
    // Seeded with what the caller's list already holds, so those entries count as duplicates too.
    std::unordered_set<std::string> listed(names.begin(), names.end());
    int shown = 0;
    ResultRecord r;
    // The count is asked for again on each round, so records added during the walk are picked up.
    for (int j = 0; j < count(); ++j)
    {
        // A record that cannot be read ends the list instead of being skipped.
        if (!record(j, r))
            break;
        const std::string type = DeviceType(r);
        const bool failed = IntOf(r, OlderColumn::Errors) != 0;
        // Omitted parts appear in neither list, whatever their error value. For the others, a
        // nonzero error value means failed, and only the requested side is kept.
        if (type == kOmittedType || failed != request.getFailures)
            continue;
        std::string text;
        switch (request.typeWanted)
        {
        case kListByPartNumber:
            text = PartNumberName(r);
            break;
        case kListByShape:
            break;
        default:
            text = LocationName(r);
            break;
        }
        // The first record with a given text wins. A later one is dropped before anything is
        // stored, so the part and error lists gain nothing for it either.
        if (!listed.insert(text).second)
            continue;
        names.push_back(text);
        if (request.typeWanted == kListBothLocationAndPart && output.parts != nullptr)
            output.parts->push_back(type);
        // Passed entries leave here, so neither display limit applies to them.
        if (!request.getFailures)
            continue;
        if (output.errors != nullptr)
            output.errors->push_back(TextOf(r, 2));
        if (shown >= request.limit)
            break;
        ++shown;
        // The client's own limit counts entries added in this call: with 3, the walk stops right
        // after the third, unless the general limit ends it earlier. Zero or a negative number
        // switches this test off.
        if (request.numErrorsToDisplay > 0 && shown >= request.numErrorsToDisplay)
            break;
    }
}

int CIActionOnFailure::GetInspectedList(int typeWanted, bool getFailures,
                                        std::vector<std::string>* passedFailedList,
                                        std::vector<std::string>* errorList,
                                        std::vector<std::string>* partList, int numErrorsToDisplay,
                                        CRequestGuard& admission)
{
    if (admission.Acquire())
    {
        // With no records the request ends here: the lists stay as they were, the admission is
        // given back and no summary is sent.
        if (ListedRecordCount() < 1)
        {
            admission.Release();
            return 0;
        }
        InspectedListRequest request{typeWanted, getFailures, kDefaultDisplayLimit,
                                     numErrorsToDisplay};
        // The unit's own limit replaces the default of 100 when a unit is present.
        if (InspectionUnit* unit = Services().units.Unit())
            request.limit = unit->GetMaxErrorsForDisplay();
        // Fetched once for the whole walk. If it is null, the reader fails on the first record and
        // the lists stay unchanged.
        const ResultsStore* store = TheResultsStore();
        list_inspected_locations(request, ListedRecordCount,
                                 [store](int j, ResultRecord& r)
                                 { return store != nullptr && store->WrittenRecord(j, r); },
                                 {passedFailedList, errorList, partList});
    }
    // The summary of the last inspection, which no longer changes: also
    // after a refused admission.
    theResultsSummary.Hold();
    theResultsSummary.Send();
    admission.Release();
    return 0;
}
