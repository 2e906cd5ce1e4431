/*
 * Turns the training files into the type lists, statistics and quick files the classifier works
 * with. A load runs inside one exclusive Change of the store: names are derived, the good file is
 * read before the bad one, statistics are computed, long good lists are thinned, statistics are
 * computed again, force lines are applied and the quick files are written. That order matters,
 * since each statistics pass replaces weights and masks. File names and the training board name
 * sit behind a separate mutex that is taken inside the store's lock and never held while calling a
 * function that takes it again.
 */
#include "engine/components/classifier/MvcLoad.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/ChipTraining.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcFeatureNames.h"
#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/classifier/MvcForce.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"
#include "engine/lighting/legacy/LightModes.h"
#include "platform/paths/Files.h"
#include "platform/text/WholeNumbers.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace
{

constexpr int kLineRoom = 280;
// Compared with the zero-based sample number, so in the good file the first classified sample
// comes right after the statistics pass at number 200.
constexpr int kClassifyFrom = 201;
constexpr int kKeptGood = 100;
// A feature separates good from bad when the distance of the means is above 0.3 of the summed
// sigmas; above 1 it also counts as strong.
constexpr double kSeparationThreshold = 0.3;

// State shared beside the database; lock guards the three members below it.
struct LoadState
{
    std::mutex lock;
    MvcQuickFileNames names;
    // Starts empty, so before the first successful load there are no earlier quick files to carry
    // over to a new board.
    MvcQuickFileNames loaded{"", "", "", ""};
    std::string trainingBoard = "test.plx";
};

// A function-local static is built on first use and its construction is thread-safe, so callers
// need no set-up call.
LoadState& State()
{
    static LoadState state;
    return state;
}

// These two flags are atomic and stand outside LoadState, so they can be read and set without its
// mutex.
std::atomic<int> newFeatureSet{1};
std::atomic<bool> manualForcePending{false};

// A whole word as an int; nothing for anything else (out of range included).
bool ParseWholeInt(std::string_view word, std::int32_t& value)
{
    return kyv::text::ReadWholeInt(word, value);
}

// Fills sample from a "c" line; false when the line names no type.
bool ParseSampleLine(std::string_view line, MvcSample& sample)
{
    const std::vector<std::string> words = legacy_text::Words(line);
    if (words.size() < 2)
        return false;
    // The slot may still hold a sample of an earlier load, so it is reset before the fields are
    // filled. The line that names no type has already returned and leaves the slot alone.
    sample = MvcSample{};
    // A name exactly as long as its field is reported as cut too. The line is still used.
    if (words[1].size() >= sample.type.size() ||
        (words.size() > 2 && words[2].size() >= sample.name.size()))
        log_printf("MVC: training line names cut to their fields: %s %s", words[1].c_str(),
                   words.size() > 2 ? words[2].c_str() : "");
    sample.SetType(words[1]);
    if (words.size() > 2)
        sample.SetName(words[2]);
    // Values begin at the sixth word: in "c cap U1 x y 7 8" they are 7 and 8. The first word that
    // is no whole int ends them, and the remaining values stay as in a fresh sample; the line
    // still counts.
    for (std::size_t w = 5, f = 0; w < words.size() && f < sample.values.size(); ++w, ++f)
        if (!ParseWholeInt(words[w], sample.values[f]))
            break;
    return true;
}

// Lets the data choose the compact vector form, for application 9 only. A type starting with 'c'
// and first value 1999 sets 1, with 2000 it sets 0. Every matching sample sets the flag again, so
// the last one read decides.
void FollowFeatureSet(const MvcSample& s)
{
    if (get_current_application() != 9)
        return;
    if (s.type[0] == 'c')
        newFeatureSet = s.values[0] < 2000 ? 1 : 0;
    else if (s.type[0] == 'r')
        newFeatureSet = s.values[4] > 100 ? 1 : 0;
}

// Values of feature f over the first entries of a list (bounded).
std::vector<int> ListValues(const std::vector<MvcSample>& samples, const std::int32_t* indices,
                            int count, int f)
{
    std::vector<int> values;
    // Invalid indices are dropped, so the result can be shorter than count. Pruned samples still
    // contribute, because only their name is blanked.
    for (int k = 0; k < std::clamp(count, 0, kMvcMaxListed); ++k)
    {
        const int index = indices[k];
        if (index >= 0 && index < kMvcMaxSamples)
            values.push_back(
                samples[static_cast<std::size_t>(index)].values[static_cast<std::size_t>(f)]);
    }
    return values;
}

void MeanSigma(const std::vector<int>& values, double& mean, double& sigma)
{
    // One value has no spread, so fixed figures stand in. With both lists this short the means are
    // equal, the ratio is 0 and no mask bit is set.
    if (values.size() < 2)
    {
        mean = 100;
        sigma = 10;
        return;
    }
    int_vector_moments(values.data(), static_cast<int>(values.size()), 1, &mean, &sigma, nullptr,
                       nullptr);
}

// Stores means, sigmas, weights and both masks in the type entry and returns its text for the
// statistics file. With print only the heading line goes to the console.
std::string TypeStatistics(MvcDatabase& db, int typeIndex, bool print)
{
    MvcTypeEntry& t = db.types[static_cast<std::size_t>(typeIndex)];
    const std::string type = std::string(mvc_field_text(t.name));
    const int features = std::clamp(static_cast<int>(t.featureCount), 0, kMvcVectorValues);
    std::string out =
        legacy_text::Format("Type %-22s has %3d Good and %3d Bad, Size= %2d\n", type.c_str(),
                            static_cast<int>(t.goodCount), static_cast<int>(t.badCount), features);
    if (print)
        ConsolePrintf("%s", out.c_str());
    int separation = 0;
    int strong = 0;
    for (int i = 0; i < features; ++i)
    {
        const auto f = static_cast<std::size_t>(i);
        const std::vector<int> good = ListValues(db.good, t.goodIndices.data(), t.goodCount, i);
        const std::vector<int> bad = ListValues(db.bad, t.badIndices.data(), t.badCount, i);
        MeanSigma(good, t.goodMean[f], t.goodSigma[f]);
        MeanSigma(bad, t.badMean[f], t.badSigma[f]);
        // The floor of 1.0 guards against a zero divisor when all values are alike. Good mean 150
        // and bad mean 100 with sigmas of 10 give 50 / 20 = 2.5, which sets both mask bits.
        const double ratio =
            std::fabs(t.goodMean[f] - t.badMean[f]) / std::max(t.goodSigma[f] + t.badSigma[f], 1.0);
        t.weight[f] = ratio;
        if (ratio > kSeparationThreshold)
            separation |= 1 << i;
        if (ratio > 1)
            strong |= 1 << i;
        out += legacy_text::Format(
            "Parm %-12s %3d %3d %6s GM %7.1f S %6.1f  BM %7.1f S %6.1f, Ratio %5.2f\n",
            type.c_str(), static_cast<int>(good.size()), static_cast<int>(bad.size()),
            std::string(mvc_feature_name(type, i)).c_str(), t.goodMean[f], t.goodSigma[f],
            t.badMean[f], t.badSigma[f], ratio);
    }
    t.separationMask = separation;
    t.strongMask = strong;
    // One place more than the largest clamped feature count, for the terminator mask_to_bit_string
    // writes.
    char separationText[kMvcVectorValues + 1];
    char strongText[kMvcVectorValues + 1];
    mask_to_bit_string(separation, separationText, features);
    mask_to_bit_string(strong, strongText, features);
    out += legacy_text::Format("Mask %-12s mask %s %s, Thr= %5.2f,  %d Types\n\n", type.c_str(),
                               separationText, strongText, kSeparationThreshold, db.typeCount);
    return out;
}

// Sample lines of one list into text; the lines written, pruned ones counted
// as skipped.
int QuickSampleLines(const std::vector<MvcSample>& samples, const MvcTypeEntry& t, bool good,
                     std::string& text, int& skipped)
{
    int lines = 0;
    const std::int32_t* indices = good ? t.goodIndices.data() : t.badIndices.data();
    const int count =
        std::clamp(static_cast<int>(good ? t.goodCount : t.badCount), 0, kMvcMaxListed);
    for (int k = 0; k < count; ++k)
    {
        const int index = indices[k];
        if (index < 0 || index >= kMvcMaxSamples)
            continue;
        const MvcSample& s = samples[static_cast<std::size_t>(index)];
        // An empty name marks a sample blanked by prune_mvc_type; leaving it out here is what
        // keeps it from the saved quick files.
        if (s.name[0] == '\0')
        {
            ++skipped;
            continue;
        }
        write_chip_line(text, mvc_field_text(s.type), mvc_field_text(s.name), "P_no",
                        good ? kMvcGood : kMvcBad, s.values.data());
        ++lines;
    }
    return lines;
}

std::string QuickName(std::string_view base, std::string_view extension)
{
    return legacy_text::ReplaceExtension(base, extension);
}

} // namespace

