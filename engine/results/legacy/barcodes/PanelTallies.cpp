/*
 * Keeps per-panel counts of seen and failed locations in the module's shared state and applies the
 * bad-panel threshold to them. The number that starts a location's name picks its tally. Counting
 * fills the tally and widens the live range, the forgiveness pass zeroes failure counts with a low
 * share, and get_panel_failures reads what is left, so the pass belongs after the counting and
 * before that lookup.
 */
#include "engine/results/legacy/barcodes/PanelTallies.h"

#include "engine/results/legacy/module/ResultsModule.h"

#include <algorithm>

using namespace kyv::results;

int get_leading_number(const std::string& name)
{
    long long value = 0;
    // Ten digits fit in a long long, so the sum cannot overflow before the clamp: "12_R5" gives
    // 12, "4000" the last panel.
    for (std::size_t i = 0; i < name.size() && i < 10 && name[i] >= '0' && name[i] <= '9'; ++i)
        value = value * 10 + (name[i] - '0');
    return static_cast<int>(std::clamp<long long>(value, 0, kPanelNumbers - 1));
}

int count_panel_location(const std::string& name, bool failed)
{
    const int panel = get_leading_number(name);
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            BoardBarcodes& b = s.barcodes;
            PanelTally& tally = b.tallies[static_cast<std::size_t>(panel)];
            ++tally.seen;
            if (failed)
            {
                ++tally.failed;
                // The forgiveness pass may zero this count; the one above keeps the real failures.
                ++tally.failedForTest;
            }
            b.liveMinPanel = std::min(b.liveMinPanel, panel);
            b.liveMaxPanel = std::max(b.liveMaxPanel, panel);
        });
    return panel;
}

int get_panel_failures(const std::string& name)
{
    const int panel = get_leading_number(name);
    return older_results_module().With(
        [&](ResultsModuleState& s)
        {
            const BoardBarcodes& b = s.barcodes;
            if (b.badPanelThreshold <= 0 || panel > b.liveMaxPanel)
                return 0;
            return b.tallies[static_cast<std::size_t>(panel)].failedForTest;
        });
}

void clear_panel_tallies()
{
    older_results_module().With([](ResultsModuleState& s) { s.barcodes.tallies.fill({}); });
}

void set_bad_panel_threshold(int percent)
{
    older_results_module().With([&](ResultsModuleState& s)
                                { s.barcodes.badPanelThreshold = percent; });
}

void forgive_panels_below_threshold()
{
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            BoardBarcodes& b = s.barcodes;
            const int last = std::min(b.liveMaxPanel, kPanelNumbers - 1);
            for (int i = 0; i <= last; ++i)
            {
                PanelTally& tally = b.tallies[static_cast<std::size_t>(i)];
                // Unseen panels are skipped, which also avoids a division by zero. The share is
                // truncated: 1 failure in 30 gives 3 percent, cleared at threshold 4 but kept at
                // 3.
                if (tally.seen != 0 &&
                    static_cast<long long>(tally.failedForTest) * 100 / tally.seen <
                        b.badPanelThreshold)
                    tally.failedForTest = 0;
            }
        });
}

int get_bads()
{
    return get_bad_count();
}

int get_bad_count()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.verdict.badItems; });
}
