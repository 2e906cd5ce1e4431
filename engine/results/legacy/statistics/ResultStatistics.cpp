/*
 * Answers each query by filtering the committed records afresh, so no result is kept between
 * calls. Except for is_off_centre, which fetches one record by index, the queries walk copies from
 * CommittedRecords, and without a store they see an empty board. The off-centre test is shared by
 * is_off_centre and collect_property_values, and the stencil names list_stencils gives are cut the
 * same way as those collect_property_values compares.
 */
#include "engine/results/legacy/statistics/ResultStatistics.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

// Feeder texts are cut to this length before they are compared, so a stencil argument longer than
// 14 characters matches no record.
constexpr std::size_t kStencilRoom = 14;
constexpr std::size_t kMaxStencils = 100;

// A property without a case gives 0 for each record; such records still count as values.
int PropertyValue(const ResultRecord& r, int property)
{
    switch (property)
    {
    case 0:
    case 5:
        return IntOf(r, col::Presence);
    case 4:
        return IntOf(r, col::Skew);
    case 6:
        return IntOf(r, col::Height);
    case 7:
        return IntOf(r, col::Volume);
    case 8:
        return ResultXMicrons(r);
    case 9:
        return ResultYMicrons(r);
    default:
        return 0;
    }
}

bool OffCentre(const ResultRecord& r)
{
    const int limit = older_config().sweetSpotPercent;
    // A limit outside 6 .. 94 switches the test off, and a plane size below 2 would make the
    // divisions below divide by zero.
    if (limit < 6 || limit > 94 || XS < 2 || YS < 2)
        return false;
    // Distance as a whole percentage of half the image: with XS 640 and a limit of 80, 259 gives
    // 80 and passes, 260 gives 81 and is off centre.
    const long long x = std::llabs(IntOf(r, col::PivX)) * 100LL / (XS / 2);
    const long long y = std::llabs(IntOf(r, col::PivY)) * 100LL / (YS / 2);
    return x > limit || y > limit;
}

} // namespace

int collect_property_values(int property, double& mean, double& spread, double& sigma,
                            const std::string& stencil)
{
    const bool failuresOut = older_config().skewValues[1] != 0;
    OlderInspectionLink& older = older_inspection_link();
    std::vector<int> values;
    for (const ResultRecord& r : CommittedRecords())
    {
        const int flags = IntOf(r, col::Errors);
        // Error bit 0x1 always keeps a record out; the other bits do so only when skewValues[1] is
        // set. Otherwise a record with other errors still adds its value.
        if (IntOf(r, col::Counted) <= 0 || !older.RowIsReportedComponent(IntOf(r, col::Row)) ||
            IntOf(r, col::Presence) == col::NotMeasured || (flags & 0x1) != 0 ||
            (flags != 0 && failuresOut) || OffCentre(r))
            continue;
        if (!stencil.empty() && Feeder(r).substr(0, kStencilRoom) != stencil)
            continue;
        values.push_back(PropertyValue(r, property));
    }
    // The three outputs are left untouched on this return, so callers must check for -1 before
    // they use them.
    if (values.size() < 2)
        return -1;
    double third = 0, fourth = 0;
    int_vector_moments(values.data(), static_cast<int>(values.size()), 1, &mean, &sigma, &third,
                       &fourth);
    // Built on the size of the mean, not its sign: a mean of -3 with sigma 2 gives 7.
    spread = std::fabs(mean) + 2 * sigma;
    return static_cast<int>(values.size());
}

bool is_off_centre(int index)
{
    ResultRecord record;
    const ResultsStore* store = TheResultsStore();
    return store != nullptr && store->CommittedRecord(index, record) && OffCentre(record);
}

int list_stencils(std::vector<std::string>& list)
{
    // The first entry stays empty and counts towards the limit of 100; the search below starts
    // after it. Passed to collect_property_values, an empty name means no stencil filter.
    list.assign(1, std::string());
    for (const ResultRecord& r : CommittedRecords())
    {
        if (list.size() >= kMaxStencils)
            break;
        const std::string stencil = Feeder(r).substr(0, kStencilRoom);
        if (std::find(list.begin() + 1, list.end(), stencil) == list.end())
            list.push_back(stencil);
    }
    return static_cast<int>(list.size());
}

int find_best_example(const std::string& type, int orientation, std::string& name, int values[3],
                      std::string& outType)
{
    const bool colour = older_config().colourMachine != 0;
    int best = -99999;
    const ResultRecord* chosen = nullptr;
    // Kept in a local for the whole function because chosen points into it.
    const std::vector<ResultRecord> records = CommittedRecords();
    for (const ResultRecord& r : records)
    {
        const std::string deviceType = DeviceType(r);
        const int area = IntOf(r, col::Presence);
        // An empty type matches every device type. Orientations half a turn apart count as equal:
        // 270 becomes 90, so the caller must pass the reduced angle.
        if (deviceType.compare(0, type.size(), type) != 0 ||
            IntOf(r, col::Orientation) % 180 != orientation ||
            LocationName(r).find('_') != std::string::npos || IntOf(r, col::Errors) != 0 ||
            (!deviceType.empty() && deviceType.front() == 'b' && area >= 300))
            continue;
        // Types beginning with 'p' score best at an area of 1000: area 950 with offsets 10 and -20
        // gives 950 - 30 = 920. For the others a colour machine ranks by offsets alone, and
        // otherwise a larger area wins.
        const int base = !deviceType.empty() && deviceType.front() == 'p'
                             ? 1000 - std::abs(area - 1000)
                         : colour ? 0
                                  : area * 10;
        const int score =
            base - std::abs(IntOf(r, col::TopOffset)) - std::abs(IntOf(r, col::EndOffset));
        // Only a higher score replaces the choice, so the earliest record wins a tie.
        if (chosen == nullptr || score > best)
        {
            best = score;
            chosen = &r;
        }
    }
    if (chosen == nullptr)
        return -99999;
    name = LocationName(*chosen);
    outType = DeviceType(*chosen);
    values[0] = IntOf(*chosen, col::Presence);
    values[1] = IntOf(*chosen, col::TopOffset);
    values[2] = IntOf(*chosen, col::EndOffset);
    return best;
}
