/*
 * Implements copying, position access and the upkeep of the profile and method record that a point
 * holds. A point starts with an empty profile of its own, which later calls replace or shift. The
 * method record is read through one raw pointer that refers either to a record owned elsewhere or
 * to m_ownMethod, so those two members have to change together. SetScanProfileOffset reads
 * position 0 and the current profile, so both must be in place before it is called.
 */
#include "engine/acquisition/plan/AcquisitionPoint.h"

#include <utility>

AcquisitionPoint::AcquisitionPoint() : m_computedProfile(std::make_unique<ComputedProfile>()) {}

AcquisitionPoint::AcquisitionPoint(const AcquisitionPoint& other)
    : Type(other.Type), ScanDirection(other.ScanDirection), ScanSense(other.ScanSense),
      Locations(other.Locations), Positions(other.Positions), Speed(other.Speed),
      Lighting(other.Lighting), NextLocationIndex(other.NextLocationIndex),
      LastAcquisitionPoint(other.LastAcquisitionPoint), LastProfilePoint(other.LastProfilePoint),
      LaserBottomOffset(other.LaserBottomOffset), ScanProfileOffset(other.ScanProfileOffset),
      InspectionIndex(other.InspectionIndex), ReferenceAP(other.ReferenceAP),
      YResolution(other.YResolution), NominalLineMeanModeDiff(other.NominalLineMeanModeDiff),
      ScanRunOut(other.ScanRunOut), ScanLineLength(other.ScanLineLength),
      PointMoveXAccel(other.PointMoveXAccel), PointMoveYAccel(other.PointMoveYAccel),
      ProfilePointCount(other.ProfilePointCount)
{
    // The raw pointer is aimed at the new record, so the copy does not depend on the lifetime of
    // the source point's record.
    if (other.m_acquisitionMethod)
    {
        m_ownMethod = std::make_unique<AcquisitionMethod>(*other.m_acquisitionMethod);
        m_acquisitionMethod = m_ownMethod.get();
    }
    if (other.m_computedProfile)
        m_computedProfile = std::make_unique<ComputedProfile>(*other.m_computedProfile);
}

AcquisitionPoint::~AcquisitionPoint() = default;

int AcquisitionPoint::GetPosition(int index, std::int32_t& x, std::int32_t& y) const
{
    x = 0;
    y = 0;
    if (index == 0 || index == 1)
    {
        x = Positions[static_cast<std::size_t>(index)].x;
        y = Positions[static_cast<std::size_t>(index)].y;
    }
    return index;
}

int AcquisitionPoint::SetPosition(int index, std::int32_t x, std::int32_t y)
{
    if (index == 0 || index == 1)
        Positions[static_cast<std::size_t>(index)] = PlanPosition{x, y};
    return index;
}

void AcquisitionPoint::SwapPositions()
{
    std::swap(Positions[0], Positions[1]);
}

ComputedProfile* AcquisitionPoint::CreateComputedProfile()
{
    // This deletes the old profile, so pointers obtained earlier from GetComputedProfile are
    // dangling afterwards.
    m_computedProfile = std::make_unique<ComputedProfile>();
    return m_computedProfile.get();
}

void AcquisitionPoint::SetComputedProfile(const ComputedProfile& profile)
{
    // The copy is complete before the old profile is deleted, so `profile` may be this point's
    // own.
    m_computedProfile = std::make_unique<ComputedProfile>(profile);
}

void AcquisitionPoint::SetScanProfileOffset(std::int32_t offset)
{
    ScanProfileOffset = offset;
    // Without points only the offset is stored; a profile set later is not shifted by it.
    if (!m_computedProfile || m_computedProfile->GetPoints().empty())
        return;
    const double atStart = m_computedProfile->Evaluate(static_cast<double>(Positions[0].y));
    // Truncation leaves the fraction in the result: with 120.7 at the start and an offset of 200,
    // the points rise by 80 and the start ends up at 200.7.
    const std::int32_t height = static_cast<std::int32_t>(atStart);
    std::vector<Point3> shifted = m_computedProfile->GetPoints();
    for (Point3& point : shifted)
        point.z += static_cast<double>(offset - height);
    // Recomputing keeps the segments in step with the shifted points.
    m_computedProfile->SetPoints(shifted);
}

void AcquisitionPoint::SetAcquisitionMethod(const AcquisitionMethod* method)
{
    if (method == m_ownMethod.get())
        return;
    // Dropping the own copy here keeps m_ownMethod set only while m_acquisitionMethod points at
    // it.
    m_ownMethod.reset();
    m_acquisitionMethod = method;
}

void AcquisitionPoint::SetYResolution(std::int32_t resolution)
{
    if (resolution >= 1 && resolution <= 100)
        YResolution = resolution;
}
