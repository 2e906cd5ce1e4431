/*
 * Owns the ordered acquisition points and can reverse either a stretch of their order or the
 * direction of the scans themselves. LocationCount is a running total kept by AddPoint and Clear;
 * reversing leaves it unchanged.
 */
#include "engine/acquisition/plan/AcquisitionPlan.h"

#include <algorithm>

bool AcquisitionPlan::AddPoint(std::unique_ptr<AcquisitionPoint> point)
{
    if (!point)
        return false;
    // Has to be read before the move below leaves point null.
    LocationCount += static_cast<std::int32_t>(point->GetLocations().size());
    m_points.push_back(std::move(point));
    return true;
}

AcquisitionPoint* AcquisitionPlan::GetPoint(int index) const
{
    if (index < 0 || index >= GetPointCount())
        return nullptr;
    return m_points[static_cast<std::size_t>(index)].get();
}

void AcquisitionPlan::Clear()
{
    m_points.clear();
    LocationCount = 0;
}

void AcquisitionPlan::ReversePoints(int first, int last)
{
    const int count = GetPointCount();
    if (count == 0)
        return;
    if (first < 0)
        first = 0;
    // A negative or too large last means the end of the plan: with five points, first 1 and last
    // -1 the order becomes 0, 4, 3, 2, 1.
    if (last < 0 || last >= count)
        last = count - 1;
    if (first >= last)
        return;
    std::reverse(m_points.begin() + first, m_points.begin() + last + 1);
}

// Points keep their places in the plan; from the given index on, each swaps its positions, flips
// its sense and reverses both location lists.
void AcquisitionPlan::ReverseScans(int from)
{
    for (int i = std::max(from, 0); i < GetPointCount(); ++i)
    {
        AcquisitionPoint& point = *m_points[static_cast<std::size_t>(i)];
        point.SwapPositions();
        point.ScanSense = point.ScanSense == AcquisitionPoint::Negative
                              ? AcquisitionPoint::Positive
                              : AcquisitionPoint::Negative;
        std::reverse(point.Locations.begin(), point.Locations.end());
        std::reverse(point.TrainingLocations.begin(), point.TrainingLocations.end());
    }
}
