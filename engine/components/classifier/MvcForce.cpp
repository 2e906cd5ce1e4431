/*
 * Changes a filled classifier database in two ways: samples in dense same-class neighbourhoods are
 * blanked, and chosen features get their mask bits and weights set by hand. Pruning classifies
 * each valid listed sample against the database itself, marks the redundant ones and then saves
 * the quick files. Forcing goes from the force file through its lines to each type whose name
 * matches the pattern. It has to follow the statistics of MvcLoad.cpp, which assign masks and
 * weights afresh. The overloads without a database run the others inside the store's Change.
 */
#include "engine/components/classifier/MvcForce.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// A run must be longer than this: with 20 same-class neighbours an entry stays, with 21 it may go.
constexpr int kPruneRun = 20;
// Small but not zero, so a removed feature keeps a trace of weight.
constexpr double kRemovedWeight = 0.001;

// Prunes every even entry of one list that sits in a same-class run of more
// than 20; the number pruned.
int PruneList(MvcDatabase& db, MvcTypeEntry& t, bool good)
{
    std::vector<MvcSample>& samples = good ? db.good : db.bad;
    const std::int32_t* indices = good ? t.goodIndices.data() : t.badIndices.data();
    // The count is clamped before it bounds the loop, so a bad count cannot run past the index
    // list.
    const int count =
        std::clamp(static_cast<int>(good ? t.goodCount : t.badCount), 0, kMvcMaxListed);
    const std::string type(mvc_field_text(t.name));
    int pruned = 0;
    for (int k = 0; k < count; ++k)
    {
        const int index = indices[k];
        if (index < 0 || index >= kMvcMaxSamples)
            continue;
        MvcSample& s = samples[static_cast<std::size_t>(index)];
        int same = 0;
        const int result = mvc_nn_classify(db, s.values.data(), type, mvc_field_text(s.name), 0,
                                           mvc_load_feature_count(type), nullptr, nullptr, &same);
        if (result == kMvcUnknownType)
            continue;
        // Parity is that of the list position k, not of the sample index. With same at 21, entry 4
        // is pruned and entry 5 stays, so at most every second entry of a dense run goes.
        if (same > kPruneRun && k % 2 == 0)
        {
            // An empty name is the mark of a pruned sample. List, count and values stay as they
            // are; QuickSampleLines leaves such samples out when the quick files are written.
            s.name.fill('\0');
            ++pruned;
        }
    }
    log_printf(good ? "MVC: pruned %3d of %3d good ones for %s"
                    : "MVC: pruned %3d of %3d bad ones for %s",
               pruned, count, type.c_str());
    return pruned;
}

// An exact name wins. Otherwise each stored type name serves as the pattern and the given type as
// the text, the reverse of apply_mvc_force; the first match is taken, and -1 means none.
int FindTypeOrPattern(const MvcDatabase& db, std::string_view type)
{
    const int index = db.FindType(type);
    if (index >= 0)
        return index;
    for (int i = 0; i < db.typeCount; ++i)
        if (match_type_pattern(mvc_field_text(db.types[static_cast<std::size_t>(i)].name), type) ==
            0)
            return i;
    return -1;
}

} // namespace

int prune_mvc_type(MvcDatabase& db, std::string_view type, int /*verbose*/, int which)
{
    const int index = FindTypeOrPattern(db, type);
    if (index < 0)
    {
        log_printf("MVC: Prune: warning: Type %s not found to prune", std::string(type).c_str());
        return 0;
    }
    MvcTypeEntry& t = db.types[static_cast<std::size_t>(index)];
    int last = 0;
    int total = 0;
    // Bad goes before good, so with both bits set the result is the good count. With 3 bad and 0
    // good pruned it returns 0, yet total is 3 and the files are saved.
    if ((which & kMvcPruneBad) != 0)
    {
        last = PruneList(db, t, false);
        total += last;
    }
    if ((which & kMvcPruneGood) != 0)
    {
        last = PruneList(db, t, true);
        total += last;
    }
    if (total > 0)
        save_mvc_quick_files(db);
    return last;
}

