// Presence statistics per type and the multi-mode classifier.

#include "engine/inspection/legacy/algorithms/TypeStats.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/image/legacy/analysis/Histograms.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace
{

// Longer lines are cut to 1999 characters when read. A full histogram line fits: 200 bins at four
// characters plus the five-character keyword make 805, and 1605 if the counts have seven digits.
constexpr std::size_t kTypeStatsLineChars = 2000;

// snprintf cuts the result at 511 characters, so the histogram lines are put together number by
// number instead of in one call.
std::string TypeStatsFormat(const char* format, auto... args)
{
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

// The histogram numbers after the line's first five characters.
void ReadBins(const std::string& line, std::array<int, kPresenceBins>& bins)
{
    // Bins the line does not supply stay 0. Short lines are normal, because the writer stops at
    // the end of the occupied range.
    bins.fill(0);
    // Both keywords, "good " and "bad  ", are padded to five characters, so one offset serves
    // both. A shorter line gives an empty stream, not an exception from substr.
    std::istringstream numbers(line.size() > 5 ? line.substr(5) : std::string());
    int value = 0;
    // Reading stops at bin 200 or at the first token that is not a number. With the limit below,
    // the 200 bins add up to at most 200,000,000.
    for (std::size_t i = 0; i < bins.size() && numbers >> value; ++i)
        bins[i] = std::clamp(value, 0, 1'000'000); // the sums stay within an int
}

} // namespace

// The one state that training, file access and the classifier share, built at the first call.
TypeStatsState& type_stats()
{
    static TypeStatsState state;
    return state;
}

// A presence of 57 gives bin 28, and 1000 gives 500, which is held at 199.
int presence_bin(int presence)
{
    // A negative presence goes to bin 0, a large one to the last bin.
    return std::clamp(presence / 2, 0, kPresenceBins - 1);
}

// Names are cut to 39 characters before the comparison, so types that agree that far share a
// record. A new type gets -1 once 100 records exist. Adding a record can move the vector's
// storage, so references into records must not be kept across a call.
int find_or_add_type_stats(const std::string& typeText)
{
    TypeStatsState& s = type_stats();
    const std::string type = typeText.substr(0, kTypeStatsNameChars);
    for (std::size_t i = 0; i < s.records.size(); ++i)
        if (s.records[i].name == type)
            return static_cast<int>(i);
    if (static_cast<int>(s.records.size()) >= kMaxTypeStats)
        return -1;
    TypePresenceStats record;
    record.name = type;
    s.records.push_back(record);
    return static_cast<int>(s.records.size()) - 1;
}

// Derives everything but the bins and counts of a record. The two profiles must be filled before
// the search for the valley between them, which gives the split.
void compute_type_stats(TypePresenceStats& r)
{
    hist_mean_sigma_range(r.good.data(), kPresenceBins, &r.goodMean, &r.goodSigma, &r.goodFirst,
                          &r.goodEnd);
    hist_mean_sigma_range(r.bad.data(), kPresenceBins, &r.badMean, &r.badSigma, &r.badFirst,
                          &r.badEnd);
    cumulative_hist_up(r.good.data(), kPresenceBins, r.goodProfile.data(), 100);
    cumulative_hist_down(r.bad.data(), kPresenceBins, r.badProfile.data(), 100);
    r.split = valley_between_hists(r.goodProfile.data(), r.badProfile.data(), kPresenceBins);
    // The end bins are exclusive: good values from bin 45 and bad ones ending at 45 do not
    // overlap, while good ones from bin 30 would.
    r.overlap = r.goodFirst < r.badEnd ? 1 : 0;
    type_stats().changed = true;
}

// Tells how clearly a bin belongs to its side of the split. With split 40, bin 50 and profiles
// good 90, bad 5 the margin is 85; bin 30 with good 10, bad 70 gives 60. It is negative when the
// profiles contradict the side.
int presence_margin(const TypePresenceStats& r, int bin)
{
    bin = std::clamp(bin, 0, kPresenceBins - 1);
    const auto b = static_cast<std::size_t>(bin);
    return bin < r.split ? r.badProfile[b] - r.goodProfile[b] : r.goodProfile[b] - r.badProfile[b];
}

// Replaces the whole presence measure, weight and threshold included. The name has to be stored
// with it, since multi_mode_classify clears the measure when it is asked about another name.
void load_presence_measure(const MultiModeMeasure& measure, const std::string& name)
{
    TypeStatsState& s = type_stats();
    s.measures[2] = measure;
    s.lastPlopvName = name;
}

// Takes one presence sample. Training mode 1 counts it as good, mode 2 as bad, and mode 3 turns it
// into the presence measure for multi_mode_classify; mode 0 just notes the name.
void plopv(int presence, const std::string& name, const std::string& type)
{
    TypeStatsState& s = type_stats();
    const int bin = presence_bin(presence);
    const int t = older_classifier_link().MvcTrainingMode();
    SCAN_LOG("plopv", "plopv: %3d %s %s T=%d", presence, name.c_str(), type.c_str(), t);
    if (t != 0)
    {
        const int index = find_or_add_type_stats(type);
        if (index < 0)
            SCAN_LOG("plopv", "no room for the statistics of type %s: sample dropped",
                     type.c_str());
        else
        {
            // Taken after find_or_add_type_stats, which may have moved the records.
            TypePresenceStats& r = s.records[static_cast<std::size_t>(index)];
            if (t == 1)
            {
                r.good[static_cast<std::size_t>(bin)] += 1;
                r.goodCount += 1;
            }
            else if (t == 2)
            {
                r.bad[static_cast<std::size_t>(bin)] += 1;
                r.badCount += 1;
            }
            else if (t == 3 && r.lastMode == 2)
                compute_type_stats(r);
            // The mode is kept per record, so each type is computed at its own first mode 3 sample
            // after bad training, and not again for the samples that follow. Records read from a
            // file start with mode 0 and were computed by the reader.
            r.lastMode = t;
            // Value is the bin, weight the margin and threshold the split. Presence 100 with split
            // 40 and a margin of 85 gives {50, 85, 40, 0}, which passes because 50 >= 40.
            if (t == 3)
                s.measures[2] = {bin, presence_margin(r, bin), r.split, 0};
        }
    }
    s.lastPlopvName = name;
}

// Built from the current board name at each call, which lets load_type_thresholds notice a change
// of board.
std::string type_thresholds_path()
{
    return std::string(cad_directory()) + "/" + base_name(get_board_name()) + ".tyt";
}

// Writes four lines a record: header, good bins, bad bins and "!". The order matters to the
// reader, which closes a record at its bad line.
std::string type_thresholds_text()
{
    std::string out;
    for (const TypePresenceStats& r : type_stats().records)
    {
        // The reader takes back just the name and the split from this line; counts and ranges are
        // worked out again from the bins.
        out += TypeStatsFormat("type %20s %d %d %d %d %d %d %d %d\n", r.name.c_str(), r.split,
                               r.overlap, r.goodCount, r.badCount, r.goodFirst, r.goodEnd,
                               r.badFirst, r.badEnd);
        out += "good ";
        // Bins from the exclusive end on are left out and read back as 0. The clamp keeps the
        // index inside the array whatever the stored end is.
        for (int i = 0; i < std::clamp(r.goodEnd, 0, kPresenceBins); ++i)
            out += TypeStatsFormat(" %3d", r.good[static_cast<std::size_t>(i)]);
        out += "\nbad  ";
        for (int i = 0; i < std::clamp(r.badEnd, 0, kPresenceBins); ++i)
            out += TypeStatsFormat(" %3d", r.bad[static_cast<std::size_t>(i)]);
        out += "\n!\n";
    }
    return out;
}

// Parses into a local list and swaps it in at the end, so the old records are replaced as a whole,
// also by an empty list. Lines are told apart by their first letter, and others such as "!" are
// skipped.
int read_type_thresholds_text(const std::string& text)
{
    TypeStatsState& s = type_stats();
    std::vector<TypePresenceStats> records;
    TypePresenceStats current;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && static_cast<int>(records.size()) < kMaxTypeStats)
    {
        if (line.size() >= kTypeStatsLineChars)
            line.resize(kTypeStatsLineChars - 1);
        if (line.starts_with("t"))
        {
            std::istringstream words(line);
            std::string keyword;
            words >> keyword >> current.name >> current.split;
            current.name = current.name.substr(0, kTypeStatsNameChars);
            current.split = std::clamp(current.split, 0, kPresenceBins - 1);
        }
        else if (line.starts_with("g"))
            ReadBins(line, current.good);
        else if (line.starts_with("b"))
        {
            ReadBins(line, current.bad);
            // The sample counts are the histograms' sums: a file read back
            // writes the same counts.
            for (int i = 0; i < kPresenceBins; ++i)
            {
                current.goodCount += current.good[static_cast<std::size_t>(i)];
                current.badCount += current.bad[static_cast<std::size_t>(i)];
            }
            // The bad line completes the record. The statistics are computed on the stored copy,
            // and this sets the split afresh from the bins.
            records.push_back(current);
            compute_type_stats(records.back());
            // The counts above are added up, so the next record has to start from zero.
            current = TypePresenceStats{};
        }
    }
    s.records = std::move(records);
    SCAN_LOG("load_type_thresholds", "type_threshold_loaded %zu types", s.records.size());
    return static_cast<int>(s.records.size());
}