int get_mvc_new_feature_set()
{
    return newFeatureSet.load();
}

void set_mvc_new_feature_set(int flag)
{
    newFeatureSet = flag;
}

std::string mvc_training_board_name()
{
    LoadState& s = State();
    std::lock_guard hold(s.lock);
    return s.trainingBoard;
}

bool mvc_manual_force_pending()
{
    return manualForcePending.load();
}

void set_mvc_manual_force_pending(bool pending)
{
    manualForcePending = pending;
}

MvcQuickFileNames mvc_quick_file_names()
{
    LoadState& s = State();
    std::lock_guard hold(s.lock);
    return s.names;
}

// Builds the names and, when the board has no good quick file yet, copies those of the last
// successful load under the new names. The result is 0 in every case.
int set_mvc_quick_file_names(int /*force*/)
{
    // Read before the mutex is taken, so only the shared names are worked on under it.
    const std::string base = mvc_family_training() != 0
                                 ? get_database_name()
                                 : "cad/" + std::string(get_view_file_name());
    LoadState& s = State();
    std::lock_guard hold(s.lock);
    // Board and view file names become paths: a name that could leave the
    // working folder names no file at all.
    if (!mvc_is_safe_relative_path(base))
    {
        log_printf("MVC: quick files skipped: unsafe board file name <%s>", base.c_str());
        // Empty names are the signal to the other functions here: the save returns -1 and the
        // force file is not read.
        s.names = {"", "", "", ""};
        return 0;
    }
    s.names = {QuickName(base, ".trg"), QuickName(base, ".trb"), QuickName(base, ".trff"),
               QuickName(base, ".frc")};
    log_printf("MVC: trg = %s %s", s.names.goodQuick.c_str(), s.names.badQuick.c_str());
    std::error_code error;
    // Nothing is copied when the new file exists, when no load has succeeded yet, or when the
    // names are unchanged. A failing exists call gives false and counts as a missing file.
    if (std::filesystem::exists(mvc_native(s.names.goodQuick), error) ||
        s.loaded.goodQuick.empty() || s.loaded.goodQuick == s.names.goodQuick)
        return 0;
    ConsolePrintf("\n\nNOTE //  It may be advisable to retrain the PCB\n\n");
    const auto copy = [](const std::string& from, const std::string& to)
    {
        std::error_code copyError;
        // A failed copy is only logged; the new names stay in force.
        if (!kyv::files::CopyFileAtomic(mvc_native(from), mvc_native(to), copyError))
            log_printf("MVC: cannot copy %s to %s: %s", from.c_str(), to.c_str(),
                       copyError.message().c_str());
    };
    copy(s.loaded.goodQuick, s.names.goodQuick);
    copy(s.loaded.badQuick, s.names.badQuick);
    if (std::filesystem::exists(mvc_native(s.names.manualForce), error) &&
        !s.loaded.manualForce.empty())
        copy(s.loaded.manualForce, s.names.manualForce);
    return 0;
}

