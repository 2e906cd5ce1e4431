#pragma once
// The engineering menu's process-wide state.

#include <string>

struct XyMenuState
{
    // Makes the next status line wait for the table and refresh the display.
    int headerRefresh = 0;
    int lastShownX = 0;
    int lastShownY = 0;
    int lastJogX = 0;
    int lastJogY = 0;
    int conveyorAutoWidth = 225000;
    std::string locationAnswer;
    std::string locationName;
    char calibrationFile[80] = "data/u500/u500_2d.cal";
};

XyMenuState& xy_menu_state();
