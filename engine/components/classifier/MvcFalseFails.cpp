/*
 * Keeps recent failed classifications so that a component later found to be good can be taught to
 * the classifier. Recording puts the vector into a ring under the ring's lock; a repair finds it
 * by component and barcode and passes it to the insertion, which runs under the store's exclusive
 * lock. The insertion stores the vector, logs the present verdict on it, files it under its type
 * and appends it to the board's files. Reinspection feeds the same insertion from the last
 * classified vector instead of the ring.
 */
#include "engine/components/classifier/MvcFalseFails.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/ChipTraining.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/classifier/MvcForce.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/FixedText.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{

struct FailedClassification
{
    std::array<int, kMvcVectorValues> values{};
    int oldResult = 0;
    std::array<char, 18> name{};
    std::array<char, 38> type{};
    std::array<char, 28> barcode{};
};

// Written over an entry's oldResult once its vector has been inserted, so that repairing it again
// returns its position without adding the same sample twice.
constexpr int kRepaired = -2;

// The counter counts recorded failures and does not wrap; the slot is the counter modulo 128. With
// 130 recorded, the next goes to slot 2 and replaces the oldest. The lock guards the entries, the
// counter and the log handle together.
struct FailedRing
{
    std::mutex lock;
    std::array<FailedClassification, kMvcFailedRing> entries{};
    long long counter = 0;
    std::FILE* log = nullptr;
};

FailedRing& Ring()
{
    static FailedRing ring;
    return ring;
}

// Copies text into a fixed field; a text cut to fit is logged.
template <std::size_t N>
void CopyLogged(std::array<char, N>& field, std::string_view text, const char* what)
{
    // One place is needed for the terminator, so a text of exactly N characters is already cut: 18
    // characters in the name field become 17.
    if (text.size() >= N)
        log_printf("MVC: %s cut to %zu characters: %.*s", what, N - 1,
                   static_cast<int>(text.size()), text.data());
    copy_bounded(field.data(), N, text);
}

void AppendLine(std::string_view path, const std::string& text)
{
    // A failed append is only logged; the insertion that called it goes on.
    if (!mvc_append_to_file(mvc_native(path), text))
        log_printf("MVC: cannot append to %.*s", static_cast<int>(path.size()), path.data());
}

// The "time" line and the sample line on the board's quick file of the
// sample's kind and on its false-fail log.
void AppendToBoardFiles(std::string_view type, std::string_view component, bool good, int result,
                        const int* values)
{
    std::string text = legacy_text::Format("time %s %s\n", current_date_time(), get_board_name());
    write_chip_line(text, type, component, "P_no", result, values);
    const MvcQuickFileNames names = mvc_quick_file_names();
    // The two files are handled independently: an empty name skips that file with a log line, and
    // the other still gets the text.
    for (const std::string& name : {good ? names.goodQuick : names.badQuick, names.falseFailLog})
    {
        if (name.empty())
            log_printf("MVC: false fail not written: the board's file names are unsafe");
        else
            AppendLine(name, text);
    }
}