// Emptying the summary file matters because read_mvc_training_lines appends to it: the two
// summaries of a load then start from an empty file.
void clear_mvc_database(MvcDatabase& db)
{
    db.ClearTypes();
    mvc_rewrite_file(mvc_native(kMvcLoadSummaryFile), "");
    mvc_rewrite_file(mvc_native(kMvcStatisticsFile), "");
}

// The first letter alone decides how many features are compared while loading and pruning: "soic"
// gives 13, while an empty type or an unlisted letter gives 20.
int mvc_load_feature_count(std::string_view type)
{
    switch (type.empty() ? '\0' : type[0])
    {
    case 'b':
    case 'd':
        return 8;
    case 'p':
        return 12;
    case 'q':
        return 6;
    case 's':
        return 13;
    case 't':
        return 18;
    default:
        return 20;
    }
}

// Reads, classifies and files one sample after another, so each is judged against those entered
// before it. The caller keeps the file open and closes it.
int read_mvc_training_lines(MvcDatabase& db, std::FILE* file, std::string_view path, bool good)
{
    std::vector<MvcSample>& samples = good ? db.good : db.bad;
    char line[kLineRoom];
    int i = 0;
    int correct = 0;
    int skipped = 0;
    // The array limit is tested before reading, so a full array ends the loop without taking
    // another line.
    while (i < kMvcMaxSamples && read_bounded_line(file, line, sizeof line))
    {
        const std::string_view text(line);
        if (text.starts_with("f "))
        {
            const std::vector<std::string> words = legacy_text::Words(text.substr(2));
            if (!words.empty())
            {
                LoadState& s = State();
                std::lock_guard hold(s.lock);
                // Each "f" line replaces the name, in good and bad files alike.
                s.trainingBoard = words[0];
            }
            continue;
        }
        if (!text.starts_with('c'))
            continue;
        // The slot number moves on only after a line was parsed, so a rejected line leaves no gap
        // and the next one uses the same slot.
        MvcSample& sample = samples[static_cast<std::size_t>(i)];
        if (!ParseSampleLine(text, sample))
            continue;
        FollowFeatureSet(sample);
        const std::string_view type = mvc_field_text(sample.type);
        // Only good samples refresh the statistics on the way: at number 100 the pass sees samples
        // 0 to 99. Bad samples are read with the statistics the good file left.
        if (good && i > 0 && i % 100 == 0)
            compute_mvc_type_statistics(db, false);
        // Samples before number 201 keep -1 and a run of 0, so they are neither counted as correct
        // nor skipped.
        int result = -1;
        int same = 0;
        if (i >= kClassifyFrom)
        {
            result = mvc_nn_classify(db, sample.values.data(), type, mvc_field_text(sample.name), 0,
                                     mvc_load_feature_count(type), nullptr, nullptr, &same);
            if (result == (good ? kMvcGood : kMvcBad))
                ++correct;
        }
        // A bad sample the database already calls bad among a long run of
        // bad neighbours adds nothing.
        if (!good && i >= kClassifyFrom && result == kMvcBad && same > 50)
            ++skipped;
        else
            add_mvc_sample_to_type(db, i, good, type, nullptr);
        // A skipped bad sample still uses up its slot, so the stored total counts samples read,
        // not entries listed under types.
        ++i;
    }
    (good ? db.goodSamples : db.badSamples) = i;
    const std::string pathText(path);
    const std::string summary = legacy_text::Format(
        "%4d records loaded (%3d Correct, %3d Skipped) from %s, f=%d Max=%3d Ncm6= %d\n", i,
        correct, skipped, pathText.c_str(), 0, db.typeCount, newFeatureSet.load());
    ConsolePrintf("%s", summary.c_str());
    // The summary ends in a newline; the precision of size minus one drops it for the log.
    log_printf("%.*s", static_cast<int>(summary.size() - 1), summary.c_str());
    mvc_append_to_file(mvc_native(kMvcLoadSummaryFile), summary);
    return i;
}

