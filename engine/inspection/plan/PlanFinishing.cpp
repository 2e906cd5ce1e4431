// Profile frames, the ordering of a plan from the board's last fiducial, the
// common Y span of its scans, the run-in, and the one-location plan.

#include "engine/inspection/plan/QM72InspPlanGenerator.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/inspection/plan/PlanGeneratorInternals.h"
#include "engine/paste/calibration/PasteScales.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

// Works on a plan's point list: profile frames are added, the route is turned so that it begins
// near the last fiducial, and scan ends are levelled or extended. The steps share two things, the
// LastProfilePoint flag, which separates the frames at the front from the scans behind them, and
// PlanDirection, which decides the X corrections. Code that reorders points must therefore keep
// the flag on the last frame. The one-location plan is separate: it copies a matching scan into a
// new plan.
constexpr const char* kStem = kPlanGeneratorStem;

struct Position
{
    double x = 0;
    double y = 0;
};

Position PositionOf(const AcquisitionPoint& point, int index)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    point.GetPosition(index, x, y);
    return {static_cast<double>(x), static_cast<double>(y)};
}

// Squares are enough because the results are only compared with each other; the double coordinates
// keep the products from overflowing 32 bits.
double Distance2(Position a, Position b)
{
    return SquaredDistance(a.x, a.y, b.x, b.y);
}

bool IsFrame(const AcquisitionPoint& point)
{
    return point.Type == AcquisitionPoint::Frame || point.Type == AcquisitionPoint::FrameExtra;
}

// The point's Y span: lower and upper by its sense.
void ScanSpan(const AcquisitionPoint& point, std::int32_t& lower, std::int32_t& upper)
{
    // Any sense other than Positive is read as running downwards: a scan from 9000 to 1000 then
    // gives lower 1000 and upper 9000.
    const bool positive = point.ScanSense == AcquisitionPoint::Positive;
    lower = point.Positions[positive ? 0 : 1].y;
    upper = point.Positions[positive ? 1 : 0].y;
}

int LastProfilePointIndex(const AcquisitionPlan& plan)
{
    for (int i = 0; i < plan.GetPointCount(); ++i)
        if (plan.GetPoint(i)->LastProfilePoint)
            return i;
    // With -1 for no flagged frame, FirstScanIndex comes out as 0.
    return -1;
}

} // namespace

int QM72InspPlanGenerator::FirstScanIndex(const AcquisitionPlan& plan) const
{
    if (!plan.ProfilingEnabled)
        return 0;
    // Equals the point count when nothing follows the last frame, so callers test the point they
    // fetch for null before using it.
    return LastProfilePointIndex(plan) + 1;
}

bool QM72InspPlanGenerator::AddProfilePoints(PlanAcquisitionControl& acquisitionControl,
                                             AcquisitionPlan& plan)
{
    // Looked up before any point is made, so a failure leaves the plan unchanged.
    const AcquisitionMethod* method = acquisitionControl.FindMethod("2DPreScan");
    if (method == nullptr)
    {
        UnitLogError(kStem, "Profiling Enabled but could NOT find AcquisitionMethod=2DPerScan");
        return false;
    }
    const PlanGeneratorSettings& s = m_settings;
    // Fewer than two frames cannot span the board (the reader raises Points
    // to 2 while profiling).
    const int points = std::max(s.Points, 2);
    const std::int32_t span = (m_cadExtent.y2 - m_cadExtent.y1) - 2 * s.AnchorYStartOffset;
    // Up to 100 frames are spread evenly between the two offsets: an extent of 0 to 100000 with
    // offset 5000 and 10 frames gives span 90000 and step 10000, so frames stand at 5000 to 95000.
    // Integer division can leave the last one a few microns short. Above 100 frames the step is
    // the scan resolution, whatever the span.
    const std::int32_t step = points <= 100 ? span / (points - 1) : s.ScanResolution;
    double accelX = 0;
    double accelY = 0;
    ReadXyTableAccelerations(accelX, accelY);
    for (int i = 0; i < points; ++i)
    {
        auto point = std::make_unique<AcquisitionPoint>();
        point->SetAcquisitionMethod(method);
        point->SetType(AcquisitionPoint::Frame);
        point->SetScanDirection(AcquisitionPoint::NotAScan);
        point->SetScanSense(AcquisitionPoint::NoSense);
        point->SetLaserBottomOffset(s.LaserWOIBottomOffset);
        point->SetSpeed(s.ScanSpeed);
        point->SetYResolution(s.ScanResolution);
        point->NominalLineMeanModeDiff =
            s.NominalLineMeanModeDiff >= 0 && s.NominalLineMeanModeDiff <= 1000
                ? s.NominalLineMeanModeDiff
                : 300;
        point->SetPointMoveXAccel(accelX);
        point->SetPointMoveYAccel(accelY);
        point->GetComputedProfile()->SetOffsetMode(kScanModeProfile);
        const std::int32_t y = m_cadExtent.y1 + s.AnchorYStartOffset + i * step;
        // Both positions are the same because a frame is taken standing still.
        point->SetPosition(0, m_cadExtent.x1, y);
        point->SetPosition(1, m_cadExtent.x1, y);
        // Marks the boundary that FirstScanIndex and the ordering look for.
        point->LastProfilePoint = i == points - 1;
        plan.AddPoint(std::move(point));
    }
    return true;
}

