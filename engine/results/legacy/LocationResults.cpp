#include "engine/results/legacy/LocationResults.h"

#include "engine/board/BoardElements.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultRecord.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/legacy/module/BoardAxisOffsets.h"
#include "engine/results/legacy/module/RecordFields.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace
{

int IntegerOf(const ResultRecord& record, int column)
{
    return column < record.IntegerCount() ? record.Int(column) : 0;
}

// A converted value truncated towards zero, held to the int range (a
// scale of any size cannot make the cast undefined).
int Truncated(double value)
{
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    if (std::isnan(value))
        return 0;
    if (value <= low)
        return std::numeric_limits<int>::min();
    if (value >= high)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

void LogScalesMissingOnce()
{
    static std::once_flag logged;
    std::call_once(logged,
                   []
                   {
                       LogMessage(
                           "result_offsets_microns", "results", LOG_LEVEL_RESULTS, LOG_NEITHER,
                           "the scales are not available: offsets in microns are reported as 0");
                   });
}

// Hundredths of a pixel (X) and of a pixel or scan line (Y) on the board's
// axes, before the scales: a component turned by a quarter keeps its offsets
// on its own axes, and they are put back on the board's before the scale of
// each axis applies.
using RawOffsets = kyv::results::BoardAxisOffsets;

// The offsets in whole microns, in the board's axes. `unitActive` chooses
// the scan-line scale for Y: the unit's inspectors measure Y in scan lines,
// which run along board Y. The 2-D camera's rows run down the board, so a
// 2-D road's Y offset (found less expected, in rows) changes sign.
RawOffsets ToMicrons(RawOffsets raw, bool unitActive)
{
    const ScaleLink& scales = scale_link();
    const std::optional<double> x = scales.PixelsToMicronsX(raw.x);
    const std::optional<double> y =
        unitActive ? scales.ScanLinesToMicrons(raw.y) : scales.PixelsToMicronsY(raw.y);
    if (!x || !y)
    {
        LogScalesMissingOnce();
        return {};
    }
    return {Truncated(*x + 0.5) / 100,
            unitActive ? Truncated(*y) / 100 : -(Truncated(*y + 0.5) / 100)};
}

bool IsUnitActive()
{
    return inspection_unit_link().IsInspectionUnitActive();
}

// A failed record of a device type beginning with "l" stays out of the
// lists.
bool LeftOutOfLists(const ResultRecord& record)
{
    return record.location != nullptr && !record.location->DeviceType.empty() &&
           record.location->DeviceType.front() == 'l' &&
           IntegerOf(record, PasteColumn::ErrorBits) != 0;
}

} // namespace

void result_offsets_microns(const ResultRecord& record, int& x, int& y)
{
    const RawOffsets microns = ToMicrons(kyv::results::BoardAxisOffsetsOf(record), IsUnitActive());
    x = microns.x;
    y = microns.y;
}

void result_offsets_microns(int& x, int& y, int index)
{
    x = 0;
    y = 0;
    ResultsStore* store = TheResultsStore();
    ResultRecord record;
    if (store != nullptr && store->CommittedRecord(index, record))
        result_offsets_microns(record, x, y);
}

namespace
{

// The lists of inspected records: a record's values appended as it is
// walked, its offsets converted once the walk is done (under a store's
// lock the scales, which have a lock of their own, are not asked).
class InspectAllWalk
{
public:
    explicit InspectAllWalk(InspectAllResults& lists) : lists_(lists) {}

    void Add(const ResultRecord& record)
    {
        if (LeftOutOfLists(record))
            return;
        lists_.heights.push_back(IntegerOf(record, PasteColumn::Height));
        lists_.areas.push_back(IntegerOf(record, PasteColumn::Area));
        lists_.volumes.push_back(IntegerOf(record, PasteColumn::Volume));
        offsets_.push_back(kyv::results::BoardAxisOffsetsOf(record));
        const Location* location = record.location;
        lists_.designators.push_back(location != nullptr ? location->name : std::string());
        lists_.deviceTypes.push_back(location != nullptr ? location->DeviceType : std::string());
        lists_.errorTexts.push_back(PasteColumn::FailureTexts < record.StringCount()
                                        ? record.String(PasteColumn::FailureTexts)
                                        : std::string());
    }

    void ConvertOffsets()
    {
        const bool unitActive = IsUnitActive();
        lists_.xOffsets.reserve(lists_.xOffsets.size() + offsets_.size());
        lists_.yOffsets.reserve(lists_.yOffsets.size() + offsets_.size());
        for (const RawOffsets& raw : offsets_)
        {
            const RawOffsets microns = ToMicrons(raw, unitActive);
            lists_.xOffsets.push_back(microns.x);
            lists_.yOffsets.push_back(microns.y);
        }
    }

private:
    InspectAllResults& lists_;
    std::vector<RawOffsets> offsets_;
};

} // namespace

void get_inspect_all_results(InspectAllResults& lists)
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return;
    InspectAllWalk walk(lists);
    store->ForEachCommitted([&](const ResultRecord& record) { walk.Add(record); });
    walk.ConvertOffsets();
}

void get_inspect_all_results(const kyv::results::LatestBoardResult& lastBoard,
                             InspectAllResults& lists)
{
    const kyv::results::BoardResultPtr board = lastBoard.Get();
    const ResultsStore* store = TheResultsStore();
    if (board == nullptr || store == nullptr || board->Identity().recordsRevision == 0 ||
        board->Identity().recordsRevision != store->RecordsRevision())
        return get_inspect_all_results(lists);
    InspectAllWalk walk(lists);
    for (const ResultRecord& record : board->Records())
        walk.Add(record);
    walk.ConvertOffsets();
}
