// "kyvconsole tiles": the whole board saved as camera tiles, after the
// operator's three y/n questions (which lightings, proceed).
// "kyvconsole worst-feeders": the six worst feeders of the latest pyramid
// report, by badness and by error count, to the console and
// rep/worst_feeders.txt.

#include "engine/console/ConsoleTools.h"

#include "engine/frame/log/Console.h"
#include "engine/inspection/legacy/lineside/BoardTiles.h"
#include "engine/inspection/legacy/lineside/WorstFeeders.h"

int run_console_tiles(int count, char** /*arguments*/)
{
    if (count > 1)
    {
        ConsolePuts("usage: kyvconsole tiles");
        return 2;
    }
    return save_whole_board_tiles() < 0 ? 1 : 0;
}

int run_console_worst_feeders(int count, char** /*arguments*/)
{
    if (count > 1)
    {
        ConsolePuts("usage: kyvconsole worst-feeders");
        return 2;
    }
    return worst_feeder_report();
}