// At each choice the nearer end, measured from the last fiducial or the last frame, is put first;
// equal distances keep the present order. Returns false, with the plan unchanged, when there is no
// fiducial or no point.
bool QM72InspPlanGenerator::OrderPlanFromFiducial(BoardInfo& board, AcquisitionPlan& plan)
{
    if (board.Fiducials.empty() || plan.GetPointCount() == 0)
        return false;
    const Position fiducial{static_cast<double>(board.Fiducials.back().X),
                            static_cast<double>(board.Fiducials.back().Y)};
    const int count = plan.GetPointCount();
    auto reverseToEnd = [&](int from)
    {
        // The end flag is taken off before the reversal, since it would travel with its point to
        // the front of the range, and is then set on the new last point.
        plan.GetPoint(count - 1)->SetLastAcquisitionPoint(false);
        plan.ReversePoints(from, count - 1);
        plan.GetPoint(count - 1)->SetLastAcquisitionPoint(true);
        // Set before ClampFirstScanX, which does nothing for a left-to-right plan.
        plan.PlanDirection = AcquisitionPlan::RightToLeft;
        ClampFirstScanX(plan);
    };
    const int k = plan.ProfilingEnabled ? LastProfilePointIndex(plan) : -1;
    // Frames and scans are ordered as two separate runs, which needs at least one point after the
    // last frame. Otherwise the whole plan is treated as a single run below.
    if (plan.ProfilingEnabled && k >= 0 && k + 1 < count)
    {
        if (Distance2(fiducial, PositionOf(*plan.GetPoint(0), 0)) >
            Distance2(fiducial, PositionOf(*plan.GetPoint(k), 1)))
        {
            // Moved by hand so that the flag ends up at index k again and the scans still begin at
            // k + 1.
            plan.GetPoint(k)->LastProfilePoint = false;
            plan.ReversePoints(0, k);
            plan.GetPoint(k)->LastProfilePoint = true;
        }
        const int f = k + 1;
        if (Distance2(fiducial, PositionOf(*plan.GetPoint(f), 0)) >
            Distance2(fiducial, PositionOf(*plan.GetPoint(count - 1), 1)))
            reverseToEnd(f);
        // Comes after the scans are ordered, because the frames follow the X of whichever scan is
        // now first, and before the last frame's position is measured, because it changes that
        // position.
        AlignProfilePointsX(plan);
        const Position last = PositionOf(*plan.GetPoint(k), 1);
        // With the last frame at Y 95000 and a first scan running from 5000 to 95000 at nearly the
        // same X, the scan's start is farther away than its end, so the scans are reversed.
        if (Distance2(last, PositionOf(*plan.GetPoint(f), 0)) >
            Distance2(last, PositionOf(*plan.GetPoint(f), 1)))
            plan.ReverseScans(f);
        return true;
    }
    if (Distance2(fiducial, PositionOf(*plan.GetPoint(0), 0)) >
        Distance2(fiducial, PositionOf(*plan.GetPoint(count - 1), 1)))
        reverseToEnd(0);
    // Measured after a possible reversal, so this looks at the ends of the point that is now
    // first.
    if (Distance2(fiducial, PositionOf(*plan.GetPoint(0), 0)) >
        Distance2(fiducial, PositionOf(*plan.GetPoint(0), 1)))
        plan.ReverseScans(0);
    return true;
}

