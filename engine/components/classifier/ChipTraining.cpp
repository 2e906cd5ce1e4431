/*
 * Collects raw feature vectors with running sums per type and turns them into text blocks appended
 * to the training files. record_raw_chip_sample fills the shared tables, write_chip_training_file
 * works out mean and sigma, appends the block and resets the counters, and the save functions note
 * in writtenFlags which kind was saved. build_mvc_training_matrix reads those flags to decide on a
 * database reload and then clears them. Functions ending in Locked expect the caller to hold the
 * tables' mutex, which is not recursive.
 */
#include "engine/components/classifier/ChipTraining.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/chip/locator/ChipDistanceTraining.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/MvcFeatureNames.h"
#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/FixedText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

namespace
{

// Both vectors are either empty or at full size. Entries below chipCount and typeCount are the
// current ones; what lies above is left over or blank. In writtenFlags, 1 stands for good samples
// and 2 for bad ones.
struct RawTrainingTables
{
    std::mutex lock;
    std::vector<RawChipRecord> chips;
    std::vector<RawTypeStats> types;
    int chipCount = 0;
    int typeCount = 0;
    int writtenFlags = 0;
};

RawTrainingTables& Tables()
{
    static RawTrainingTables tables;
    return tables;
}

std::string Text(std::string_view s)
{
    return std::string(s);
}

// The written feature count of a type: its classifier feature count, never
// more than a record holds.
int LineFeatures(std::string_view type)
{
    return std::clamp(mvc_feature_count(type), 0, kMvcVectorValues);
}

// Caller holds the lock. False when the tables cannot be had.
bool EnsureTablesLocked(RawTrainingTables& t)
{
    // A filled chip vector is the sign that both tables exist. After a failed allocation both are
    // emptied, so the next call tries again.
    if (!t.chips.empty())
        return true;
    try
    {
        t.chips.resize(kRawChipRecords);
        t.types.resize(kRawChipTypes);
    }
    catch (const std::bad_alloc&)
    {
        t.chips.clear();
        t.types.clear();
        log_printf("MVC: ERROR cannot Malloc chips data");
        // This stores to an atomic and takes no lock, so it can be called with the tables' mutex
        // held.
        set_mvc_classifier_setting(0);
        return false;
    }
    return true;
}

void ZeroLocked(RawTrainingTables& t)
{
    std::fill(t.chips.begin(), t.chips.end(), RawChipRecord{});
    std::fill(t.types.begin(), t.types.end(), RawTypeStats{});
    log_printf("zero_chips_and_types: Max chip= %d Max_type= %d", t.chipCount, t.typeCount);
}

int FindTypeLocked(const RawTrainingTables& t, std::string_view type)
{
    for (int i = 0; i < t.typeCount; ++i)
        if (mvc_field_text(t.types[static_cast<std::size_t>(i)].name) == type)
            return i;
    return -1;
}

// Mean and sigma from the running sums. A type of one sample has no spread
// to measure: its sigma is 0.
void ComputeMeanSigma(RawTypeStats& s)
{
    const double n = s.count > 0 ? s.count : 2;
    for (std::size_t f = 0; f < s.sum.size(); ++f)
    {
        s.mean[f] = s.sum[f] / n;
        if (n <= 1)
        {
            s.sigma[f] = 0;
            continue;
        }
        // Sample variance from the sums alone, without a second pass over the chips. Samples 2 and
        // 4 have sum 6, squares 20 and mean 3: (20 - 36 + 18) / 1 = 2, so sigma is about 1.41.
        double variance =
            (s.sumOfSquares[f] - 2 * s.mean[f] * s.sum[f] + n * s.mean[f] * s.mean[f]) / (n - 1);
        // Rounding can push the variance of nearly equal samples just below zero, and the square
        // root needs a value that is not negative.
        if (variance < 0)
            variance = 1;
        s.sigma[f] = std::sqrt(variance);
    }
}

std::string BlockText(RawTrainingTables& t)
{
    std::string out;
    out += legacy_text::Format("! %s\n", current_date_time());
    // One header serves the whole block, so its column names follow the first chip's type even
    // when other types come after it.
    write_training_header(out,
                          t.chipCount > 0 ? mvc_field_text(t.chips[0].type) : std::string_view{});
    for (int i = 0; i < t.chipCount; ++i)
    {
        const RawChipRecord& c = t.chips[static_cast<std::size_t>(i)];
        write_chip_line(out, mvc_field_text(c.type), mvc_field_text(c.name), mvc_field_text(c.pNo),
                        c.oldResult, c.values.data());
    }
    out += '\n';
    const std::string board = get_board_name();
    for (int i = 0; i < t.typeCount; ++i)
    {
        const RawTypeStats& s = t.types[static_cast<std::size_t>(i)];
        const std::string type = Text(mvc_field_text(s.name));
        const int n = LineFeatures(type);
        // Each type adds a mean line with its sample count, a sigma line and a line with the board
        // name. Sums exist for 20 features, but just the type's own feature count is written.
        out += legacy_text::Format("\ntm %-9s %-15s %-7s %4.0f ", "", type.c_str(), "", s.count);
        for (int f = 0; f < n; ++f)
            out += legacy_text::Format("%4.0f ", s.mean[static_cast<std::size_t>(f)]);
        out += '\n';
        out += legacy_text::Format("tsigma       %-15s %-10s %d ", "", "", 0);
        for (int f = 0; f < n; ++f)
            out += legacy_text::Format("%4.0f ", s.sigma[static_cast<std::size_t>(f)]);
        out += "\nf " + board + "\n";
    }
    return out;
}

void WriteLocked(RawTrainingTables& t, const std::filesystem::path& path)
{
    // Mean and sigma are filled in here, before BlockText reads them; recording updates the sums
    // alone.
    for (int i = 0; i < t.typeCount; ++i)
        ComputeMeanSigma(t.types[static_cast<std::size_t>(i)]);
    const std::string shown = path.generic_string();
    if (mvc_append_to_file(path, BlockText(t)))
        log_printf("MVC: %d chips written to %s", t.chipCount, shown.c_str());
    ConsolePrintf("\n%d types, %d chips written to %s, %d Skipped\n", t.typeCount, t.chipCount,
                  shown.c_str(), 0);
    log_printf("MVC: %d types, %d chips written to %s, %d Skipped", t.typeCount, t.chipCount,
               shown.c_str(), 0);
    // The entries themselves stay in the vectors and are overwritten as new samples arrive.
    t.chipCount = 0;
    t.typeCount = 0;
}

// Appends the recorded chips to the training file of one kind; the written
// flag of that kind when any were.
void SaveKind(std::string_view file, int writtenBit, bool zeroAfter)
{
    RawTrainingTables& t = Tables();
    std::unique_lock hold(t.lock);
    if (!EnsureTablesLocked(t))
        return;
    const bool recorded = t.chipCount > 0;
    // write_chip_training_file locks the same mutex, so holding it across that call would
    // deadlock. The earlier count is remembered because the write sets chipCount to 0.
    hold.unlock();
    // The mode switch holds the classifier's samples back meanwhile.
    if (recorded)
        write_chip_training_file(mvc_native(file));
    hold.lock();
    if (recorded)
        t.writtenFlags |= writtenBit;
    if (zeroAfter)
        ZeroLocked(t);
}

} // namespace

