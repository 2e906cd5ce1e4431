/*
 * Turns raw measurements and planted truth into the figures of the report: error spreads, spreads
 * per pad size, defects found and false calls, and volume repeatability. Results are matched to
 * truth by location name, never by position, and a location with no result or several is kept out
 * of the error spreads but counts against the board in the calls. FiguresByPadSize narrows the
 * truth to one pad type and leaves the matching to ErrorsAgainstTruth, which in turn reduces each
 * list of differences with SpreadOf. The functions keep no state between calls.
 */
#include "tools/accuracy/report/AccuracyFigures.h"

#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>

namespace accuracy
{
namespace
{

using ByLocation = std::map<std::string, std::vector<const Measurement*>>;

// The groups hold pointers into `measured`, which must stay unchanged while they are in use.
// Several results for one location end up in the same list, so its size tells a single result from
// duplicates.
ByLocation Group(const std::vector<Measurement>& measured)
{
    ByLocation grouped;
    for (const Measurement& m : measured)
        grouped[m.location].push_back(&m);
    return grouped;
}

// The cast prints a negative value as its bit pattern instead of with a sign. The buffer holds the
// prefix and the eight digits of a 32-bit value with room to spare.
std::string Hex(int bits)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(bits));
    return hex;
}

int Sum(const std::map<std::string, int>& counts)
{
    int total = 0;
    for (const auto& [kind, count] : counts)
        total += count;
    return total;
}

} // namespace

// Divides by the count, not the count less one: the values 1 and 3 give mean 2, squares 1 + 1 and
// sigma 1. An empty list returns zeros before the division, so a count of 0 marks figures that
// rest on nothing.
Spread SpreadOf(const std::vector<double>& values)
{
    Spread s;
    s.count = static_cast<int>(values.size());
    if (values.empty())
        return s;
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / s.count;
    double squares = 0;
    for (const double v : values)
        squares += (v - s.mean) * (v - s.mean);
    s.sigma = std::sqrt(squares / s.count);
    return s;
}

MeasurementErrors ErrorsAgainstTruth(const std::vector<TruthRecord>& truth,
                                     const std::vector<Measurement>& measured)
{
    const ByLocation results = Group(measured);
    std::vector<double> height, area, volume, offsetX, offsetY;
    for (const TruthRecord& t : truth)
    {
        const auto found = results.find(t.location);
        // A missing or repeated result has no single value to compare, so the location is left out
        // and the count of the spreads drops by one.
        if (found == results.end() || found->second.size() != 1)
            continue;
        const Measurement& m = *found->second.front();
        height.push_back(m.heightUm - t.heightUm);
        // Tenths of a percent become percent here: 1013 measured against 1000 true is an error of
        // 1.3.
        area.push_back((m.areaPct10 - t.areaPct10) / 10.0);
        volume.push_back((m.volumePct10 - t.volumePct10) / 10.0);
        offsetX.push_back(m.offsetXUm - t.offsetXUm);
        offsetY.push_back(m.offsetYUm - t.offsetYUm);
    }
    return {SpreadOf(height), SpreadOf(area), SpreadOf(volume), SpreadOf(offsetX),
            SpreadOf(offsetY)};
}

std::vector<PadFigures> FiguresByPadSize(const kyv::boardsynth::SynthBoard& board,
                                         const std::vector<Measurement>& alone,
                                         const std::vector<Measurement>& road)
{
    std::vector<PadFigures> figures;
    for (std::size_t type = 0; type < board.types.size(); ++type)
    {
        std::vector<TruthRecord> truth;
        // Locations and truth are parallel lists, joined by index; the shorter one ends the loop.
        // Planted deposits are left out, since their errors would show the defect and not the
        // measurement.
        for (std::size_t i = 0; i < board.locations.size() && i < board.truth.size(); ++i)
            if (board.locations[i].type == type &&
                board.truth[i].kind == kyv::boardsynth::PlantedKind::Clean)
                truth.push_back(board.truth[i]);
        if (truth.empty())
            continue;
        const kyv::boardsynth::PadType& pad = board.types[type];
        // Both measurement lists go in whole. Only locations named in the filtered truth are
        // looked up, so results of other pad types have no effect.
        figures.push_back({pad.name, pad.padWidth, pad.padLength, ErrorsAgainstTruth(truth, alone),
                           ErrorsAgainstTruth(truth, road)});
    }
    return figures;
}

int Calls::Planted() const
{
    return Sum(planted);
}
int Calls::Found() const
{
    return Sum(found);
}