// Returns the number of types written, -1 with no records or -2 when the write fails. The changed
// flag is cleared only after a successful write.
int save_type_thresholds()
{
    TypeStatsState& s = type_stats();
    if (s.records.empty())
        return -1;
    const std::string path = type_thresholds_path();
    SCAN_LOG("save_type_thresholds", "about to open %s for %zu types to write", path.c_str(),
             s.records.size());
    if (!legacy_files::WriteAtomic(path, type_thresholds_text()))
        return -2;
    SCAN_LOG("save_type_thresholds", "type_threshold_saved %zu types", s.records.size());
    s.changed = false;
    return static_cast<int>(s.records.size());
}

// Returns the number of types read, 0 when this path was the last one tried, or -2 when the file
// cannot be read.
int load_type_thresholds()
{
    TypeStatsState& s = type_stats();
    const std::string path = type_thresholds_path();
    if (path == s.loadedPath)
        return 0;
    // Stored before the read, so a missing file is looked for once and not at each call for the
    // same board.
    s.loadedPath = path;
    const auto lines = legacy_files::ReadLines(path, kTypeStatsLineChars);
    if (!lines)
    {
        SCAN_LOG("load_type_thresholds", "type_threshold_loading: %s file not found", path.c_str());
        return -2;
    }
    std::string text;
    for (const std::string& line : *lines)
        text += line + "\n";
    return read_type_thresholds_text(text);
}