// Takes the store's exclusive lock through Change; code already running inside Change uses the
// form with the database.
int prune_mvc_type(std::string_view type, int verbose, int which)
{
    return chip_classifier_store().Change([&](MvcDatabase& db)
                                          { return prune_mvc_type(db, type, verbose, which); });
}

int apply_mvc_force(MvcDatabase& db, std::string_view pattern, std::string_view maskText, int kind,
                    int /*write*/)
{
    // The leftmost character is bit 0, so "0110" gives 6, features 1 and 2.
    const int mask = bit_string_to_mask(maskText);
    int matched = 0;
    for (int k = 0; k < db.typeCount; ++k)
    {
        MvcTypeEntry& t = db.types[static_cast<std::size_t>(k)];
        if (match_type_pattern(pattern, mvc_field_text(t.name)) != 0)
            continue;
        ++matched;
        // With mask 6 and a separation mask of 3, kind 0 gives 7, kind 1 gives 6 and kind 2 gives
        // 1. The strong mask is not touched.
        if (kind == 0)
            t.separationMask |= mask;
        else if (kind == 1)
            t.separationMask = mask;
        else if (kind == 2)
            t.separationMask &= ~mask;
        log_printf("MVC forcing %s [%s] to %s %x at type %d", std::string(pattern).c_str(),
                   std::string(mvc_field_text(t.name)).c_str(), std::string(maskText).c_str(),
                   static_cast<unsigned>(mask), k);
        // Weights change only for features the type has; mask bits beyond featureCount still reach
        // the separation mask.
        const int features = std::clamp(static_cast<int>(t.featureCount), 0, kMvcVectorValues);
        for (int f = 0; f < features; ++f)
        {
            if ((mask & (1 << f)) == 0)
                continue;
            // Kinds 0 and 1 lift a weight of 0.4 to 1 but leave 2.5 alone. Features outside the
            // mask keep their weight, even when kind 1 replaces the whole mask.
            double& weight = t.weight[static_cast<std::size_t>(f)];
            if (kind == 2)
                weight = kRemovedWeight;
            else if (weight < 1)
                weight = 1;
        }
    }
    return matched;
}

int apply_mvc_force(std::string_view pattern, std::string_view maskText, int kind, int write)
{
    return chip_classifier_store().Change(
        [&](MvcDatabase& db) { return apply_mvc_force(db, pattern, maskText, kind, write); });
}

// Takes the words after the leading "f" word as pattern, mask text and kind. Lines with another
// first letter are passed over silently, and short ones are logged and not counted.
int read_mvc_force_lines(MvcDatabase& db, std::FILE* file, int& changed)
{
    char line[280];
    int lines = 0;
    while (read_bounded_line(file, line, sizeof line))
    {
        if (line[0] != 'f')
            continue;
        const std::vector<std::string> words = legacy_text::Words(line);
        if (words.size() < 4)
        {
            log_printf("MVC: force line without pattern, mask and kind skipped: %s", line);
            continue;
        }
        // A type matched by two lines is counted twice, so changed can exceed the number of types.
        changed += apply_mvc_force(db, words[1], words[2], legacy_text::LeadingInt(words[3]), 0);
        ++lines;
    }
    return lines;
}

int read_mvc_manual_force(MvcDatabase& db)
{
    if (!mvc_manual_force_pending())
        return 0;
    // Cleared before the file is tried, so a missing or unnamed force file is not looked for again
    // until the flag is set anew, as a load does.
    set_mvc_manual_force_pending(false);
    const std::string name = mvc_quick_file_names().manualForce;
    if (name.empty())
        return 0;
    std::FILE* file = std::fopen(mvc_native(name).c_str(), "r");
    if (file == nullptr)
        return 0;
    int changed = 0;
    const int lines = read_mvc_force_lines(db, file, changed);
    std::fclose(file);
    if (lines > 0)
    {
        ConsolePrintf("%4d force lines read in from %s, %d types changed\n", lines, name.c_str(),
                      changed);
        log_printf("%4d force lines read in from %s", lines, name.c_str());
    }
    return lines;
}

int read_mvc_manual_force()
{
    return chip_classifier_store().Change([](MvcDatabase& db)
                                          { return read_mvc_manual_force(db); });
}