void QM72InspPlanGenerator::ClampFirstScanX(AcquisitionPlan& plan)
{
    AcquisitionPoint* first = plan.GetPoint(FirstScanIndex(plan));
    if (first == nullptr || plan.PlanDirection == AcquisitionPlan::LeftToRight)
        return;
    std::int32_t x = first->Positions[0].x;
    // The sensor's pixel count is added to a position in microns as it is.
    if (x + m_sensorWidth / 2 > m_cadExtent.x2)
        x = m_cadExtent.x2 - m_sensorWidth / 2;
    // Both ends get the same X, so the scan stays parallel to Y.
    first->Positions[0].x = x;
    first->Positions[1].x = x;
}

void QM72InspPlanGenerator::AlignProfilePointsX(AcquisitionPlan& plan)
{
    const AcquisitionPoint* first = plan.GetPoint(FirstScanIndex(plan));
    if (first == nullptr)
        return;
    const std::int32_t offset = m_settings.AnchorXStartOffset;
    // The offset points in the direction of travel: to the right of the first scan for a
    // left-to-right plan, to the left otherwise.
    const std::int32_t x = first->Positions[0].x +
                           (plan.PlanDirection == AcquisitionPlan::LeftToRight ? offset : -offset);
    for (int i = 0; i < plan.GetPointCount(); ++i)
    {
        AcquisitionPoint& point = *plan.GetPoint(i);
        if (!plan.ProfilingEnabled)
            break;
        const std::int32_t y = point.Positions[0].y;
        point.SetPosition(0, x, y);
        point.SetPosition(1, x, y);
        // The flagged frame is the last one moved; the scans after it keep their X.
        if (point.LastProfilePoint)
            break;
    }
}

// Two passes: the first finds the lowest and highest Y over the scans, the second writes them to
// every scan from the first one on. Frames are left out of both, since they have no span. The
// result is true in every case, also when the plan has no scan.
bool QM72InspPlanGenerator::EqualiseScanY(AcquisitionPlan& plan, bool /*flag*/)
{
    UnitLogInfo(kStem, "Changing all APs so that they have the same Y start and end");
    const int first = FirstScanIndex(plan);
    const AcquisitionPoint* firstScan = plan.GetPoint(first);
    if (firstScan == nullptr)
        return true;
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    ScanSpan(*firstScan, lower, upper);
    long long total = 0;
    long long scans = 0;
    for (int i = first + 1; i < plan.GetPointCount(); ++i)
    {
        const AcquisitionPoint& point = *plan.GetPoint(i);
        if (IsFrame(point))
            continue;
        std::int32_t pointLower = 0;
        std::int32_t pointUpper = 0;
        ScanSpan(point, pointLower, pointUpper);
        ++scans;
        total += static_cast<long long>(pointUpper) - pointLower;
        lower = std::min(lower, pointLower);
        upper = std::max(upper, pointUpper);
    }
    UnitLogInfo(kStem, "Total ScanLength before=" + std::to_string(total) + "um");
    // Widened to 64 bits because the summed lengths of many scans can exceed a 32-bit integer.
    const long long after = (static_cast<long long>(upper) - lower) * scans;
    const long long difference = after - total;
    // Microns over microns per second: 90000 more at 30000 gives 3 seconds. A speed of zero
    // reports 0 instead of dividing by it.
    const double seconds =
        m_settings.ScanSpeed != 0 ? static_cast<double>(difference) / m_settings.ScanSpeed : 0.0;
    UnitLogInfo(kStem, "Total ScanLength after=" + std::to_string(after) +
                           "um, Difference=" + std::to_string(difference) + "um");
    char secondsText[32];
    std::snprintf(secondsText, sizeof secondsText, "%.2g", seconds);
    UnitLogInfo(kStem, "At " + std::to_string(m_settings.ScanSpeed) + "um/s this will add about " +
                           secondsText + "s to the Scan time");
    for (int i = first; i < plan.GetPointCount(); ++i)
    {
        AcquisitionPoint& point = *plan.GetPoint(i);
        if (IsFrame(point))
            continue;
        const bool positive = point.ScanSense == AcquisitionPoint::Positive;
        // The sense is kept: with a common span of 1000 to 9000 a positive scan runs from 1000 to
        // 9000, any other from 9000 to 1000.
        point.Positions[0].y = positive ? lower : upper;
        point.Positions[1].y = positive ? upper : lower;
    }
    return true;
}

