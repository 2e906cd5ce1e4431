// "kyvconsole piv <create|check> [script]": the position-in-view test run
// over the script (by default the stored name of the last position-in-view
// file written); "create" clears the mode for new records, "check" measures
// with the records in use. A key ends the pause after the overall line.
// "kyvconsole crawl <component>": the single-component crawl; its steps are
// asked on one line, an empty answer keeping the defaults shown.

#include "engine/console/ConsoleTools.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/inspection/legacy/engtests/CrawlTest.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/piv/PivTest.h"
#include "engine/results/legacy/views/PositionInView.h"

#include <cstdio>
#include <optional>
#include <string>

namespace
{

// The crawl's settings in the order they are asked.
constexpr const char* kCrawlPrompt =
    "Fx Fy Rx Ry Vx Vy Delta_x Delta_y Bx By print count jump snaps single angle\n"
    "[0 0 0 0 0 0 0 0 0 0 1 10 0 1 0 0]: ";

CrawlParams AskCrawlParams()
{
    CrawlParams p;
    p.printLevel = 1;
    p.count = 10;
    const std::optional<std::string> line = console_input().ReadLine(kCrawlPrompt);
    if (line && !line->empty())
        std::sscanf(line->c_str(), "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &p.fx, &p.fy,
                    &p.rx, &p.ry, &p.vx, &p.vy, &p.deltaX, &p.deltaY, &p.bx, &p.by, &p.printLevel,
                    &p.count, &p.jump, &p.snaps, &p.single, &p.angleStep);
    return p;
}

} // namespace

int run_console_piv(int count, char** arguments)
{
    const std::string mode = count >= 2 ? arguments[1] : "";
    if ((count != 2 && count != 3) || (mode != "create" && mode != "check"))
    {
        ConsolePuts("usage: kyvconsole piv <create|check> [script]");
        return 2;
    }
    std::string script;
    if (count == 3)
        script = arguments[2];
    else if (const std::optional<std::string> stored = get_nonblank_text())
        script = *stored;
    const int result = piv_test_run_script(script, mode == "create" ? -1 : 0, 1);
    ConsolePuts("");
    return result;
}

int run_console_crawl(int count, char** arguments)
{
    if (count != 2)
    {
        ConsolePuts("usage: kyvconsole crawl <component>");
        return 2;
    }
    if (goto_device(arguments[1], 1) < 0)
    {
        ConsolePrintf("no component %s on the board\n", arguments[1]);
        return 1;
    }
    const int result = single_component_repeatability_test(AskCrawlParams());
    ConsolePuts("");
    return result;
}
