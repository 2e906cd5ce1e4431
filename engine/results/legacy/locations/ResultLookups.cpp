/*
 * Answers the older code's questions about stored location results: the flags or offsets of one
 * record by index, the measurements of one location by name, and the means over the board, beside
 * small helpers for flags and texts. The lookups work on copies of the store's records and read
 * row counts and the combined records' start from the results module's state, so no record changes
 * here. A lookup of a pad's parent depends on the combining having recorded that start and
 * appended its records.
 */
#include "engine/results/legacy/locations/ResultLookups.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "engine/results/links/ResultsUnitLink.h"

#include <cmath>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

constexpr double kDegreesPerRadian = 57.29577951308232;

double Degrees360(double radians)
{
    // atan2 yields -180 to 180 degrees, so one added turn is enough: -90 becomes 270.
    const double degrees = radians * kDegreesPerRadian;
    return degrees < 0 ? degrees + 360 : degrees;
}

} // namespace

int get_parent_flags(int index)
{
    const ResultsStore* store = TheResultsStore();
    ResultRecord record;
    if (store == nullptr || !store->CommittedRecord(index, record))
        return 0;
    // A name without an underscore is no child pad, so its own flags are the answer.
    if (LocationName(record).find('_') == std::string::npos)
        return IntOf(record, col::Errors);
    // The combined records are written after the committed ones.
    const int start = older_results_module().With([](ResultsModuleState& s)
                                                  { return s.locations.combinedStart; });
    const std::string parent = TextOf(record, 0);
    // A pad and its combined record share text 0, the parent's name. The first match answers;
    // without one the pad's own flags do.
    for (const ResultRecord& r : WrittenRecords(start, store->Written()))
        if (TextOf(r, 0) == parent)
            return IntOf(r, col::Errors);
    return IntOf(record, col::Errors);
}

int get_result_offsets(int index, int& x, int& y, int divisor)
{
    x = 0;
    y = 0;
    // A divisor of 0 counts as 1; the quotients below lose their fraction, so 1999 microns by 1000
    // give 1.
    if (divisor == 0)
        divisor = 1;
    const ResultsStore* store = TheResultsStore();
    ResultRecord record;
    if (store == nullptr || !store->CommittedRecord(index, record))
        return -1;
    // With bit 0x1 set the offsets stay 0, yet 0 is returned as for a measured record.
    if ((IntOf(record, col::Errors) & 0x1) == 0)
    {
        x = ResultXMicrons(record) / divisor;
        y = ResultYMicrons(record) / divisor;
    }
    return 0;
}

int get_location_measurements(const std::string& name, int& area, int& height, int& volume, int& x,
                              int& y, int& flags)
{
    const std::string wanted = name.empty() ? older_inspection_link().CurrentComponentName() : name;
    const bool unit = inspection_unit_link().IsInspectionUnitActive();
    const int rows =
        older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; });
    // Without the inspection unit an empty row count means no results; with it the count is
    // ignored and every committed record is searched.
    if (!unit && rows < 1)
        return -1;
    std::vector<ResultRecord> records = CommittedRecords();
    if (!unit && static_cast<int>(records.size()) > rows)
        records.resize(static_cast<std::size_t>(rows));
    for (const ResultRecord& r : records)
    {
        // The first match returns at once, so a later duplicate is not reached; without a match
        // the outputs keep the caller's values.
        if (LocationName(r) != wanted)
            continue;
        area = IntOf(r, col::Presence);
        height = IntOf(r, col::Height);
        volume = IntOf(r, col::Volume);
        result_offsets_microns(r, x, y);
        flags = IntOf(r, col::Errors);
        return 1;
    }
    return 0;
}

int get_mean_placement_offsets(double& x, double& y, double& angle)
{
    // Returns 1 with the outputs untouched when the unit is inactive, so the caller has to
    // initialise them.
    if (!inspection_unit_link().IsInspectionUnitActive())
        return 1;
    const std::vector<ResultRecord> records = CommittedRecords();
    const std::pair<int, int> centre =
        older_inspection_link().FiducialPairCentre().value_or(std::pair<int, int>{0, 0});
    double sumX = 0, sumY = 0, sumAngle = 0;
    for (const ResultRecord& r : records)
    {
        const int area = IntOf(r, col::Presence);
        if (IntOf(r, col::Counted) <= 0 || area == col::NotMeasured || area == 0)
            continue;
        const int ox = ResultXMicrons(r);
        const int oy = ResultYMicrons(r);
        sumX += ox;
        sumY += oy;
        // A record without a location still counts in the X and Y sums, but has no position to
        // take an angle from.
        if (r.location == nullptr)
            continue;
        const double dx = r.location->XPosition - centre.first;
        const double dy = r.location->YPosition - centre.second;
        // With dx passed first, angles run from the Y axis: a location at (1000, 0) from the
        // centre lies at 90, shifted by oy = 1000 at 45, and adds 45.
        sumAngle += Degrees360(std::atan2(dx, dy)) - Degrees360(std::atan2(dx + ox, dy + oy));
    }
    const double count = static_cast<double>(records.size());
    x = count > 0 ? sumX / count : 0.0;
    y = count > 0 ? sumY / count : 0.0;
    angle = count > 0 ? sumAngle / count : 0.0;
    return 1;
}

void report_error_text(int flags, bool falseFail, std::string& text, const std::string& type)
{
    text.clear();
    if (flags != 0)
    {
        // The order is the priority: the first listed bit that is set names the error. Flags 0x220
        // are therefore named by 0x20, which hands over the whole mask instead of its single bit.
        static constexpr int kOrder[] = {0x1,  0x4000, 0x20,  0x40,   0x200,  0x100,
                                         0x10, 0x2000, 0x400, 0x1000, 0x10000};
        bool named = false;
        for (int bit : kOrder)
        {
            if ((flags & bit) == 0)
                continue;
            text = bit == 0x20 ? older_inspection_link().ErrorMaskText(flags, type)
                               : older_inspection_link().ErrorName(bit, type);
            named = true;
            break;
        }
        // Flags with none of the listed bits, such as 0x800 alone, end here.
        if (!named)
            text = " Offset";
    }
    // Replaces whatever text was found, even when the flags are 0.
    if (falseFail)
        text = " False";
}

bool is_pad_error(int flags)
{
    return (flags & 0x2300) != 0;
}

int get_statistics_flag()
{
    return older_config().resultOutputMe[1];
}

bool get_ref_plane_mode()
{
    return results_unit_link().ReferencePlaneMode();
}

int name_sequence_number(const std::string& name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? 0 : LeadingInt(name.substr(colon + 1));
}

void split_feeder_text(const std::string& text, std::string& machine, std::string& feeder)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes size(), so an empty text or one ending in a dash gives an empty last
    // part, which is dropped.
    while (start <= text.size())
    {
        const std::size_t dash = text.find('-', start);
        const std::string part =
            text.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
        if (!part.empty())
            parts.push_back(part);
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    // "A-7-2" gives machine A and feeder 7, "7" gives mc and 7, and an empty text gives mc and 1.
    machine = parts.size() >= 2 ? parts[0] : "mc";
    feeder = parts.size() >= 2 ? parts[1] : parts.size() == 1 ? parts[0] : "1";
}
