/*
 * Applies false fails logged earlier to a board whose barcode appears in the log.
 * load_false_fail_list keeps the last log lines as a ring in the module state and reads the file
 * again only after it has grown. check_for_false_fails refreshes that ring, clears matching
 * records through log_clear_false_fail and lowers the verdict's failures by the number cleared. It
 * has to follow set_bads_and_goods, which assigns that count afresh and would overwrite the
 * reduction.
 */
#include "engine/results/legacy/verdict/FalseFailList.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/verdict/BoardVerdict.h"
#include "engine/results/legacy/verdict/FalseFails.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "platform/paths/Files.h"

#include <algorithm>
#include <cctype>

using namespace kyv::results;

namespace
{

constexpr std::size_t kLineRoom = 90;
constexpr std::size_t kMaxLines = 1000000;
// 64u << 20 is 67108864 bytes, the cap passed to ReadLines for the log.
constexpr std::uintmax_t kMaxBytes = 64u << 20;

void FillRing(FalseFailRing& ring, const std::vector<std::string>& lines,
              ClassifierResultsLink* classifiers)
{
    std::size_t n = 0;
    for (const std::string& line : lines)
    {
        const std::vector<std::string> words = Words(line);
        FalseFailEntry& entry = ring.entries[n % kFalseFailRing];
        // Missing words become empty text, which also wipes what an overwritten entry held before.
        // A short line still takes up an entry.
        entry.barcode = words.size() > 1 ? words[1].substr(0, kBarcodeRoom - 1) : "";
        std::string name = words.size() > 2 ? PanelSeparatorAsColon(words[2]) : "";
        // The cast to unsigned char matters, because tolower is undefined for negative char
        // values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        entry.name = name;
        entry.date = words.size() > 3 ? words[3] : "";
        // "R" lines reach the classifiers from the whole list, including those whose entry is
        // overwritten further on. FillFalseFailRing passes null and so fills the ring without this
        // side effect.
        if (classifiers != nullptr && !words.empty() && words[0] == "R")
            classifiers->RepairFalseFail(line);
        ++n;
    }
    ring.count = static_cast<int>(std::min<std::size_t>(n, kFalseFailRing));
}

} // namespace

namespace kyv::results
{

void FillFalseFailRing(FalseFailRing& ring, const std::vector<std::string>& lines)
{
    FillRing(ring, lines, nullptr);
}

} // namespace kyv::results

int load_false_fail_list()
{
    const std::string path = "log/falsefail.log";
    const std::optional<std::uint64_t> size = kyv::files::FileSize(ResultPath(path));
    LogMessage("load_false_fail_list", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "mff: about to check for %s: time= %lld", path.c_str(),
               size ? static_cast<long long>(*size) : -1LL);
    // Without a log the ring counts as empty, and the stored marker replaces the old size, so a
    // log that appears later is not measured against the former one.
    if (!size)
        return older_results_module().With(
            [](ResultsModuleState& s)
            {
                s.falseFails.count = 0;
                s.falseFails.rememberedSize = kFalseFailLogMissing;
                return 0;
            });
    const auto [remembered, count] = older_results_module().With(
        [](ResultsModuleState& s) {
            return std::pair<long long, int>{s.falseFails.rememberedSize, s.falseFails.count};
        });
    const long long current = static_cast<long long>(*size);
    // File size stands in for a change check: an unchanged or smaller log returns the stored count
    // without being read.
    if (remembered >= current)
        return count;
    LogMessage("load_false_fail_list", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "mff Opening %s: Last time = %lld, Current time = %lld", path.c_str(), remembered,
               current);
    const std::vector<std::string> lines =
        ReadLines(path, kLineRoom, kMaxLines, kMaxBytes).value_or(std::vector<std::string>{});
    FalseFailRing ring;
    FillRing(ring, lines, &classifier_results_link());
    // This is the size measured before the read, so lines appended in the meantime still count as
    // growth at the next call.
    ring.rememberedSize = current;
    LogMessage("load_false_fail_list", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "mff %d false fail lines loaded from file contining %d in total", ring.count,
               static_cast<int>(lines.size()));
    return older_results_module().With(
        [&](ResultsModuleState& s)
        {
            // The ring replaces the whole state object, so the count of failed log openings has to
            // be carried over or log_false_fail would start its messages again.
            ring.falseLogFailures = s.falseFails.falseLogFailures;
            s.falseFails = ring;
            return s.falseFails.count;
        });
}

int check_for_false_fails()
{
    LogMessage("check_for_false_fails", "results", LOG_LEVEL_GENERAL, LOG_ENTERING, "%s", "");
    // Bit 2 switches this on: levels 2, 3 and 6 pass, while 1 and 4 return the count unchanged.
    if ((older_config().falseFailLevel & 2) == 0)
    {
        LogMessage("check_for_false_fails", "results", LOG_LEVEL_GENERAL, LOG_EXITING, "%s",
                   "!(has_false_accepts & 2)");
        return get_failure_count();
    }
    load_false_fail_list();
    const std::string barcode = get_current_barcode();
    // Works on a copy, because the loop below edits the results store and appends to a log for
    // each hit.
    const FalseFailRing ring =
        older_results_module().With([](ResultsModuleState& s) { return s.falseFails; });
    int cleared = 0;
    for (int i = 0; i < ring.count; ++i)
    {
        const FalseFailEntry& entry = ring.entries[static_cast<std::size_t>(i)];
        // Entries whose barcode begins with "BarCode" are not applied, even when the board's
        // barcode is the same text.
        if (entry.barcode.rfind("BarCode", 0) == 0 || entry.barcode != barcode)
            continue;
        // Adds 1 only when flags were really cleared. If a name is listed twice, the second call
        // finds flags 0 and adds nothing, so a failure is not subtracted twice.
        cleared += log_clear_false_fail(entry.name, barcode);
    }
    const int failures = older_results_module().With(
        [&](ResultsModuleState& s)
        {
            s.verdict.failures -= cleared;
            return s.verdict.failures;
        });
    LogMessage("check_for_false_fails", "results", LOG_LEVEL_GENERAL, LOG_EXITING, "%d", failures);
    return failures;
}