// Lengthens a scan at both ends, by runIn before its start and by five scan lines after its end.
// The direction is taken from the Y values, not from ScanSense. With runIn 500 and 10 microns a
// line, 1000 to 9000 becomes 500 to 9050, and 9000 to 1000 becomes 9500 to 950. A second call
// would extend the scans again.
void QM72InspPlanGenerator::ApplyScanRunIn(AcquisitionPlan& plan, int runIn)
{
    int start = 0;
    if (plan.ProfilingEnabled)
        start = std::max(LastProfilePointIndex(plan), 0);
    const double runOut = 5 * m_services.scales.ScanLinesToMicrons(1.0);
    for (int i = start; i < plan.GetPointCount(); ++i)
    {
        AcquisitionPoint& point = *plan.GetPoint(i);
        PlanPosition& p0 = point.Positions[0];
        PlanPosition& p1 = point.Positions[1];
        if (p0.y < p1.y)
        {
            p0.y -= runIn;
            p1.y = static_cast<std::int32_t>(p1.y + runOut);
        }
        else
        {
            p0.y += runIn;
            p1.y = static_cast<std::int32_t>(p1.y - runOut);
        }
    }
}

// Returns null unless exactly one non-null location is given; otherwise a new plan that the caller
// owns. The first scan holding a location of that name supplies the single point.
AcquisitionPlan*
QM72InspPlanGenerator::MakeSingleLocationPlan(AcquisitionPlan* plan,
                                              const std::vector<Location*>& locations)
{
    if (plan == nullptr || locations.size() != 1 || locations.front() == nullptr)
        return nullptr;
    const std::string sought = locations.front()->name;
    auto single = std::make_unique<AcquisitionPlan>();
    single->Board = plan->Board;
    single->SingleLocationPlan = true;
    for (int i = 0; i < plan->GetPointCount(); ++i)
    {
        const AcquisitionPoint& point = *plan->GetPoint(i);
        if (point.Type != AcquisitionPoint::Scan && point.Type != AcquisitionPoint::ScanExtra)
            continue;
        for (Location* location : point.Locations)
        {
            PlaceDeviceTypeData(*location);
            if (location->name != sought)
                continue;
            auto copy = std::make_unique<AcquisitionPoint>(point);
            // The last point of a longer plan takes over the computed profile of the point before
            // it; i > 0 guards that access.
            if (copy->LastAcquisitionPoint && plan->GetPointCount() > 1 && i > 0 &&
                plan->GetPoint(i - 1)->GetComputedProfile() != nullptr)
                copy->SetComputedProfile(*plan->GetPoint(i - 1)->GetComputedProfile());
            // The location is shared with the source plan, not copied, so this flag shows there
            // too.
            location->Inspect = true;
            // The copied point still lists all the scan's locations, so the list is cut down to
            // the one sought.
            copy->Locations = {location};
            copy->SetLastAcquisitionPoint(true);
            single->AddPoint(std::move(copy));
            single->ProfilingEnabled = plan->ProfilingEnabled;
            single->PlanDirection = plan->PlanDirection;
            single->LocationCount = 1;
            return single.release();
        }
    }
    // No scan holds the name: the caller gets a plan without points, not null.
    return single.release();
}
