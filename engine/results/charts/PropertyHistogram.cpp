/*
 * Tallies one measured property over the committed records and draws it as a histogram with
 * captions. TallyProperty filters the records, bins their values and notes sum and extremes, and
 * FinishStatistics turns these into mean and spread. draw_property_histogram copies the bins into
 * the caller's buffer, scales and smooths them there, and draws the curve and the texts.
 * Properties 0, 6 and 7 also keep their single values, which the spread needs; the others get only
 * a mean.
 */
#include "engine/results/charts/PropertyHistogram.h"

#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfileOutput.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/charts/ChartValues.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace kyv::results
{

namespace
{

namespace hcol = OlderColumn;

constexpr int kHistogramStep = 32;
constexpr int kSmallBinLimit = 40;

bool KeepsValues(int property)
{
    return property == 0 || property == 6 || property == 7;
}

int PropertyValueOf(const ResultRecord& r, int property, int sign)
{
    switch (property)
    {
    case 0:
        return IntOf(r, hcol::Presence);
    case 1:
        return IntOf(r, hcol::TopOffset);
    case 2:
        return IntOf(r, hcol::BottomOffset);
    case 3:
        return IntOf(r, hcol::EndOffset);
    case 4:
        return IntOf(r, hcol::Skew);
    case 6:
        return IntOf(r, hcol::Height);
    case 7:
        return IntOf(r, hcol::Volume);
    case 8:
        // The caller's sign mirrors only the X and Y offsets; the other properties ignore it.
        return ResultXMicrons(r) * sign;
    case 9:
        return ResultYMicrons(r) * sign;
    default:
        return 0;
    }
}

// The device type and name of a record's location, without copies.
std::string_view HistogramTypeOf(const ResultRecord& r)
{
    // The view points into the location's own text, so it must not be kept longer than the
    // location.
    return r.location != nullptr ? std::string_view(r.location->DeviceType) : std::string_view();
}
std::string_view HistogramNameOf(const ResultRecord& r)
{
    return r.location != nullptr ? std::string_view(r.location->name) : std::string_view();
}

bool HistogramKeeps(const ResultRecord& r, int property, const std::string& classFilter,
                    char modeLetter)
{
    if (IntOf(r, hcol::Counted) <= 0)
        return false;
    const std::string_view type = HistogramTypeOf(r);
    const char first = type.empty() ? '\0' : type.front();
    if (first == 'd' || first == 'l' || first == 'n' || first == 'z')
        return false;
    // Only the class "p" keeps its missing locations.
    if (device_type_class(type) != "p" && (IntOf(r, hcol::Errors) & 0x1) != 0)
        return false;
    if (HistogramNameOf(r).find('_') != std::string_view::npos)
        return false;
    // The filter is "*" or exactly one letter, compared with the type's first letter: "p" also
    // takes types beginning with "pa", and a longer filter keeps nothing.
    if (classFilter != "*" && (classFilter.size() != 1 || classFilter.front() != first))
        return false;
    const int area = IntOf(r, hcol::Presence);
    // In mode "p" the area histogram leaves out areas that are zero or not measured, which would
    // otherwise pull the mean down.
    return !(property == 0 && modeLetter == 'p' && (area == hcol::NotMeasured || area == 0));
}

void FinishStatistics(PropertyTally& tally, int property)
{
    if (tally.count == 0)
        return;
    const double n = tally.count;
    // Property 6 is averaged as it stands, the others are divided by ten. This must match the
    // scaling of the values kept by TallyProperty, or the spread would be taken about the wrong
    // mean.
    tally.mean = property == 6 ? tally.sum / n : tally.sum / (10.0 * n);
    if (!KeepsValues(property) || tally.count < 2)
        return; // one value has no spread
    double squares = 0;
    for (double v : tally.values)
        squares += (v - tally.mean) * (v - tally.mean);
    // The sample spread, dividing by n - 1: areas of 900 and 1000 are kept as 90 and 100, giving a
    // mean of 95 and a sigma of about 7.07.
    tally.sigma = std::sqrt(squares / (n - 1));
}

} // namespace

std::string_view device_type_class(std::string_view deviceType)
{
    // A search with rfind from position 0 tests only the beginning of the text. Types beginning
    // with "pa" form a class of their own, so they do not share the exception that HistogramKeeps
    // makes for "p".
    return deviceType.substr(0, deviceType.rfind("pa", 0) == 0 ? 2 : 1);
}

int PropertyBin(int property, int value)
{
    // Widened to 64 bits so that the multiplication by 100 for property 6 cannot overflow.
    const std::int64_t v = value;
    std::int64_t bin = 0;
    switch (property)
    {
    case 0:
    case 7:
        bin = v / 10;
        break;
    case 1:
    case 2:
    case 3:
        // Adding 100 makes room for negative offsets: -250 falls in bin 75, 0 in bin 100 and 250
        // in bin 125.
        bin = v / 10 + 100;
        break;
    case 4:
        bin = v / 4 + 100;
        break;
    case 6:
        bin = v * 100 / 150;
        break;
    case 8:
    case 9:
        bin = v / 25 + 100;
        break;
    default:
        return 0;
    }
    // Values too far below the range are gathered in the first bin instead of being dropped.
    if (bin < 0)
        return 0;
    if (bin > kHistogramBins)
        return kHistogramBins - 1;
    return static_cast<int>(bin);
}

PropertyTally TallyProperty(int property, int x, int sign, const std::string& classFilter)
{
    PropertyTally tally;
    const bool unit = inspection_unit_link().IsInspectionUnitActive();
    const int rows =
        older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; });
    if (!unit && rows < 1)
        return tally;
    const ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return tally;
    const char modeLetter = older_inspection_link().CurrentModeLetter();
    // Property 5 and numbers outside 0 to 9 have no field; their records are still counted, with
    // value 0 in bin 0.
    const bool known = property >= 0 && property <= 9 && property != 5;
    int visited = 0;
    store->ForEachCommitted(
        [&](const ResultRecord& r)
        {
            // Without an active inspection unit only the first records, up to the row count, are
            // looked at. They count before the filter, so a rejected record uses up a place too.
            // The return skips one record only, as the visit itself goes on.
            if (!unit && visited >= rows)
                return;
            ++visited;
            if (!HistogramKeeps(r, property, classFilter, modeLetter))
                return;
            const int value = known ? PropertyValueOf(r, property, sign) : 0;
            const int bin = PropertyBin(property, value);
            tally.sum += value;
            tally.count += 1;
            tally.bins[static_cast<std::size_t>(bin)] += kHistogramStep;
            if (value < tally.smallest)
            {
                tally.smallest = value;
                // Kept as a screen column, x plus the bin, so that the drawing can put the number
                // under its place on the curve.
                tally.smallestAt = x + bin;
            }
            if (value > tally.largest)
            {
                tally.largest = value;
                tally.largestAt = x + bin;
            }
            if (KeepsValues(property))
                tally.values.push_back(property == 6 ? value : value * 0.1);
        });
    FinishStatistics(tally, property);
    return tally;
}

} // namespace kyv::results

