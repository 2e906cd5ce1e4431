/*
 * Turns a type's four lead counts and a board orientation into the two rows the SOIC inspection
 * works on, and decodes how many leads each row skips. The orientation wrapper hands the scan
 * context's pin counts to the general routine, while the single-row choice works on its own from
 * the counts it is given.
 */
#include "engine/components/soic/SoicSides.h"

#include "engine/inspection/legacy/board/ScanContext.h"

namespace
{

// The values index the lead counts and kSideAngle, so their order must match both.
enum Side
{
    North,
    South,
    East,
    West
};

} // namespace

int soic_sides_for(const std::array<int, 4>& leadSides, int ori, std::array<int, 2>& counts)
{
    const bool northSouth = leadSides[North] != 0 || leadSides[South] != 0;
    const bool eastWest = leadSides[East] != 0 || leadSides[West] != 0;
    const bool straight = ori == 0 || ori == 180;
    const bool turned = ori == 90 || ori == 270;
    int code = 0;
    bool eastWestSide = false;
    // The order decides for parts with leads on all four sides: at 90 the east and west pair is
    // taken before north and south is tried.
    if (straight && northSouth)
        code = kSoicRowsHorizontal;
    else if (turned && eastWest)
    {
        code = kSoicRowsHorizontal;
        eastWestSide = true;
    }
    else if (turned && northSouth)
        code = 0;
    else
        eastWestSide = true;
    if (eastWestSide)
    {
        code |= kSoicEastWestSide;
        // An empty east gives way to west: east 0 and west 8 yield {8, 0}.
        counts = leadSides[East] != 0 ? std::array<int, 2>{leadSides[East], leadSides[West]}
                                      : std::array<int, 2>{leadSides[West], leadSides[East]};
    }
    else
        counts = leadSides[North] != 0 ? std::array<int, 2>{leadSides[North], leadSides[South]}
                                       : std::array<int, 2>{leadSides[South], leadSides[North]};
    return code;
}

int get_soic_sides_for_orientation(int ori, std::array<int, 2>& counts)
{
    return soic_sides_for(scan_context().road.dispatch.geometry.numPins, ori, counts);
}

void get_soic_skip_counts(int procs3, int* skip1, int* skip2)
{
    // Exact hundreds above 100 skip nothing: 200 gives 0 and 0, while 103 gives 3 and 0.
    int a = 0, b = 0;
    if (procs3 >= 0 && procs3 <= 100)
        a = b = procs3;
    else if (procs3 > 100 && procs3 <= 200)
        a = procs3 % 100;
    else if (procs3 > 200)
        b = procs3 % 100;
    *skip1 = a;
    *skip2 = b;
}

SingleSoicSide single_soic_side(const std::array<int, 4>& leadSides, int ori)
{
    static constexpr std::array<int, 4> kSideAngle{0, 180, 90, 270};
    SingleSoicSide s;
    int sideAngle = 0;
    for (int side = North; side <= West; ++side)
        if (leadSides[static_cast<std::size_t>(side)] != 0)
        {
            s.count = leadSides[static_cast<std::size_t>(side)];
            sideAngle = kSideAngle[static_cast<std::size_t>(side)];
            break;
        }
    // The second modulo brings negative sums into 0 to 359: -90 with a north row becomes 270,
    // letter 'w'.
    s.angle = ((ori + sideAngle) % 360 + 360) % 360;
    s.letter = s.angle == 90 ? 'e' : s.angle == 180 ? 's' : s.angle == 270 ? 'w' : 'n';
    return s;
}