void ensure_chip_training_tables()
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    if (EnsureTablesLocked(t))
        ZeroLocked(t);
}

void zero_chips_and_types()
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    if (EnsureTablesLocked(t))
        ZeroLocked(t);
}

void record_raw_chip_sample(const int* values, std::string_view component, std::string_view type,
                            int oldResult, int /*size*/)
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    if (!EnsureTablesLocked(t) || t.chipCount >= kRawChipRecords)
        return;
    RawChipRecord& c = t.chips[static_cast<std::size_t>(t.chipCount++)];
    std::copy_n(values, c.values.size(), c.values.begin());
    c.oldResult = oldResult;
    copy_bounded(c.name.data(), c.name.size(), component);
    copy_bounded(c.type.data(), c.type.size(), type);
    copy_bounded(c.pNo.data(), c.pNo.size(), "part_no");

    // A type entry has room for 40 characters while the chip record has 80. The search key is cut
    // to match; a longer uncut type would not find its shortened entry and would use up a new one
    // with each sample.
    int index = FindTypeLocked(t, mvc_field_text(c.type).substr(0, 39));
    if (index < 0)
    {
        // With the type table full the chip itself stays recorded; it just adds to no sums.
        if (t.typeCount >= kRawChipTypes)
            return;
        index = t.typeCount++;
        RawTypeStats& fresh = t.types[static_cast<std::size_t>(index)];
        // The slot may still hold sums from before the last counter reset, so it is blanked before
        // use.
        fresh = RawTypeStats{};
        copy_bounded(fresh.name.data(), fresh.name.size(), type);
    }
    RawTypeStats& s = t.types[static_cast<std::size_t>(index)];
    s.count += 1;
    for (std::size_t f = 0; f < s.sum.size(); ++f)
    {
        const double v = values[f];
        s.sum[f] += v;
        s.sumOfSquares[f] += v * v;
    }
}

