/*
 * Replays numbered reports by walking a ring of numbers, reading each one and drawing those that
 * exist. The walk reaches files, display and clock only through the four step functions, which the
 * display version fills in before it starts.
 */
#include "engine/results/charts/WindChartReplay.h"

#include "engine/board/legacy/model/BoardMap.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/results/charts/OffsetScatter.h"
#include "engine/results/charts/ResultCharts.h"
#include "engine/results/legacy/files/RepFile.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"

#include <chrono>
#include <thread>

namespace kyv::results
{

namespace
{

constexpr auto kReplayPause = std::chrono::milliseconds(500);

} // namespace

std::string ReplayReportPath(int number)
{
    return FormatText("rep/zqx%03d.rep", number);
}

int ReplayReports(int first, int count, int maximum, const ReplaySteps& steps)
{
    const int top = maximum < 1 ? 1 : maximum;
    // A start outside 1 to top begins at 1: with a maximum of 3, first = 5 shows report 1 first.
    int n = first < 1 || first > top ? 1 : first;
    for (int i = 1; i <= count; ++i)
    {
        // The next number that has a report, at most one round of them.
        int tried = 0;
        for (;;)
        {
            const bool read = steps.read(n);
            // Asked after the read, so a report already read back is still drawn before the pass
            // ends.
            if (steps.stopRequested())
            {
                if (read)
                    steps.draw(n);
                return 1;
            }
            if (read)
                break;
            // With top = 3 and n = 2, failed reads of 2, 3 and 1 bring tried to 3 and end the
            // pass; without this the search would never finish.
            if (++tried >= top)
                return 0;
            n = n >= top ? 1 : n + 1;
        }
        steps.draw(n);
        // No pause follows the last board.
        if (i < count)
            steps.pause();
        n = n >= top ? 1 : n + 1;
    }
    return 0;
}

} // namespace kyv::results

int animate_wind_chart(int first, int count, int displayMode)
{
    using namespace kyv::results;
    ReplaySteps steps;
    steps.read = [](int n) { return read_rep_file(ReplayReportPath(n)) >= 0; };
    steps.draw = [displayMode](int n)
    {
        refresh_board_display(displayMode);
        draw_offset_scatter(30, 100, 170, 280, "*", kChartColourX, kChartColourY);
        dsp_str(ReplayReportPath(n).c_str(), 30, 280);
        refresh_screen();
    };
    steps.stopRequested = [] { return check_wait_interrupted() == -1; };
    steps.pause = [] { std::this_thread::sleep_for(kReplayPause); };
    return ReplayReports(first, count, get_max_rep_files(), steps);
}
