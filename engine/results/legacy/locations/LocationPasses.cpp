/*
 * Writes measured locations into the results store and later decides which of them count.
 * store_location_result appends one record per location and keeps the failure count, panel tallies
 * and row count in step. mark_measured_results and exclude_bad_panel_results then set the counted
 * field over the committed records. The second overwrites what the first put there, so their order
 * matters. The failure count is shared state: storing raises it, and leaving out bad panels lowers
 * it.
 */
#include "engine/results/legacy/locations/LocationPasses.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>
#include <cmath>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

// This is 3.14159 / 180, slightly less than pi / 180. As Rotate truncates, a more exact factor
// could change a stored offset by one.
constexpr double kRadiansPerDegree = 0.01745327777777778;
// The further values of the measurement that integers 13 to 18 hold.
constexpr std::array<int, 6> kFurtherValues = {9, 11, 10, 13, 16, 21};
constexpr std::size_t kPolarityBoxValue = 6;

// The record's own offsets turned by the measurement's angle.
void Rotate(ResultRecord& record, double degrees, bool rowEnabled)
{
    const double a = degrees * kRadiansPerDegree;
    const double x = IntOf(record, col::TopOffset);
    const double y = IntOf(record, col::EndOffset);
    // Both results are computed from the values read above before any field is overwritten, and
    // are cut towards zero. For x = 100, y = 20 and 30 degrees, g is 67 and h is 76: an enabled
    // row gets top and bottom 76 and end 67, another row the reverse. The measured bottom offset
    // is replaced by the top's.
    const int g = static_cast<int>(x * std::sin(a) + y * std::cos(a));
    const int h = static_cast<int>(x * std::cos(a) - y * std::sin(a));
    SetInt(record, col::TopOffset, rowEnabled ? h : g);
    SetInt(record, col::BottomOffset, rowEnabled ? h : g);
    SetInt(record, col::EndOffset, rowEnabled ? g : h);
}

} // namespace

void store_location_result(const ComponentMeasurement& measurement, const StoredLocation& location)
{
    // Counted before the checks below, so a failure raises the count even when its record cannot
    // be stored.
    if (location.errorFlags != 0)
        older_results_module().With([](ResultsModuleState& s) { ++s.verdict.failures; });
    ResultsStore* store = TheResultsStore();
    // Leaving here also skips the panel tally and the update of the row count.
    if (store == nullptr || location.row < 0 || location.row >= older_config().maxComponents)
        return;
    const bool rowEnabled = measurement.rotationDegrees.has_value() &&
                            older_inspection_link().IsRowEnabled(location.row);
    // Asked before the edit, like the row's state above, so the store's locked pass calls neither
    // link.
    const std::optional<std::pair<int, int>> errorBox = classifier_results_link().ErrorBoxCentre();
    store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            ResultRecord& r = edit.Append();
            // Relies on the five columns from Presence on being consecutive and in the order of
            // the measurement's values.
            for (int i = 0; i < 5; ++i)
                SetInt(r, col::Presence + i, measurement.values[static_cast<std::size_t>(i)]);
            SetInt(r, col::Errors, location.errorFlags);
            SetInt(r, col::View, location.view);
            SetInt(r, col::Row, location.row);
            SetInt(r, col::X, location.x);
            SetInt(r, col::Y, location.y);
            SetInt(r, col::Orientation, location.orientation);
            SetInt(r, col::SavedErrors, 0);
            SetInt(r, col::PivX, location.boxX);
            SetInt(r, col::PivY, location.boxY);
            // The source order is not ascending: integers 13, 14 and 15 take values 9, 11 and 10.
            for (std::size_t i = 0; i < kFurtherValues.size(); ++i)
                SetInt(r, 13 + static_cast<int>(i),
                       measurement.values[static_cast<std::size_t>(kFurtherValues[i])]);
            SetInt(r, col::PolarityBoxValue, measurement.values[kPolarityBoxValue]);
            // Text 0 holds the parent, not the location's own name; get_location_result matches
            // records by this text.
            SetText(r, 0, location.parent);
            // Must follow the loop that stores the offsets, because Rotate reads them back from
            // the record.
            if (measurement.rotationDegrees)
                Rotate(r, *measurement.rotationDegrees, rowEnabled);
            SetInt(r, col::ImageX, errorBox ? errorBox->first : location.boxX + XS / 2);
            SetInt(r, col::ImageY, errorBox ? errorBox->second : location.boxY + YS / 2);
        });
    const bool counting = older_results_module().With([](ResultsModuleState& s)
                                                      { return s.locations.resultsOff == 0; });
    if (counting)
        count_panel_location(location.name, location.errorFlags != 0);
    if (location.setCurrent)
        older_results_module().With(
            [&](ResultsModuleState& s)
            {
                // Follows the last location stored with setCurrent, not the highest row, so a
                // lower row reduces it. init_next_bad takes it as the end of its walk.
                s.locations.rowCount = location.row + 1;
                s.locations.lastView = location.view;
            });
}

void mark_measured_results(int first, int end)
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return;
    store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            const int last = std::min(edit.Committed(), end);
            for (int i = std::max(first, 0); i < last; ++i)
            {
                ResultRecord& r = edit.Record(i);
                // The error flags stay as they are; an unmeasured failure drops out of the later
                // passes through its counted field.
                const bool measured = IntOf(r, col::Presence) != col::NotMeasured;
                SetFlag(r, 0, measured ? 0 : 1);
                SetInt(r, col::Counted, measured ? 1 : 0);
            }
        });
}

int exclude_bad_panel_results()
{
    ResultsStore* store = TheResultsStore();
    const bool panelTest =
        get_panel_count() > 1 &&
        older_results_module().With([](ResultsModuleState& s)
                                    { return s.barcodes.badPanelThreshold > 0; });
    // Runs before the tallies are read below, so the failures read there already reflect it.
    if (panelTest)
        forgive_panels_below_threshold();
    int lost = 0;
    if (store != nullptr)
    {
        // The panels' failures, read before the store's pass.
        std::vector<int> panelFailures;
        // Without the panel test each entry is 0, so the edit makes all these records counted,
        // including those that mark_measured_results had set to 0.
        for (const ResultRecord& r : CommittedRecords())
            panelFailures.push_back(panelTest ? get_panel_failures(LocationName(r)) : 0);
        store->Edit(
            [&](ResultsStore::StoreEdit& edit)
            {
                // The store may have changed between the read and this edit; the smaller count
                // keeps both indexes in range.
                const int count =
                    std::min<int>(edit.Committed(), static_cast<int>(panelFailures.size()));
                for (int i = 0; i < count; ++i)
                {
                    ResultRecord& r = edit.Record(i);
                    if (panelFailures[static_cast<std::size_t>(i)] > 0)
                    {
                        SetInt(r, col::Counted, 0);
                        // Only records with error flags reduce the count: with 5 failures and a
                        // bad panel of three locations, two of them failed, 3 remain. The flags
                        // stay in the records, so repeating the pass with the same tallies would
                        // subtract them again.
                        if (IntOf(r, col::Errors) != 0)
                            ++lost;
                    }
                    else
                        SetInt(r, col::Counted, 1);
                }
            });
    }
    return older_results_module().With(
        [&](ResultsModuleState& s)
        {
            s.verdict.failures -= lost;
            return s.verdict.failures;
        });
}
