/*
 * Gives the view scan and the report writer access to single values of the results module's state
 * and logs changes of the classifier's training mode. The accessors read or set one field each
 * through With and keep nothing themselves, so a value set here is what the end of a board later
 * reads, such as the multi-board mode that suppresses the error drawing and the operator's action.
 */
#include "engine/results/legacy/endofboard/OlderResultsServices.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/links/ClassifierResultsLink.h"

using namespace kyv::results;

void res_view_init(int view, int row)
{
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            // Logged before the assignments, so the line shows the requested view and row next to
            // the old ones.
            LogMessage("res_view_init", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       " view = %d, row = %d, cur_view = %d, cur_row = %d", view, row,
                       s.locations.currentView, s.locations.rowCount);
            s.locations.currentView = view;
            // Row 0 is a real value and empties the count; a negative row changes the view only.
            if (row >= 0)
                s.locations.rowCount = row;
        });
}

int get_multi_board_mode()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.counters.multiBoardMode; });
}

void set_multi_board_mode(int on)
{
    older_results_module().With([&](ResultsModuleState& s) { s.counters.multiBoardMode = on; });
}

void log_training_status(const std::string& reportName, int reportNumber)
{
    const int mode = classifier_results_link().MvcTrainingMode();
    // The comparison and the new mode are handled in one access, and the file is written
    // afterwards. A report with an unchanged mode therefore writes nothing.
    const bool changed = older_results_module().With(
        [&](ResultsModuleState& s)
        {
            BoardCounters& c = s.counters;
            if (mode == c.lastTrainingMode)
                return false;
            // Any new mode is remembered, also one outside 1 to 3 that writes no line. Going from
            // 1 to 0 and back to 1 thus logs a second start of good training.
            c.lastTrainingMode = mode;
            if (mode == 1)
                c.goodTrainingStart = reportNumber;
            else if (mode == 2)
                c.badTrainingStart = reportNumber;
            else if (mode == 3)
                c.badTrainingEnd = reportNumber;
            return true;
        });
    if (!changed)
        return;
    const std::string date = current_date_time();
    const char* path = "log/training_status.txt";
    // Mode 1 writes the file as a whole and so begins a new log; modes 2 and 3 add their lines to
    // it.
    if (mode == 1)
        WriteWholeFile(path, FormatText("good training starts at %s at %s\n", reportName.c_str(),
                                        date.c_str()));
    else if (mode == 2)
        AppendToFile(path, FormatText("bad  training starts at %s at %s\n", reportName.c_str(),
                                      date.c_str()));
    else if (mode == 3)
        AppendToFile(path, FormatText("bad  training ends   at %s at %s\n", reportName.c_str(),
                                      date.c_str()));
}

void set_result_header(const std::string& text)
{
    older_results_module().With([&](ResultsModuleState& s) { s.counters.resultHeader = text; });
}

int get_current_result_row()
{
    // The same field that res_view_init sets and that SettleRecords replaces with the combined row
    // count at the end of a board.
    return older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; });
}

int get_display_speed_setting()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.counters.stickyFast; });
}

void set_display_speed_setting(int setting)
{
    // A setting of 3 has an extra effect at the end of a saved board: WriteBoardFiles then sets
    // the fast flag to 0.
    older_results_module().With([&](ResultsModuleState& s) { s.counters.stickyFast = setting; });
}

void set_results_dump(bool on)
{
    older_results_module().With([&](ResultsModuleState& s) { s.counters.resultsDump = on; });
}

bool get_results_dump()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.counters.resultsDump; });
}