int read_mvc_training_file(MvcDatabase& db, std::string_view path, bool good)
{
    const std::string pathText(path);
    log_printf("NN trying to open %s, good=%d", pathText.c_str(), good ? 1 : 0);
    std::FILE* file = std::fopen(mvc_native(path).c_str(), "r");
    // Setting the count to 0 keeps an earlier load's total from surviving; load_mvc_database turns
    // the 0 into its error result.
    if (file == nullptr)
    {
        (good ? db.goodSamples : db.badSamples) = 0;
        return 0;
    }
    ConsolePrintf("Loading training file %s\n", pathText.c_str());
    log_printf("NN opened %s", pathText.c_str());
    const int read = read_mvc_training_lines(db, file, path, good);
    std::fclose(file);
    return read;
}

// Works in two passes: all lists are shortened first, then the cut samples are judged, so none is
// measured against another that is still waiting.
int reload_mvc_good_samples(MvcDatabase& db)
{
    // Each type keeps its first 100 good entries; of the entries cut off,
    // those the kept ones already classify well are left out.
    std::vector<std::vector<int>> cut(static_cast<std::size_t>(db.typeCount));
    for (int k = 0; k < db.typeCount; ++k)
    {
        MvcTypeEntry& t = db.types[static_cast<std::size_t>(k)];
        log_printf("InitialGood Type %-12s has %2d intries",
                   std::string(mvc_field_text(t.name)).c_str(), static_cast<int>(t.goodCount));
        // With 250 entries, positions 100 to 249 are set aside and 100 stay; a list of 80 is left
        // whole. The indices are copied out because the list grows again below.
        const int listed = std::clamp(static_cast<int>(t.goodCount), 0, kMvcMaxListed);
        for (int e = kKeptGood; e < listed; ++e)
            cut[static_cast<std::size_t>(k)].push_back(t.goodIndices[static_cast<std::size_t>(e)]);
        t.goodCount = std::min(listed, kKeptGood);
    }
    int reverted = 0;
    int correct = 0;
    int skipped = 0;
    for (const std::vector<int>& indices : cut)
        for (const int index : indices)
        {
            if (index < 0 || index >= kMvcMaxSamples)
                continue;
            const MvcSample& s = db.good[static_cast<std::size_t>(index)];
            const std::string_view type = mvc_field_text(s.type);
            double nearest = 0;
            int same = 0;
            const int result =
                mvc_nn_classify(db, s.values.data(), type, mvc_field_text(s.name), 0,
                                mvc_load_feature_count(type), &nearest, nullptr, &same);
            if (result == kMvcGood)
                ++correct;
            // All three tests must hold for a sample to be left out: called good, more than 50
            // same-class neighbours, and a nearest distance under 100. A good result with a run of
            // 50 is entered again.
            if (result == kMvcGood && same > 50 && nearest < 100)
            {
                ++skipped;
                continue;
            }
            add_mvc_sample_to_type(db, index, true, type, nullptr);
            ++reverted;
        }
    log_printf("%4d records reloaded (%3d Reverted, %3d Correct, %3d Skipped)", reverted + skipped,
               reverted, correct, skipped);
    for (int k = 0; k < db.typeCount; ++k)
    {
        const MvcTypeEntry& t = db.types[static_cast<std::size_t>(k)];
        log_printf("Pruned Good Type %-12s has %2d entries",
                   std::string(mvc_field_text(t.name)).c_str(), static_cast<int>(t.goodCount));
    }
    return reverted;
}