// Returns -1 when switched off, 0 outside training mode 3, else the number of passing measures.
// The decision is written only if settings bit 1 is set, but the log line prints it in either
// case, so it must point to an initialised int.
int multi_mode_classify(const std::string& name, const std::string& text, int* decision)
{
    TypeStatsState& s = type_stats();
    if (s.settings <= 0)
        return -1;
    OlderClassifierLink& classifiers = older_classifier_link();
    if (classifiers.MvcTrainingMode() != 3)
        return 0;
    // The header is written once for the life of the state, at the first call that gets this far.
    if (!s.logOpened)
    {
        s.logOpened = true;
        char when[64];
        const std::time_t now = std::time(nullptr);
        std::strftime(when, sizeof when, "%d-%b-%Y %H:%M:%S", std::localtime(&now));
        legacy_files::Append("log/multi_mode_classifier.log",
                             "!\n! Starting MM classifier log at " + std::string(when) + "\n!\n");
    }
    // The colour record: score, |presence % - absence %|, threshold 120,
    // pass (all but the threshold 0 while colour does not count).
    int colour[4] = {};
    get_colour_result_record(colour);
    s.measures[0] = {colour[0], colour[1], colour[2], colour[3]};
    int value = 0;
    int confidence = 0;
    // The confidence serves as the weight. Without a result the weight is 0, which takes the
    // measure out of the vote.
    if (classifiers.LastMvcResult(name, &value, &confidence))
        s.measures[1] = {value, confidence, 100, 0};
    else
        s.measures[1] = {0, 0, 100, 0};
    // The presence measure belongs to the component named last; for another one it is cleared and
    // does not vote.
    if (name != s.lastPlopvName)
        s.measures[2] = {};
    int heaviest = -1;
    int heaviestWeight = 0;
    int enabled = 0;
    int passing = 0;
    for (int i = 0; i < 3; ++i)
    {
        MultiModeMeasure& m = s.measures[static_cast<std::size_t>(i)];
        m.pass = 0;
        // The strict comparison gives ties to the earlier measure: weights 40, 40, 10 pick the
        // first.
        if (m.weight > heaviestWeight)
        {
            heaviestWeight = m.weight;
            heaviest = i;
        }
        // Only measures with a positive weight vote, and a threshold of 0 counts as not set, so it
        // cannot pass.
        if (m.weight > 0)
        {
            ++enabled;
            if (m.threshold != 0 && m.value >= m.threshold)
            {
                m.pass = 1;
                ++passing;
            }
        }
    }
    bool logLine = true;
    if ((s.settings & 2) != 0)
    {
        // The voting measures disagree. Three voters go by majority, 198 for two passes and 2 for
        // one. Two voters are split one to one, so the heavier decides: 197 or 3.
        if (passing > 0 && passing < enabled)
        {
            // The line of the call before is written first, whatever bit 0 says, as the thinning
            // of unanimous lines may have held it back.
            if (!s.lastLine.empty())
                legacy_files::Append("log/multi_mode_classifier.log", s.lastLine);
            const bool heavyPasses =
                heaviest >= 0 && s.measures[static_cast<std::size_t>(heaviest)].pass;
            if (enabled == 3)
                *decision = passing == 2 ? 198 : 2;
            else
                *decision = heavyPasses ? 197 : 3;
        }
        else
        {
            *decision = passing > 0 ? 199 : 1;
            // Unanimous results are thinned: interval 10 logs counters 0, 10, 20. The test for > 0
            // also keeps the remainder from dividing by zero.
            logLine = s.interval > 0 && s.lineCounter % s.interval == 0;
            s.lineCounter += 1;
        }
    }
    // Formatted after the decision so that R shows the final value, and kept even when it is not
    // logged, for the next disagreement.
    const MultiModeMeasure* m = s.measures.data();
    s.lastLine = TypeStatsFormat("c %d %d %d %3d %3d %3d %3d %3d %3d T%d C%d R%3d %-8s %s\n",
                                 m[0].pass, m[1].pass, m[2].pass, m[0].value, m[0].weight,
                                 m[1].value, m[1].weight, m[2].value, m[2].weight, enabled, passing,
                                 *decision, name.c_str(), text.c_str());
    if ((s.settings & 1) != 0 && logLine)
        legacy_files::Append("log/multi_mode_classifier.log", s.lastLine);
    return passing;
}