Calls CallsAgainstTruth(const std::vector<TruthRecord>& truth,
                        const std::vector<Measurement>& measured,
                        const std::vector<BridgePair>& bridges)
{
    const ByLocation results = Group(measured);
    // What a location's results say: its one result's bits, or how many
    // results it has when not one.
    const auto said = [&](const std::string& location, int& bits)
    {
        const auto found = results.find(location);
        const int count = found == results.end() ? 0 : static_cast<int>(found->second.size());
        // Bits stay 0 when there is no single result, so they cannot tell a good deposit from a
        // missing one. Callers have to look at the text as well.
        bits = count == 1 ? found->second.front()->errorBits : 0;
        return count == 1 ? "error bits " + Hex(bits) : std::to_string(count) + " results";
    };
    // Entered in both directions, so a bridge is recognised whichever of its ends the truth lists
    // first.
    std::map<std::string, std::string> partner;
    for (const auto& [first, second] : bridges)
    {
        partner[first] = second;
        partner[second] = first;
    }
    std::set<std::string> counted;
    Calls calls;
    for (const TruthRecord& t : truth)
    {
        int bits = 0;
        const std::string text = said(t.location, bits);
        if (t.kind == kyv::boardsynth::PlantedKind::Clean)
        {
            // Comparing the text catches all three faults at once: a set error bit, no result and
            // several results.
            if (text != "error bits 0x0")
                calls.falseCalls.push_back(t.location + ": " + text);
            continue;
        }
        const std::string kind(kyv::boardsynth::KindName(t.kind));
        const auto pair = partner.find(t.location);
        if (pair == partner.end())
        {
            ++calls.planted[kind];
            // The prefix test asks for exactly one result. Other error bits next to the planted
            // one do no harm: only the bit of the kind has to be set.
            if (text.rfind("error bits", 0) == 0 && (bits & t.bit) != 0)
                ++calls.found[kind];
            else
                calls.missed.push_back(t.location + " (" + kind + ", " + text + ")");
            continue;
        }
        // The insert fails when this end was already counted through its partner, so a bridge
        // marked at both ends in the truth adds one to the planted total, not two.
        if (!counted.insert(t.location).second)
            continue;
        counted.insert(pair->second);
        int otherBits = 0;
        const std::string otherText = said(pair->second, otherBits);
        ++calls.planted[kind];
        // Both ends need exactly one result; after that the bit may sit on either. With the first
        // end at 0x0 and the bit on the second, the bridge is found, but if one end has no result
        // it is listed as missed.
        const bool one = text.rfind("error bits", 0) == 0 && otherText.rfind("error bits", 0) == 0;
        if (one && ((bits | otherBits) & t.bit) != 0)
            ++calls.found[kind];
        else
            calls.missed.push_back(t.location + "+" + pair->second + " (" + kind + ", " + text +
                                   " / " + otherText + ")");
    }
    return calls;
}

// Gathers each location's volumes over the runs and sets their spread against its tolerance width.
// Both are in tenths of a percent, so the units cancel: volumes 1000 and 1010 have sigma 5, and
// with a width of 600 that gives 6 * 5 / 600 * 100 = 5 percent.
Repeatability VolumeRepeatability(const std::vector<std::vector<Measurement>>& runs,
                                  const std::map<std::string, int>& toleranceWidthPct10)
{
    std::map<std::string, std::vector<double>> volumes;
    for (const std::vector<Measurement>& run : runs)
        for (const Measurement& m : run)
            volumes[m.location].push_back(m.volumePct10);
    Repeatability r;
    double total = 0;
    int counted = 0;
    for (const auto& [location, values] : volumes)
    {
        const auto width = toleranceWidthPct10.find(location);
        // A single value has sigma 0 and would pass as perfect repeatability, and a width of zero
        // or less cannot be divided by meaningfully. Such locations enter neither the mean nor the
        // worst.
        if (width == toleranceWidthPct10.end() || width->second <= 0 || values.size() < 2)
            continue;
        const double pct = 6 * SpreadOf(values).sigma / width->second * 100;
        total += pct;
        ++counted;
        // With >= a location is named even when every spread is 0, as the worst starts at 0. On a
        // tie the last name in map order wins.
        if (pct >= r.worstPct)
        {
            r.worstPct = pct;
            r.worstLocation = location;
        }
    }
    r.meanPct = counted > 0 ? total / counted : 0;
    return r;
}

} // namespace accuracy
