/*
 * Turns measured points into a piecewise-linear height function of y and evaluates it. Points
 * arrive as a whole list through SetPoints or singly through AppendPoint; Compute then orders and
 * merges them and derives one line per neighbouring pair. Segment i joins points i and i + 1, an
 * index relation that Evaluate relies on.
 */
#include "engine/acquisition/profile/ComputedProfile.h"

#include <algorithm>
#include <ostream>

bool ComputedProfile::Recompute()
{
    m_solved = false;
    return Compute();
}

bool ComputedProfile::SetPoints(const std::vector<Point3>& points)
{
    if (&points != &m_points)
        m_points = points;
    m_solved = false;
    return Compute();
}

void ComputedProfile::AppendPoint(const Point3& point)
{
    m_points.push_back(point);
    // The old segments no longer match the longer list. Until the next computation Evaluate
    // returns the first point's height for any y.
    m_segments.clear();
    m_solved = false;
}

double ComputedProfile::GetFirstX() const
{
    return m_points.empty() ? 0.0 : m_points.front().x;
}

void ComputedProfile::PutInAscendingY()
{
    // Only the two ends are compared and nothing is sorted, so the points must already run in one
    // direction of y.
    if (m_points.size() >= 2 && m_points.front().y > m_points.back().y)
        std::reverse(m_points.begin(), m_points.end());
}

bool ComputedProfile::Compute()
{
    m_segments.clear();
    if (m_points.size() < 2)
        return false;
    PutInAscendingY();

    // Consecutive points at the same y would give a vertical segment: they
    // become one point at their mean height.
    std::vector<Point3> merged;
    merged.reserve(m_points.size());
    for (std::size_t i = 0; i < m_points.size();)
    {
        std::size_t end = i + 1;
        double heightSum = m_points[i].z;
        // Heights of 10 and 14 at the same y become one point at 12, which keeps the x of the
        // first.
        while (end < m_points.size() && m_points[end].y == m_points[i].y)
            heightSum += m_points[end++].z;
        Point3 point = m_points[i];
        point.z = heightSum / static_cast<double>(end - i);
        merged.push_back(point);
        i = end;
    }
    // The merged list replaces the given one, so GetPoints may return fewer points than were set.
    // If they all share one y, a single point is left and the profile stays unsolved.
    m_points = std::move(merged);
    if (m_points.size() < 2)
        return false;

    m_segments.reserve(m_points.size() - 1);
    for (std::size_t i = 1; i < m_points.size(); ++i)
    {
        const Point3& p0 = m_points[i - 1];
        const Point3& p1 = m_points[i];
        Segment segment;
        // Merging has removed equal neighbouring y values, so the divisor is not zero. From height
        // 10 at y 100 to 30 at y 200 the slope is 0.2 and the intercept -10, which gives 20 at y
        // 150.
        segment.slope = (p1.z - p0.z) / (p1.y - p0.y);
        segment.intercept = p0.z - p0.y * segment.slope;
        m_segments.push_back(segment);
    }
    m_solved = true;
    return true;
}

double ComputedProfile::Evaluate(double y) const
{
    if (m_points.empty())
        return 0.0;
    if (m_segments.empty())
        return m_points.front().z;
    const Point3& first = m_points.front();
    const Point3& last = m_points.back();
    if (y < first.y)
        return first.z;
    if (y > last.y)
        return last.z;
    // At the last y no pair holds y below its second point: the last segment.
    std::size_t index = m_segments.size();
    for (std::size_t i = 1; i < m_points.size(); ++i)
    {
        if (m_points[i - 1].y <= y && y < m_points[i].y)
        {
            index = i;
            break;
        }
    }
    // Here index is that of the pair's second point, so its segment lies one lower.
    const Segment& segment = m_segments[index - 1];
    return y * segment.slope + segment.intercept;
}

void ComputedProfile::ApplyOffset(int offset)
{
    if (m_offsetMode == ProfileOffsetNone)
        return;
    // Ordering comes first because the reference is the point of lowest or highest y, not the
    // first or last one measured.
    PutInAscendingY();
    double reference = 0.0;
    if (!m_points.empty())
    {
        if (m_offsetMode == ProfileOffsetFirstPoint)
            reference = m_points.front().z;
        else if (m_offsetMode == ProfileOffsetLastPoint)
            reference = m_points.back().z;
    }
    for (Point3& point : m_points)
        point.z -= reference - offset;
}

std::ostream& WriteProfile(std::ostream& stream, const ComputedProfile& profile)
{
    for (const Point3& point : profile.GetPoints())
        stream << point.x << "," << point.y << "," << -point.z << "\n";
    return stream;
}