// Recomputes each type from its current lists and replaces the whole file. It assigns weights and
// masks anew, so force lines have to be applied after the last call.
void compute_mvc_type_statistics(MvcDatabase& db, bool print)
{
    std::string text;
    for (int k = 0; k < db.typeCount; ++k)
        text += TypeStatistics(db, k, print);
    mvc_rewrite_file(mvc_native(kMvcStatisticsFile), text);
}

// The leftmost character is bit 0: "1011" gives 1 + 4 + 8 = 13. Any character but '1' leaves its
// bit clear.
int bit_string_to_mask(std::string_view text)
{
    int mask = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(text.size(), kMvcVectorValues); ++i)
        if (text[i] == '1')
            mask |= 1 << i;
    return mask;
}

// The reverse of bit_string_to_mask: mask 13 with length 5 gives "10110" and returns 3. The buffer
// needs length + 1 characters; a length of zero or less writes just the terminator.
int mask_to_bit_string(int mask, char* buffer, int length)
{
    int ones = 0;
    for (int i = 0; i < length; ++i)
    {
        const bool set = (mask & (1 << i)) != 0;
        buffer[i] = set ? '1' : '0';
        ones += set ? 1 : 0;
    }
    buffer[std::max(length, 0)] = '\0';
    return ones;
}

