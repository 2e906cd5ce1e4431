#pragma once
// What the repeatability study asks of the machine and the older board
// inspection: the laser outputs, the fiducial moves of its shifted
// inspections, the operator's prompts, the machine settings its script sets
// and the machine state its report lines show. Until an owner answers, each
// is the feature off, logged once: nothing moves or is set, the prompts keep
// the current values and the state reads 0 or empty.

#include "engine/frame/links/LinkSlot.h"

#include <array>
#include <string>

struct RepeatabilityMachineLink
{
    virtual ~RepeatabilityMachineLink() = default;
    // Outputs 7 ("Laser1") and 8 ("Laser2") on, when there is machine I/O.
    virtual void LasersOn();
    virtual void PauseMicroseconds(long long microseconds);
    virtual void GotoFiducial1();
    virtual void WaitForTable();
    // A relative move of the XY table.
    virtual void MoveTableBy(int dx, int dy);
    // The table position becomes fiducial 1.
    virtual void TakeFiducial1(const std::string& remark);
    virtual void ShowCentreCrosshair();
    // The operator's answer to a prompt whose format shows the current
    // value(s) with %d; the current value when none is given.
    virtual int PromptInt(const std::string& prompt, int current);
    virtual void PromptTwoInts(const std::string& prompt, int& first, int& second);
    virtual void SetXySpeeds(double xAcceleration, double yAcceleration, int xVelocity,
                             int yVelocity);
    virtual void SetSnaps(int snaps);
    virtual void SetAcquisitionTiming(int td, int asynch, int delay);
    // Camera settings 1 to 13 to the frame store.
    virtual void SetFrameStoreSettings(const std::array<int, 13>& settings);

    // The machine state of the report lines and the progress events' rate.
    // The views of the loaded board.
    virtual int NumberOfViews();
    // The fiducial-control setting of the board scan.
    virtual int FiducialControl();
    // Snaps per view.
    virtual int Snaps();
    // The view width XV in microns.
    virtual int ViewSizeX();
    // The table's speeds: "XV = %6d, YV= %6d, XA= %s, YA= %s".
    virtual std::string XySettings();
};

RepeatabilityMachineLink& repeatability_machine_link();
LinkInstallation<RepeatabilityMachineLink>
install_repeatability_machine_link(RepeatabilityMachineLink& link);