// Must run under the store's exclusive lock, as it changes the sample array and the type lists.
// The sample is written into the first unused slot, but the sample count is raised only near the
// end, after classification and filing.
int InsertLocked(MvcDatabase& db, std::string_view component, std::string_view type, bool good,
                 const int* values)
{
    const std::string componentText(component);
    const std::string typeText(type);
    std::vector<MvcSample>& samples = good ? db.good : db.bad;
    int& count = good ? db.goodSamples : db.badSamples;
    // Checked before anything is written: at 10000 samples the position would lie beyond the
    // array.
    if (count >= kMvcMaxSamples)
    {
        ConsolePrintf("\nMVC buffer is full, can't insert FF data for %s %s\n",
                      componentText.c_str(), typeText.c_str());
        log_printf("MVC buffer is full, can't insert FF data for %s %s", componentText.c_str(),
                   typeText.c_str());
        return -1;
    }
    if (component.size() >= sizeof(MvcSample::name) || type.size() >= sizeof(MvcSample::type))
        log_printf("MVC: false fail names cut to their fields: %s %s", componentText.c_str(),
                   typeText.c_str());
    const int position = count;
    MvcSample& s = samples[static_cast<std::size_t>(position)];
    // Clears whatever the slot held. Only 20 of the 21 values are copied below, so the last one
    // stays 0.
    s = MvcSample{};
    std::copy_n(values, kMvcVectorValues, s.values.begin());
    s.SetType(type);
    s.SetName(component);
    std::string ffLog =
        legacy_text::Format("\nabout to classify NN for FF for %s %s at %s\n", typeText.c_str(),
                            componentText.c_str(), current_date_time());
    // Asked before the sample is filed under its type, so r is the verdict without it in the
    // lists. The overload taking the database is used because the store is already locked here,
    // and the optional distances are not wanted.
    const int r = mvc_nn_classify(db, s.values.data(), type, component, 0, mvc_feature_count(type),
                                  nullptr, nullptr, nullptr);
    ffLog += legacy_text::Format("about to add element to %d list r=%d, i=%d\n", good ? 1 : 0, r,
                                 position);
    int added = add_mvc_sample_to_type(db, position, good, type, nullptr);
    // Only a full good or bad list is worth pruning. A result of -1 means the type table itself is
    // full, which thinning one type's list cannot change, so it goes straight to the status text.
    if (added == -2 || added == -3)
    {
        // A full list makes room by thinning out its redundant samples.
        prune_mvc_type(db, type, 0, added == -2 ? kMvcPruneGood : kMvcPruneBad);
        const std::string text =
            legacy_text::Format(added == -2 ? "Auto Pruning Good data: Type %s was full at %s\n"
                                            : "Auto Pruning  Bad data: Type %s was full at %s\n",
                                typeText.c_str(), current_date_time());
        // The second attempt's result replaces the first, so the status below tells whether
        // pruning made room.
        added = add_mvc_sample_to_type(db, position, good, type, nullptr);
        ConsolePrintf("%s", text.c_str());
        AppendLine("log/auto_prune.log", text);
        // The text ends in a newline for the console and the file; the length less one leaves it
        // out of the log line.
        log_printf("%.*s", static_cast<int>(text.size() - 1), text.c_str());
    }
    const char* status = added >= 0    ? "OK"
                         : added == -2 ? "good buffer full"
                         : added == -3 ? "bad  buffer full"
                                       : "type unknown";
    const std::string inserting =
        legacy_text::Format("Inserting %-12s %8s at %4d Result= %4d, %s\n", typeText.c_str(),
                            componentText.c_str(), position, added, status);
    ConsolePrintf("%s", inserting.c_str());
    ffLog += inserting;
    AppendLine("data/Mv/ff_log.txt", ffLog);
    // From here on the slot is taken and the next insertion uses the one after it, also when no
    // list accepted this sample.
    ++count;
    AppendToBoardFiles(type, component, good, r, s.values.data());
    return 0;
}

} // namespace

// Looks at the second and third characters only: "C-12" becomes "C:12" and "CR-5" becomes "CR:5",
// while a '-' further on stays. Recording and repair both go through this mapping, so a name
// matches in either spelling.
std::string mvc_ring_component_name(std::string_view component)
{
    std::string name(component);
    for (std::size_t i : {1u, 2u})
        if (i < name.size() && name[i] == '-')
            name[i] = ':';
    return name;
}

// Reads at least 20 values, whatever the type's feature count. The ring entry is filled even when
// the log file cannot be opened.
void record_failed_classification(const int* values, std::string_view component,
                                  std::string_view type, int oldResult)
{
    // The ring and its log use the mapped name; the component keeps its own.
    const std::string name = mvc_ring_component_name(component);
    const std::string barcode = get_current_barcode();
    FailedRing& ring = Ring();
    std::lock_guard hold(ring.lock);
    FailedClassification& e = ring.entries[static_cast<std::size_t>(ring.counter % kMvcFailedRing)];
    ++ring.counter;
    std::copy_n(values, kMvcVectorValues, e.values.begin());
    e.oldResult = oldResult;
    // Opened by the first failure and kept open. If opening fails the handle stays null, and the
    // next failure tries again.
    if (ring.log == nullptr)
        ring.log = std::fopen(mvc_native("log/failed_mvc.log").c_str(), "a");
    if (ring.log != nullptr)
    {
        std::fprintf(ring.log, "d %-12s %-12s %-12s %3d ", name.c_str(), std::string(type).c_str(),
                     barcode.c_str(), oldResult);
        for (int i = 0; i < kMvcVectorValues; ++i)
            std::fprintf(ring.log, "%3d ", values[i]);
        std::fputc('\n', ring.log);
        // The file stays open between failures, so each line is flushed to be readable at once.
        std::fflush(ring.log);
    }
    CopyLogged(e.name, name, "failed component name");
    CopyLogged(e.type, type, "failed type name");
    CopyLogged(e.barcode, barcode, "failed board barcode");
}

void close_failed_mvc_log()
{
    FailedRing& ring = Ring();
    std::lock_guard hold(ring.lock);
    if (ring.log != nullptr)
        std::fclose(ring.log);
    // The null handle is what makes the next failure open the file again.
    ring.log = nullptr;
}

