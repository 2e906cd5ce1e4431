/*
 * Forwards each stage operation to the shared U500 link and returns the link's own result code
 * unchanged, leaving its meaning to the caller. No state is kept here and no value is scaled.
 */
#include "engine/acquisition/stage/U500StageControl.h"

#include "engine/acquisition/links/U500Link.h"

int U500StageControl::DriverHome(int axisMask)
{
    return u500_link().Home(axisMask);
}

int U500StageControl::DriverEnable(bool on)
{
    // The link takes the switch as an int: 1 for on, 0 for off.
    return u500_link().EnableRetry(on ? 1 : 0);
}

int U500StageControl::DriverMoveZ(int z)
{
    return u500_link().ZMoveAbs(z);
}

int U500StageControl::DriverStop()
{
    return u500_link().Stop();
}

int U500StageControl::DriverWait()
{
    return u500_link().Wait();
}

int U500StageControl::DriverPosition(int& x, int& y)
{
    return u500_link().GetPosition(x, y);
}

int U500StageControl::DriverPush(double ax, double ay, int vx, int vy)
{
    return u500_link().PushAccVel(ax, ay, vx, vy);
}

int U500StageControl::DriverPop()
{
    return u500_link().PopAccVel();
}