int find_raw_chip_type(std::string_view type)
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    // No table check is needed: typeCount is 0 until the tables exist, so the search loop does not
    // run.
    return FindTypeLocked(t, type);
}

void write_chip_training_file(const std::filesystem::path& path)
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    if (EnsureTablesLocked(t))
        WriteLocked(t, path);
}

void write_training_header(std::string& out, std::string_view type)
{
    out += legacy_text::Format("! %-13s %-8s %-8s %3s ", "type", "name", "p_no", "ori");
    for (const std::string_view name : mvc_feature_names(type))
        out += legacy_text::Format("%4s ", Text(name).c_str());
    out += '\n';
}

void write_chip_line(std::string& out, std::string_view type, std::string_view name,
                     std::string_view pNo, int oldResult, const std::int32_t* values)
{
    out += legacy_text::Format("c %-13s %-8s %-8s %3d ", Text(type).c_str(), Text(name).c_str(),
                               Text(pNo).c_str(), oldResult);
    // The caller's array must hold at least this many values, as no length is passed along.
    const int n = LineFeatures(type);
    for (int f = 0; f < n; ++f)
        out += legacy_text::Format("%4d ", values[f]);
    out += '\n';
}

void save_mvc_good_data()
{
    SaveKind(kMvcGoodTrainingFile, 1, true);
}

void save_mvc_bad_data()
{
    // The tables are not blanked here; build_mvc_training_matrix does that after the reload.
    SaveKind(kMvcBadTrainingFile, 2, false);
}

void delete_mvc_training_data()
{
    {
        RawTrainingTables& t = Tables();
        std::lock_guard hold(t.lock);
        log_printf("Deleting good and bad chip training data - MaxType= %d  MaxChip= %d",
                   t.typeCount, t.chipCount);
    }
    ConsolePrintf("\nDeleting good and bad chip training data\n");
    // With an error code remove does not throw, and a file that is already gone counts as no
    // error.
    std::error_code error;
    std::filesystem::remove(mvc_native(kMvcGoodTrainingFile), error);
    std::filesystem::remove(mvc_native(kMvcBadTrainingFile), error);
    std::filesystem::remove(kyv::components::ChipDistanceTraining::FilePath(), error);
    reset_chip_distance_training();
    set_mvc_new_feature_set(1);
}

void build_mvc_training_matrix(int force)
{
    int flags = 0;
    {
        RawTrainingTables& t = Tables();
        std::lock_guard hold(t.lock);
        // The flags are copied and the lock let go, so recording and the count queries are not
        // blocked during the long load.
        flags = t.writtenFlags;
    }
    log_printf("MVC: build training matrix: Classified = %d, Force= %d", flags, force);
    if (flags != 0 || force != 0)
    {
        ConsolePrintf("Loading Raw Training data\n\nThis will take a minute or two\n\n");
        load_mvc_database(1);
    }
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    t.writtenFlags = 0;
    if (EnsureTablesLocked(t))
        ZeroLocked(t);
}

int raw_chip_count()
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    return t.chipCount;
}

int raw_chip_type_count()
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    return t.typeCount;
}

RawTypeStats raw_chip_type_stats(int index)
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    // The result is a copy that can be read without the lock. Its count and sums are current, but
    // mean and sigma are still 0: they are computed during a write, which resets typeCount before
    // it releases the lock.
    if (index < 0 || index >= t.typeCount)
        return {};
    return t.types[static_cast<std::size_t>(index)];
}

int mvc_training_written_flags()
{
    RawTrainingTables& t = Tables();
    std::lock_guard hold(t.lock);
    return t.writtenFlags;
}