// Builds both texts in memory before writing either. Takes the mutex of LoadState through the name
// getters, so a caller must not hold it.
int save_mvc_quick_files(const MvcDatabase& db)
{
    const MvcQuickFileNames names = mvc_quick_file_names();
    if (names.goodQuick.empty() || names.badQuick.empty())
    {
        ConsolePrintf("Error saving the MVC status %d %d\n", -1, -1);
        return -1;
    }
    ConsolePrintf("\nSaving Quick status for %d types to %s\n", db.typeCount,
                  names.goodQuick.c_str());
    log_printf("Saving Quick status for %d types to %s", db.typeCount, names.goodQuick.c_str());
    std::string goodText;
    std::string badText;
    int lines = 0;
    int skipped = 0;
    for (int k = 0; k < db.typeCount; ++k)
    {
        const MvcTypeEntry& t = db.types[static_cast<std::size_t>(k)];
        const std::string type = std::string(mvc_field_text(t.name));
        // The count in this heading includes pruned entries, whose lines are left out, so it can
        // be larger than the number of lines that follow.
        goodText += legacy_text::Format("tg %2d %-12s %d \n", k, type.c_str(),
                                        static_cast<int>(t.goodCount));
        lines += QuickSampleLines(db.good, t, true, goodText, skipped);
        badText += legacy_text::Format("tb %2d %-12s %d \n", k, type.c_str(),
                                       static_cast<int>(t.badCount));
        lines += QuickSampleLines(db.bad, t, false, badText, skipped);
    }
    goodText += "f " + mvc_training_board_name() + "\nv 1\n";
    const bool goodWritten = mvc_rewrite_file(mvc_native(names.goodQuick), goodText);
    // The bad file is written even if the good one failed; either failure gives -1, and the
    // message shows which.
    const bool badWritten = mvc_rewrite_file(mvc_native(names.badQuick), badText);
    if (!goodWritten || !badWritten)
    {
        ConsolePrintf("Error saving the MVC status %d %d\n", goodWritten ? 0 : -1,
                      badWritten ? 0 : -1);
        return -1;
    }
    ConsolePrintf("Saved %d types, %d lines, %d skipped to %s and %s\n", db.typeCount, lines,
                  skipped, names.goodQuick.c_str(), names.badQuick.c_str());
    return db.typeCount;
}

// For callers outside the store's lock; load_mvc_database is already inside Change and calls the
// other form.
int save_mvc_quick_files()
{
    return chip_classifier_store().Change([](MvcDatabase& db) { return save_mvc_quick_files(db); });
}

int load_mvc_database(int /*rebuild*/)
{
    int goodRead = 0;
    int badRead = 0;
    try
    {
        return chip_classifier_store().Change(
            [&](MvcDatabase& db)
            {
                db.loading = true;
                // Armed here and used up by read_mvc_manual_force below. The returns for missing
                // good or bad data come before that call and leave it set.
                manualForcePending = true;
                set_mvc_quick_file_names(1);
                const MvcQuickFileNames names = mvc_quick_file_names();
                std::error_code error;
                // The old snapshot goes first, so a load that stops early does not leave it behind
                // as if it were current. Errors such as a missing file are ignored.
                for (const std::string& name : {names.goodQuick, names.badQuick})
                    if (!name.empty())
                        std::filesystem::remove(mvc_native(name), error);
                log_printf("MVC_NN: loading ordinary (untrained) data");
                clear_mvc_database(db);
                goodRead = read_mvc_training_file(db, kMvcGoodTrainingFile, true);
                badRead = read_mvc_training_file(db, kMvcBadTrainingFile, false);
                // Brings the bad samples into the statistics before the good lists are thinned by
                // classification.
                compute_mvc_type_statistics(db, false);
                reload_mvc_good_samples(db);
                // Cleared before the data checks, so the two error returns leave it false as well.
                db.loading = false;
                log_printf("MVC_NN: %d good points loaded, %d bad points loaded, %d types",
                           goodRead, badRead, db.typeCount);
                // The good file is checked first, so -2 is the result when both are empty. Both
                // cases set the training mode to 0.
                if (goodRead == 0)
                {
                    store_mvc_training_mode(0);
                    ConsolePrintf("MVC Training data Error: No Good Data in %s\n",
                                  std::string(kMvcGoodTrainingFile).c_str());
                    return -2;
                }
                if (badRead == 0)
                {
                    store_mvc_training_mode(0);
                    ConsolePrintf("MVC Training data Error: No  Bad Data in %s\n",
                                  std::string(kMvcBadTrainingFile).c_str());
                    return -3;
                }
                // Needed again because the thinning changed the good lists; the force lines then
                // act on these final weights, and the save comes last.
                compute_mvc_type_statistics(db, true);
                read_mvc_manual_force(db);
                save_mvc_quick_files(db);
                // Only mode 0 is raised to 3; another mode already chosen is kept.
                if (get_mvc_training_mode() == 0)
                    store_mvc_training_mode(3);
                LoadState& s = State();
                std::lock_guard hold(s.lock);
                // Reached only on success, so a later board copies its first quick files from a
                // load that completed.
                s.loaded = names;
                return 0;
            });
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory switches the classifier setting to 0 and ends in -1 instead of
        // passing the exception to the caller.
        ConsolePrintf("\nError: Cannot Malloc NN Data\n");
        log_printf("MVC  Error: Cannot Malloc Nearest neighbour Data");
        set_mvc_classifier_setting(0);
        return -1;
    }
}