int repair_mvc_false_fail(std::string_view component, std::string_view barcode)
{
    // Compared as the ring stored them: mapped and cut to their fields.
    FailedClassification wanted;
    // Cutting the wanted texts to the same field sizes lets a name or barcode that was too long
    // for the ring still match its stored, shortened form.
    copy_bounded(wanted.name.data(), wanted.name.size(), mvc_ring_component_name(component));
    copy_bounded(wanted.barcode.data(), wanted.barcode.size(), barcode);
    const std::string componentText(component);
    const std::string barcodeText(barcode);
    FailedRing& ring = Ring();
    std::lock_guard hold(ring.lock);
    // Every entry the ring still holds: the last 128.
    const long long first = std::max(ring.counter - kMvcFailedRing, 0LL);
    log_printf("MVCFF: Searching for %s %s from %lld to %lld", componentText.c_str(),
               barcodeText.c_str(), first, ring.counter);
    // Runs from the oldest entry to the newest and stops at the first match. With 200 recorded,
    // positions 72 to 199 are searched, position 199 being slot 71; with 5 recorded, positions 0
    // to 4.
    for (long long position = first; position < ring.counter; ++position)
    {
        FailedClassification& e = ring.entries[static_cast<std::size_t>(position % kMvcFailedRing)];
        if (mvc_field_text(e.name) != mvc_field_text(wanted.name) ||
            mvc_field_text(e.barcode) != mvc_field_text(wanted.barcode))
            continue;
        // Positions are long long but the result is an int, so a larger one is held at the int
        // maximum instead of wrapping.
        const int at = static_cast<int>(std::min<long long>(position, 2147483647));
        if (e.oldResult == kRepaired)
            return at;
        const std::string line = legacy_text::Format(
            "MVCFF: Found         %s %s   at %d", componentText.c_str(), barcodeText.c_str(), at);
        AppendLine("log/repair_ff.log", line + "\n");
        log_printf("%s", line.c_str());
        // Inserted as good, since the ring's verdict of bad is what the repair overturns. The
        // stored, mapped name is passed on, not the caller's spelling.
        insert_mvc_false_fail(mvc_field_text(e.name), mvc_field_text(e.type), true,
                              e.values.data());
        e.oldResult = kRepaired;
        return at;
    }
    log_printf("MVCFF: Failed ToFind %s %s   in %lld", componentText.c_str(), barcodeText.c_str(),
               ring.counter);
    return -2;
}

int repair_mvc_false_fail_line(std::string_view line)
{
    const std::vector<std::string> words = legacy_text::Words(line);
    if (words.size() < 3)
        return -2;
    // The line gives the barcode before the component, the repair takes them the other way round.
    return repair_mvc_false_fail(words[2], words[1]);
}

int insert_mvc_false_fail(std::string_view component, std::string_view type, bool good,
                          const int* values)
{
    return chip_classifier_store().Change(
        [&](MvcDatabase& db) { return InsertLocked(db, component, type, good, values); });
}

int reinspect_for_mvc(std::string_view component, std::string_view type, bool good)
{
    // Only the component is compared, not the type. On a mismatch the component is lit, snapped
    // and inspected again so that its own vector replaces the other one.
    if (last_mvc_vector().component != component)
    {
        set_component_lighting_and_snap();
        inspect_current_box();
    }
    // Fetched after the possible inspection, because a copy taken before it would hold the
    // previous component's values.
    const MvcLastVector last = last_mvc_vector();
    return insert_mvc_false_fail(component, type, good, last.values.data());
}

void search_mvc_false_fail_list(std::string_view type)
{
    const std::string typeText(type);
    // The text is built under the shared lock and written to the file after the lock is released,
    // so file access does not hold up a change of the database. Before first use there is no
    // database, and only the heading with 0 types is written.
    std::string text = chip_classifier_store().Read(
        [&](const MvcDatabase* db)
        {
            const int types = db == nullptr ? 0 : db->typeCount;
            std::string out = legacy_text::Format("\n! Searching for <%s> in %d at %s\n!\n",
                                                  typeText.c_str(), types, current_date_time());
            for (int k = 0; k < types; ++k)
            {
                const std::string_view name =
                    mvc_field_text(db->types[static_cast<std::size_t>(k)].name);
                out += legacy_text::Format("t %2d %s\n", k, std::string(name).c_str());
                if (name == type)
                    out += "Found " + typeText + "\n";
            }
            return out;
        });
    mvc_append_to_file(mvc_native("log/mvc_ff_list.txt"), text);
}

void reset_mvc_failed_ring()
{
    FailedRing& ring = Ring();
    std::lock_guard hold(ring.lock);
    ring.entries = {};
    // Positions start again at 0, so a repair finds nothing until the next failure is recorded.
    ring.counter = 0;
    if (ring.log != nullptr)
        std::fclose(ring.log);
    ring.log = nullptr;
}
