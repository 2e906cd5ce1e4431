#pragma once
// The laser-line check of a failed location: the table goes to the
// location, the laser image is snapped and the line of its region checked.
// Until the laser calibration answers there are no calibrated lines and
// nothing is rechecked (logged once).

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct LaserRecheck
{
    // The table move was refused: the recheck stops.
    bool moveRefused = false;
    // The check found a problem with the location.
    bool problem = false;
};

struct LaserCheckLink
{
    virtual ~LaserCheckLink() = default;
    // The number of calibrated laser lines; 0 while none.
    virtual int CalibratedLaserLines();
    // Moves to the location, snaps and checks its laser line.
    virtual LaserRecheck RecheckLocation(const std::string& name, const std::string& type);
    // Adds a text to the event texts.
    virtual void PushEventText(const std::string& text);
};

LaserCheckLink& laser_check_link();
LinkInstallation<LaserCheckLink> install_laser_check_link(LaserCheckLink& link);
