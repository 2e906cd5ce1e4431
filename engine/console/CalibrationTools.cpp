// "kyvconsole auto-scale": the table onto fiducial 1 of the loaded board,
// then the automatic scale and camera skew setting there, saved in the
// scales files.
// "kyvconsole manual-scale <dx> <dy>": the X and Y unit values nudged (25
// microns or 1 thou a step); nothing saved.
// "kyvconsole laser-array": the laser line array found in a laser image and
// saved in data/laser_lines.txt.

#include "engine/console/ConsoleTools.h"

#include "engine/console/ConsoleArguments.h"

#include "engine/frame/log/Console.h"
#include "engine/inspection/calibration/LaserLineSearch.h"
#include "engine/inspection/calibration/LaserLineTable.h"
#include "engine/inspection/calibration/ScaleSetting.h"

#include <charconv>
#include <cstring>
#include <optional>

int run_console_auto_scale(int count, char** /*arguments*/)
{
    if (count > 1)
    {
        ConsolePuts("usage: kyvconsole auto-scale");
        return 2;
    }
    if (auto_scale_on_first_fiducial(1) < 0)
    {
        ConsolePuts("fiducial 1 of the loaded board cannot be reached");
        return 1;
    }
    ConsolePrintf("***** AUTOScale Finished *****\n");
    return 0;
}

int run_console_manual_scale(int count, char** arguments)
{
    const std::optional<int> dx = count == 3 ? console_whole_number(arguments[1]) : std::nullopt;
    const std::optional<int> dy = count == 3 ? console_whole_number(arguments[2]) : std::nullopt;
    if (!dx || !dy)
    {
        ConsolePuts("usage: kyvconsole manual-scale <dx> <dy>");
        return 2;
    }
    manual_scale(*dx, *dy);
    ConsolePrintf("\n");
    return 0;
}

int run_console_laser_array(int count, char** /*arguments*/)
{
    if (count > 1)
    {
        ConsolePuts("usage: kyvconsole laser-array");
        return 2;
    }
    const int lines = measure_laser_lines();
    ConsolePrintf("%d laser lines, mean slope %.6f\n", lines, get_laser_line_mean());
    return lines > 0 ? 0 : 1;
}
