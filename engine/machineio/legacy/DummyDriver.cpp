/*
 * Simulates a stage with two integers: moves and homing change them at once, and the position and
 * status calls report them. They are shared by the whole process and have no lock.
 */
#include "engine/machineio/legacy/DummyDriver.h"

namespace
{

int dummyX = 0;
int dummyY = 0;

} // namespace

int xydummy_position(int* x, int* y)
{
    if (x != nullptr)
        *x = dummyX;
    if (y != nullptr)
        *y = dummyY;
    return 0;
}

int xydummy_move_abs(int x, int y)
{
    dummyX = x;
    dummyY = y;
    return 0;
}

int xydummy_move_rel(int dx, int dy)
{
    dummyX += dx;
    dummyY += dy;
    return 0;
}

int xydummy_home(int mode)
{
    switch (mode)
    {
    case 1:
        dummyX = 0;
        return 0;
    case 2:
        dummyY = 0;
        return 0;
    case 3:
    case 5:
        dummyX = 0;
        dummyY = 0;
        return 0;
    // An unknown mode leaves the position as it was.
    default:
        return -1;
    }
}

int xydummy_dump_status(std::FILE* file, int /*detail*/)
{
    if (file != nullptr)
        std::fprintf(file, "xydummy: position=%d, %d\n", dummyX, dummyY);
    return 0;
}

void xydummy_reset()
{
    dummyX = 0;
    dummyY = 0;
}
