#pragma once
// The board the accuracy road inspects, as the road hands it to the engine's
// loaders (placement lines and type records), and what the road reads back
// of each location's result.

#include "engine/paste/PasteTypeLibrary.h"

#include <string>
#include <utility>
#include <vector>

namespace accuracy
{

// A pad type: its footprint, search box and paste values (limits, nominal
// height), microns.
struct DepositType
{
    std::string name; // lower case, as the library looks types up
    int widthUm = 0;  // along the board's X
    int lengthUm = 0; // along the board's Y (the scan)
    int searchXUm = 0;
    int searchYUm = 0;
    PasteTypeValues paste;
};

// A location of the board's one panel, centred at (xUm, yUm) in board
// microns.
struct Placement
{
    std::string name;
    std::string type;
    int xUm = 0;
    int yUm = 0;
};

struct RoadBoard
{
    // The panel's two fiducials (board microns).
    std::pair<int, int> fiducials[2] = {{100, 200}, {900, 200}};
    std::vector<DepositType> types;
    std::vector<Placement> placements;
};

// One location's result as the inspector committed it; offsets converted
// from hundredths of a pixel and of a scan line to microns.
struct Measurement
{
    std::string location;
    int errorBits = 0;
    int heightUm = 0;
    int areaPct10 = 0;   // tenths of a percent of nominal
    int volumePct10 = 0; // tenths of a percent of nominal
    double offsetXUm = 0;
    double offsetYUm = 0;
};

} // namespace accuracy
