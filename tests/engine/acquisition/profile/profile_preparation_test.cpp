// The profile a scan follows: the measured profile of the profile points as
// it stands, a scan's measured profile smoothed and made absolute, and the
// profiles that abort the inspection.

#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/acquisition/profile/ProfilePreparation.h"
#include "engine/frame/log/Log.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

std::vector<Point3> Line(int n, double z0, double slope)
{
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i)
        points.push_back({1000, 10000.0 * i, z0 + slope * i});
    return points;
}

class ProfilePreparationTest : public ::testing::Test
{
protected:
    // Point 0 the last profile point, then scans.
    void Add(AcquisitionPoint::PointType type, const std::vector<Point3>& points,
             bool lastProfilePoint = false)
    {
        auto point = std::make_unique<AcquisitionPoint>();
        point->Type = type;
        point->LastProfilePoint = lastProfilePoint;
        point->CreateComputedProfile();
        if (!points.empty())
            point->GetComputedProfile()->SetPoints(points);
        plan.AddPoint(std::move(point));
    }
    ComputedProfile* ProfileOf(int index) { return plan.GetPoint(index)->GetComputedProfile(); }

    AcquisitionPlan plan;
};

TEST_F(ProfilePreparationTest, TheFirstScanFollowsTheMeasuredProfile)
{
    Add(AcquisitionPoint::Frame, Line(5, 100, 3), true);
    Add(AcquisitionPoint::Scan, {});
    const ScanProfilePreparation prepared = PrepareScanProfile(plan, {1, false, 1, false});
    EXPECT_EQ(prepared.outcome, ScanProfilePreparation::Ready);
    EXPECT_EQ(prepared.profile, ProfileOf(0));
    EXPECT_DOUBLE_EQ(prepared.profile->Evaluate(20000), 106); // untouched
}

TEST_F(ProfilePreparationTest, AScansProfileIsMadeAbsoluteFromTheOneItFollowed)
{
    // Scan 1 followed the profile points' line 100 + 3 i; it measured the
    // surface 5 microns above it.
    Add(AcquisitionPoint::Frame, Line(6, 100, 3), true);
    Add(AcquisitionPoint::Scan, Line(6, 5, 0));
    Add(AcquisitionPoint::Scan, {});
    const ScanProfilePreparation prepared = PrepareScanProfile(plan, {2, false, 1, false});
    ASSERT_EQ(prepared.outcome, ScanProfilePreparation::Ready);
    EXPECT_EQ(prepared.profile, ProfileOf(1));
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(prepared.profile->Evaluate(10000.0 * i), 105 + 3 * i, 1e-6) << i;
    // A retried scan keeps the profile as it stands.
    ProfileOf(1)->SetPoints(Line(6, 5, 0));
    const ScanProfilePreparation retried = PrepareScanProfile(plan, {2, false, 1, true});
    ASSERT_EQ(retried.outcome, ScanProfilePreparation::Ready);
    EXPECT_NEAR(retried.profile->Evaluate(0), 5, 1e-9);
}

TEST_F(ProfilePreparationTest, UnsolvableAndEmptyProfilesAbort)
{
    Add(AcquisitionPoint::Frame, Line(1, 100, 0), true); // one point: no segment
    Add(AcquisitionPoint::Scan, {});
    Add(AcquisitionPoint::Scan, {});
    EXPECT_EQ(PrepareScanProfile(plan, {1, false, 1, false}).outcome,
              ScanProfilePreparation::Unsolvable);
    std::ostringstream log;
    WriteLogHistory(log);
    EXPECT_NE(log.str().find("pComputedProfile could not be solved. Aborting aqcuire."),
              std::string::npos);
    // A scan that measured nothing leaves too few points for the second smoothing.
    EXPECT_EQ(PrepareScanProfile(plan, {2, false, 1, false}).outcome,
              ScanProfilePreparation::TooFewPoints);
    std::ostringstream after;
    WriteLogHistory(after);
    EXPECT_NE(after.str().find("Only 0 points in Profile. Aborting acquire."), std::string::npos);
}

TEST_F(ProfilePreparationTest, TheProfileFileHoldsOneLinePerPoint)
{
    ComputedProfile profile;
    profile.SetPoints(Line(3, 10, 1));
    kyv::testing::TempDrives drives;
    std::filesystem::create_directories(drives.DriveC() / "rep" / "pro");
    ASSERT_TRUE(WriteProfilePointsFile(profile, "c:\\rep\\pro\\zqx", 7, 2, 5));
    std::ifstream file(drives.DriveC() / "rep" / "pro" / "zqx007_2_5.csv");
    std::string line;
    int lines = 0;
    while (std::getline(file, line))
        ++lines;
    EXPECT_EQ(lines, 3);
}

} // namespace
