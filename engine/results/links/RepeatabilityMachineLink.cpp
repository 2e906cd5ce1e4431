// The repeatability study's machine seam: its slot and the answers while no
// owner is installed (the feature off, logged once).

#include "engine/results/links/RepeatabilityMachineLink.h"

#include "engine/results/ResultsLog.h"

#include <atomic>

namespace
{
// Constant initialisation means the slot is ready before any constructor of a static object runs,
// so start-up code in other source files can ask for the link or install one in any order.
constinit LinkSlot<RepeatabilityMachineLink> theSlot;
} // namespace

void RepeatabilityMachineLink::LasersOn()
{
    // Here and in the methods below, the text is a subject with its own verb, singular or plural
    // to match, so a new one has to end in "is" or "are" too.
    KYV_RESULTS_OFF_ONCE("the laser outputs are");
}
void RepeatabilityMachineLink::PauseMicroseconds(long long)
{
    KYV_RESULTS_OFF_ONCE("the study's pauses are");
}
void RepeatabilityMachineLink::GotoFiducial1()
{
    KYV_RESULTS_OFF_ONCE("the fiducial moves are");
}
void RepeatabilityMachineLink::WaitForTable()
{
    KYV_RESULTS_OFF_ONCE("the table wait is");
}
void RepeatabilityMachineLink::MoveTableBy(int, int)
{
    KYV_RESULTS_OFF_ONCE("the table moves are");
}
void RepeatabilityMachineLink::TakeFiducial1(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("setting fiducial 1 is");
}
void RepeatabilityMachineLink::ShowCentreCrosshair()
{
    KYV_RESULTS_OFF_ONCE("the centre crosshair is");
}
int RepeatabilityMachineLink::PromptInt(const std::string&, int current)
{
    // Returning the caller's own value lets code that assigns the answer straight back keep its
    // setting. Nothing is logged for the prompts.
    return current;
}
// Both references are left untouched, so the caller must have set them to the current values
// before the call.
void RepeatabilityMachineLink::PromptTwoInts(const std::string&, int&, int&) {}
void RepeatabilityMachineLink::SetXySpeeds(double, double, int, int)
{
    KYV_RESULTS_OFF_ONCE("the XY speeds are");
}
void RepeatabilityMachineLink::SetSnaps(int)
{
    KYV_RESULTS_OFF_ONCE("the snaps setting is");
}
void RepeatabilityMachineLink::SetAcquisitionTiming(int, int, int)
{
    KYV_RESULTS_OFF_ONCE("the acquisition timing is");
}
void RepeatabilityMachineLink::SetFrameStoreSettings(const std::array<int, 13>&)
{
    KYV_RESULTS_OFF_ONCE("the frame-store settings are");
}
int RepeatabilityMachineLink::NumberOfViews()
{
    KYV_RESULTS_OFF_ONCE("the number of views is");
    // A plain 0 cannot be told apart from a real count of zero, so code that divides by this value
    // needs its own check.
    return 0;
}
int RepeatabilityMachineLink::FiducialControl()
{
    KYV_RESULTS_OFF_ONCE("the fiducial-control setting is");
    return 0;
}
int RepeatabilityMachineLink::Snaps()
{
    KYV_RESULTS_OFF_ONCE("the snaps setting is");
    return 0;
}
int RepeatabilityMachineLink::ViewSizeX()
{
    KYV_RESULTS_OFF_ONCE("the view size is");
    return 0;
}
std::string RepeatabilityMachineLink::XySettings()
{
    KYV_RESULTS_OFF_ONCE("the XY settings are");
    return {};
}

RepeatabilityMachineLink& repeatability_machine_link()
{
    return theSlot.Get();
}
// The installation goes straight back to the caller and is not kept here, so how long it is held
// is the caller's decision.
LinkInstallation<RepeatabilityMachineLink>
install_repeatability_machine_link(RepeatabilityMachineLink& link)
{
    return theSlot.Install(link);
}
