#pragma once
// The height (Z) profile that the stage follows during a scan: a piecewise-
// linear function z(y) of the stage's Y coordinate, built from measured
// points (microns). Every acquisition point of a plan owns one.

#include <iosfwd>
#include <vector>

struct Point3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class ProfileBase
{
public:
    virtual ~ProfileBase() = default;

    virtual bool Recompute() = 0;
    virtual bool SetPoints(const std::vector<Point3>& points) = 0;
    virtual double GetFirstX() const = 0;
    virtual double Evaluate(double y) const = 0;
    virtual bool IsSolved() const = 0;
    virtual void SetOffsetMode(int mode) = 0;
    virtual void ApplyOffset(int offset) = 0;

    const std::vector<Point3>& GetPoints() const { return m_points; }

protected:
    std::vector<Point3> m_points;
};

// Reference of ApplyOffset.
enum ProfileOffsetMode : int
{
    ProfileOffsetFirstPoint = 0,
    ProfileOffsetLastPoint = 1,
    ProfileOffsetNone = 2,
};

class ComputedProfile : public ProfileBase
{
public:
    struct Segment
    {
        double slope = 0.0;
        double intercept = 0.0;
    };

    ComputedProfile() = default;
    ComputedProfile(const ComputedProfile&) = default;
    ComputedProfile& operator=(const ComputedProfile&) = default;

    bool Recompute() override;
    // Replaces the points by a copy of `points`, then computes.
    bool SetPoints(const std::vector<Point3>& points) override;
    // Adds a measured point at the end of the list, as the surface
    // references do along a scan; the profile is unsolved (no segments)
    // until the next Recompute or SetPoints.
    void AppendPoint(const Point3& point);
    // x of the first point; 0 without points.
    double GetFirstX() const override;
    // The height at y: the end heights beyond the ends; the first point's
    // height on a profile without segments (a single point); 0 without points.
    double Evaluate(double y) const override;
    bool IsSolved() const override { return m_solved; }
    void SetOffsetMode(int mode) override { m_offsetMode = mode; }
    void ApplyOffset(int offset) override;

    int GetOffsetMode() const { return m_offsetMode; }
    const std::vector<Segment>& GetSegments() const { return m_segments; }

private:
    // Puts the points in ascending y when they were given descending, merges
    // consecutive points of equal y into one (their mean height) and builds
    // one segment per pair of consecutive points. False below 2 points.
    bool Compute();
    void PutInAscendingY();

    std::vector<Segment> m_segments;
    bool m_solved = false;
    int m_offsetMode = ProfileOffsetNone;
};

// One line "x,y,-z" per point, numbers in the stream's default format.
std::ostream& WriteProfile(std::ostream& stream, const ComputedProfile& profile);
