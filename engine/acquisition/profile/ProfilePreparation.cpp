/*
 * Readies the height profile a scan is to follow and writes profile points to a file.
 * PrepareScanProfile normally takes the profile held by the point before the scan, smooths it,
 * adds the heights that the previous scan followed and smooths again. It works in place on
 * profiles owned by the plan, so preparing the same scan twice without the retrying flag would add
 * those heights twice. The returned pointer refers into the plan as well.
 */
#include "engine/acquisition/profile/ProfilePreparation.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/acquisition/profile/ProfileSmoothing.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <sstream>

namespace
{

constexpr const char* kStem = "AcquisitionControl";
constexpr double kLambda = 5.0;

ComputedProfile* ProfileOf(const AcquisitionPlan& plan, int index)
{
    const AcquisitionPoint* point = plan.GetPoint(index);
    return point ? point->GetComputedProfile() : nullptr;
}

void Solve(const AcquisitionPlan& plan, ComputedProfile& profile)
{
    const std::vector<Point3>& points = profile.GetPoints();
    const int n = static_cast<int>(points.size());
    // Two points define a single line, which leaves nothing to smooth. With fewer, Recompute
    // leaves the profile unsolved and the caller reports it.
    if (n <= 2)
    {
        profile.Recompute();
        return;
    }
    timestamp_event("Before DeriveWeightsVector()", 0);
    const std::vector<double> weights = DeriveWeightsVector(
        plan, static_cast<int>(points.front().y), static_cast<int>(points.back().y), n);
    timestamp_event("After DeriveWeightsVector()", 0);
    timestamp_event("Before Solve()", 0);
    profile.SetPoints(SmoothPointSequence(weights, points, kLambda));
    timestamp_event("After Solve()", 0);
}

// Adds the heights of the profile the scan followed and smooths again;
// false when too few points are left.
bool SmoothAbsolute(ComputedProfile& profile, const ComputedProfile* followed)
{
    timestamp_event("Before Loading Z profile data", 0);
    // Works on a copy, so the profile keeps its points if there turn out to be too few.
    std::vector<Point3> points = profile.GetPoints();
    if (followed)
        for (Point3& point : points)
            point.z += followed->Evaluate(point.y);
    timestamp_event("After Loading Z profile data", 0);
    // Solve may have merged points of equal y, so a profile that began with more can still fail
    // here.
    if (points.size() < 2)
    {
        UnitLogError(kStem, "Only " + std::to_string(points.size()) +
                                " points in Profile. Aborting acquire.");
        if (CEngineMessagePipe* pipe = TheMessagePipe())
            pipe->Post("Less than 2 points in Computed Profile. Verify LaserBottomOffset.", 1, -1,
                       -1);
        return false;
    }
    timestamp_event("Before SecondDiffSmooth()", 0);
    // Equal weights: the plan's guard settings shape only the first pass, in Solve.
    const std::vector<double> ones(points.size(), 1.0);
    profile.SetPoints(SmoothPointSequence(ones, points, kLambda));
    timestamp_event("After SecondDiffSmooth()", 0);
    return true;
}

} // namespace

ScanProfilePreparation PrepareScanProfile(AcquisitionPlan& plan, const ScanProfileRequest& request)
{
    ScanProfilePreparation result;
    const int omitted = plan.NumScansToOmit;
    if (plan.SingleLocationPlan)
    {
        // A single-location plan uses the scan point's own profile, recomputed but not smoothed.
        result.profile = ProfileOf(plan, request.index);
        if (result.profile)
            result.profile->Recompute();
    }
    else
    {
        int index = request.index;
        // The first scan after the omitted ones goes back to the profile ahead of the first scan.
        // With firstScanIndex 5 and one omitted, scan 6 is treated as 5 and takes the profile of
        // point 4.
        if (request.omitting && request.index == request.firstScanIndex + omitted)
            index = request.index - omitted;
        timestamp_event("Before GetComputedProfile()", 0);
        const AcquisitionPoint* before = plan.GetPoint(index - 1);
        result.profile = before ? before->GetComputedProfile() : nullptr;
        // The measured profile of the profile points, or a retried scan's,
        // is followed as it is.
        if (result.profile && !before->LastProfilePoint && !request.retrying)
        {
            Solve(plan, *result.profile);
            // With the same numbers, scan 7 gets only the pass in Solve, as 5 is below 6, while
            // scan 8 also adds the heights of point 6's profile.
            const bool omittedBefore =
                request.omitting && index - 2 < request.firstScanIndex + omitted;
            if (!omittedBefore && !SmoothAbsolute(*result.profile, ProfileOf(plan, index - 2)))
            {
                result.outcome = ScanProfilePreparation::TooFewPoints;
                return result;
            }
        }
    }
    // Also covers an index without a preceding point. A retried or directly measured profile is
    // not computed above, so it must already be solved.
    if (!result.profile || !result.profile->IsSolved())
    {
        UnitLogError(kStem, "pComputedProfile could not be solved. Aborting aqcuire.");
        result.outcome = ScanProfilePreparation::Unsolvable;
        return result;
    }
    result.outcome = ScanProfilePreparation::Ready;
    return result;
}

bool WriteProfilePointsFile(const ComputedProfile& profile, const std::string& prefix,
                            int reportNumber, int panel, int index)
{
    char name[64];
    // Report 7, panel 2 and index 15 give 007_2_15.csv, appended directly to the prefix.
    std::snprintf(name, sizeof name, "%03d_%d_%d.csv", reportNumber, panel, index);
    std::ostringstream text;
    WriteProfile(text, profile);
    std::error_code error;
    return kyv::files::WriteFileAtomic(kyv::paths::ToNative(prefix + name), text.str(), error);
}
