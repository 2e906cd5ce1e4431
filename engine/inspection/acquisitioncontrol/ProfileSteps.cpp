// The acquisition loop's calls into the Z profile and laser height: the
// profile a scan follows, the nominal laser row before each point, and the
// height measured on a profile frame.

#include "engine/inspection/acquisitioncontrol/AcquisitionControl.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"

#include <atomic>

namespace
{

constexpr char kStem[] = "AcquisitionControl";

void NotAvailable(std::atomic<bool>& logged, const char* what)
{
    if (!logged.exchange(true))
        UnitLogError(kStem, std::string(what) + " not available");
}

} // namespace

bool AcquisitionControl::PrepareProfile(AcquisitionPlan& /*plan*/, AcquisitionPoint& /*point*/,
                                        int /*index*/, int /*firstScanIndex*/, bool /*retrying*/)
{
    // Without the profile solve the stage follows no profile.
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Z profile preparation");
    return true;
}

void AcquisitionControl::UpdateLaserNominalRow() {}

void AcquisitionControl::MeasureProfilePoint(AcquisitionPoint& /*point*/)
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Profile point measurement");
}
