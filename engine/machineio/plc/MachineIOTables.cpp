/*
 * Holds the fixed tables of the PLC's input and output signals and finds a signal's row by name.
 * Both lookups share one linear search and return the position in the table, not the number stored
 * beside the name.
 */
#include "engine/machineio/plc/MachineIOTables.h"

namespace plc
{

// Here each row's position equals its number, 0 to 15. The array size is fixed by kInputCount, so
// an extra row does not compile until that is raised.
const std::array<SignalRow, kInputCount> kInputTable = {{
    {"Emergency Stop", 0},
    {"Board Present Rail1", 1},
    {"Board Present Rail2", 2},
    {"HW Passthru Rail1", 3},
    {"Air Pressure", 4},
    {"HW Passthru Rail2", 5},
    {"Maintanence", 6},
    {"AWA Moving", 7},
    {"Conveyor In Use", 8},
    {"AWA Calibrating", 9},
    {"AWA Axis Homing", 10},
    {"Rail 1 Busy", 11},
    {"Rail 2 Busy", 12},
    {"PLC_Laser_1_ON", 13},
    {"PLC_Laser_2_ON", 14},
    {"BoardStagingOff", 15},
}};

// Position and number part ways after row 15: "Green Light" is row 16 but has number 32. The
// numbers also have gaps, such as 46, so neither can stand in for the other.
const std::array<SignalRow, kOutputCount> kOutputTable = {{
    {"Strobe", 0},
    {"Good Board", 1},
    {"Bad Board", 2},
    {"Emergency Stop Reset", 3},
    {"Passthru Rail1", 4},
    {"Passthru Rail2", 5},
    {"Good Barcode", 6},
    {"Laser1", 7},
    {"Laser2", 8},
    {"Slow on Exit", 9},
    {"Cycle Board Signal", 10},
    {"Clamping Disable", 11},
    {"DunselUnclamp", 12},
    {"Load/Unload Left Side", 13},
    {"Load/Unload Right Side", 14},
    {"Right To Left Direction", 15},
    {"Green Light", 32},
    {"Amber Light", 33},
    {"Red Light", 34},
    {"Alarm", 35},
    {"Flash Green", 36},
    {"Flash Amber", 37},
    {"Flash Red", 38},
    {"Pulse Alarm", 39},
    {"Two Sided Inspection", 40},
    {"Barcode Delay", 41},
    {"Barcode Trigger", 42},
    {"Waiting for Good BC signal", 43},
    {"Stop Boards Loading", 44},
    {"Good Barcode Rail 2", 45},
    {"BoardStaging", 47},
    {"Enable AWA", 64},
    {"Home AWA", 65},
    {"Calibrate AWA", 66},
    {"Abort AWA Move", 67},
    {"Jog AWA In 0.5mm", 68},
    {"Jog AWA Out 0.5mm", 69},
    {"Jog AWA In 1mm", 70},
    {"Jog AWA Out 1mm", 71},
    {"Jog AWA In 10mm", 72},
    {"Jog AWA Out 10mm", 73},
    {"Lighting Controller AWA Home", 74},
    {"Move AWA", 75},
    {"Clamps Rail 1", 102},
    {"Stops Rail 1", 103},
    {"Stops Rail 2", 104},
    {"Clamps Rail 2", 105},
    {"Board Avail with Bad Board Signal", 106},
    {"Disable Bad Board Signal", 107},
    {"Reset Rail 2", 108},
    {"Reset Rail 1", 109},
    {"Reset PLC All Block", 110},
    {"Clear PLC Error", 111},
}};

namespace
{

// The match is exact, including case and spelling, so "Maintanence" is found only as written in
// the table. An unknown name gives -1, which callers must test before using it as an index.
template <std::size_t N> int Find(const std::array<SignalRow, N>& table, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int FindInput(std::string_view name)
{
    return Find(kInputTable, name);
}

// Searches the outputs alone: "Emergency Stop" gives -1 here but 0 from FindInput.
int FindOutput(std::string_view name)
{
    return Find(kOutputTable, name);
}

} // namespace plc
