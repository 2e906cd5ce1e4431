/*
 * Shows one location from either the good or the bad records of the board and makes it the current
 * one. Both entry points share Visit, which builds the filtered list anew on each call, so a
 * position refers to the records as they are at that moment.
 */
#include "engine/results/legacy/locations/InspectAllVisits.h"

#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>
#include <vector>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

struct Entry
{
    int index;
    ResultRecord record;
};

int Visit(int position, bool wantBad)
{
    std::vector<Entry> list;
    int index = 0;
    for (ResultRecord& record : CommittedRecords())
    {
        if ((IntOf(record, col::Errors) != 0) == wantBad)
            list.push_back({index, std::move(record)});
        ++index;
    }
    if (list.empty())
        return -1;
    // The clamp needs the empty check above. With flags 0, 2, 0, 4 the bad list holds records 1
    // and 3; position 5 becomes 1, record index 3 is shown and 1 is returned.
    const int reached = std::clamp(position, 0, static_cast<int>(list.size()) - 1);
    const Entry& entry = list[static_cast<std::size_t>(reached)];
    older_results_module().With([&](ResultsModuleState& s)
                                { s.locations.currentName = LocationName(entry.record); });
    older_inspection_link().ShowFailure(IntOf(entry.record, col::View), entry.index,
                                        IntOf(entry.record, col::ImageX));
    return reached;
}

} // namespace

int visit_good_one(int position)
{
    return Visit(position, false);
}

int visit_bad_one(int position)
{
    return Visit(position, true);
}