namespace
{

using kyv::results::PropertyTally;

void DrawStatisticsTable(const PropertyTally& tally, int property)
{
    display_box(35, 35, 380, 165);
    display_box(34, 34, 381, 166);
    display_line(35, 75, 380, 75);
    display_line(35, 74, 380, 74);
    dsp_str("Property", 50, 50);
    dsp_str("-3sigma", 180, 50);
    dsp_str("Mean", 250, 50);
    dsp_str("+3sigma", 305, 50);
    dsp_str("Height (Microns)", 50, 90);
    dsp_str("Area   (Percent)", 50, 115);
    dsp_str("Volume (Percent)", 50, 140);
    // The table names three properties, but only the row of the one being drawn gets numbers.
    const int row = property == 0 ? 115 : property == 6 ? 90 : 140;
    const double low = tally.mean - 3 * tally.sigma;
    const double high = tally.mean + 3 * tally.sigma;
    dsp_str(FormatText("%.1f", low).c_str(), 180, row);
    dsp_str(FormatText("%.1f", tally.mean).c_str(), 250, row);
    dsp_str(FormatText("%.1f", high).c_str(), 310, row);
}

int CentredOn(int centre, const std::string& text)
{
    // Moves the start left by 4 pixels a character, half of an assumed width of 8: a text of 20
    // characters starts 80 pixels before the centre.
    return centre - 4 * static_cast<int>(text.size());
}

} // namespace

int draw_property_histogram(int* values, int property, int x, int top, int bottom, int colour,
                            const char* label, int sign, const char* classFilter)
{
    using namespace kyv::results;
    if (values == nullptr)
        return 0;
    // Clears the whole buffer, so the caller must provide at least kHistogramBuffer integers.
    std::memset(values, 0, sizeof(int) * kHistogramBuffer);
    const bool unit = inspection_unit_link().IsInspectionUnitActive();
    if (!unit &&
        older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; }) < 1)
        return 0;
    const PropertyTally tally =
        TallyProperty(property, x, sign, classFilter != nullptr ? classFilter : "*");
    std::copy(tally.bins.begin(), tally.bins.end(), values);

    // Makes rare values visible: a single record gives 32, which is below 40 and becomes 64, as
    // high as the bin of two records, which stays as it is.
    scale_small_values(values, kHistogramBins, kSmallBinLimit, 2);
    smooth3_twice(values, kHistogramBuffer);
    display_set_colour(colour);
    draw_signed_profile(values + 4, kHistogramBins, x, top, bottom);
    display_set_colour(255);
    display_set_text_size(1, 1);

    const std::string name = label != nullptr ? label : "";
    // Keeps the average in the caption below from dividing by zero when no record was kept.
    const int count = tally.count == 0 ? 1 : tally.count;
    if (property == 0 || property == 6 || property == 7)
    {
        DrawStatisticsTable(tally, property);
        display_line(x, top, x, bottom);
        const std::string caption =
            FormatText(property == 6 ? "Mean %s (%3.1f Microns)" : "Mean %s (%3.1f Percent)",
                       name.c_str(), tally.mean);
        dsp_str(caption.c_str(), CentredOn(x + 100, caption), bottom + 25);
        // Brings the extremes, tallied as raw values, to the unit of the mean.
        const double unitScale = property == 6 ? 1.0 : 0.1;
        dsp_str(FormatText("%3.1f", tally.largest * unitScale).c_str(), tally.largestAt,
                bottom + 5);
        dsp_str(FormatText("%3.1f", tally.smallest * unitScale).c_str(), tally.smallestAt - 10,
                bottom + 5);
    }
    else
    {
        // Averages the raw sum here, because tally.mean is already divided by ten for these
        // properties.
        const std::string caption =
            FormatText("%s (%3.1f Microns)", name.c_str(), static_cast<double>(tally.sum) / count);
        dsp_str(caption.c_str(), CentredOn(x + 100, caption), bottom + 10);
        // Column 100 is where PropertyBin puts an offset of 0, so the line marks zero rather than
        // the left edge.
        display_line(x + 100, top, x + 100, bottom);
    }
    // The fraction is cut off, so a mean between -1 and 1 returns 0, the same as the early exits.
    return static_cast<int>(tally.mean);
}
