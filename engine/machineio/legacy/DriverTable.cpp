/*
 * Gathers the functions of the stage drivers into one table, so callers can work through
 * cur_xy_driver whichever controller is selected. Small stubs fill entries where a driver has
 * nothing to do or refuses the call. The order of the records matters: the selection starts at the
 * first one, and find_xy_driver stops at the null name.
 */
#include "engine/machineio/legacy/DriverTable.h"

#include "engine/machineio/legacy/DummyDriver.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/u500/U500Driver.h"

#include <cstring>

namespace
{

// Serves as the dummy's wait: its moves are complete when they return.
int ReturnsZero()
{
    return 0;
}
int ReturnsZeroOn(int)
{
    return 0;
}
int AccelerationAccepted(double, double, int)
{
    return 0;
}
int VelocityAccepted(int, int)
{
    return 0;
}
// MEI and u500 share this refusal, so the caller gets -1 and nothing moves.
int RelativeZNotSupported(int)
{
    return -1;
}

} // namespace

// Entries are matched to the fields of xy_driver by position alone, and a new driver must go
// before the null-named record. Some entries are null, so a caller has to test such a pointer
// before calling through it.
xy_driver xy_drivers[] = {
    {"dummy",
     1,
     24000,
     xydummy_position,
     xydummy_move_abs,
     xydummy_move_rel,
     ReturnsZero,
     ReturnsZeroOn,
     xydummy_home,
     AccelerationAccepted,
     VelocityAccepted,
     xydummy_dump_status,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     nullptr},
    {"MEI",
     2,
     0,
     MEI_get_position,
     MEImove,
     MEI_move_relative,
     MEI_wait,
     MEI_enable_retry,
     MEI_home,
     MEI_set_acceleration,
     MEI_set_velocity,
     MEI_dump_status,
     nullptr,
     nullptr,
     nullptr,
     MEI_reinit,
     nullptr,
     nullptr,
     MEI_reference_position,
     MEI_is_moving,
     MEI_xyz_scan,
     MEI_has_z_axis,
     MEI_z_set_motion,
     MEI_z_set_speed,
     MEI_z_moveabs,
     RelativeZNotSupported,
     MEI_z_position,
     MEI_find_z_limits},
    {"u500",
     kU500StepsPerMicron,
     24000,
     u500_get_position,
     u500_moveabs,
     u500_move_relative,
     u500_wait,
     u500_enable_retry,
     u500_home,
     u500_set_acceleration,
     u500_set_velocity,
     u500_dump_status,
     nullptr,
     nullptr,
     nullptr,
     u500_reinit,
     nullptr,
     nullptr,
     u500_reference_position,
     u500_is_moving,
     u500_scan_move,
     u500_has_z_axis,
     u500_z_set_motion,
     u500_z_set_speed,
     u500_z_move_abs,
     RelativeZNotSupported,
     u500_z_position,
     u500_find_z_limits},
    {nullptr, 0,       0,       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

xy_driver* cur_xy_driver = &xy_drivers[0];

// Case matters: "u500" finds the third record, "U500" none. The result points into the table
// itself, not to a copy.
xy_driver* find_xy_driver(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (xy_driver* d = xy_drivers; d->name != nullptr; ++d)
        if (std::strcmp(d->name, name) == 0)
            return d;
    return nullptr;
}
