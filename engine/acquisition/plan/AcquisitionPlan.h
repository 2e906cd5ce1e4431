#pragma once
// The plan of one inspection run: the acquisition points in acquisition
// order, the rectangle they cover and the run's profiling and scan-sampling
// settings. A plan generator builds one per run; the inspection unit owns it
// and deletes it afterwards.

#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/profile/ProfileSmoothing.h"

#include <cstdint>
#include <memory>
#include <vector>

class BoardInfo;

class AcquisitionPlan
{
public:
    enum PlanDirectionType : int
    {
        RightToLeft = 0,
        LeftToRight = 1,
    };

    AcquisitionPlan() = default;
    AcquisitionPlan(const AcquisitionPlan&) = delete;
    AcquisitionPlan& operator=(const AcquisitionPlan&) = delete;
    ~AcquisitionPlan() = default;

    // Appends the point (the plan owns it) and counts its locations; false
    // for no point.
    bool AddPoint(std::unique_ptr<AcquisitionPoint> point);
    // Null for an index outside the list.
    AcquisitionPoint* GetPoint(int index) const;
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    const std::vector<std::unique_ptr<AcquisitionPoint>>& GetPoints() const { return m_points; }
    // Deletes every point; LocationCount 0.
    void Clear();

    // Reverses points first..last inclusive; a negative first is the start,
    // a negative last or one beyond the list is the end.
    void ReversePoints(int first, int last);
    // Turns every scan from index `from` on round: positions swapped, sense
    // reversed (Negative becomes Positive, anything else Negative), both
    // location lists reversed.
    void ReverseScans(int from);

    void SetLocationCount(std::int32_t count) { LocationCount = count; }
    void SetProfilingEnabled(bool flag) { ProfilingEnabled = flag; }
    bool IsProfilingEnabled() const { return ProfilingEnabled; }
    void SetScanSamplingActive(bool flag) { ScanSamplingActive = flag; }
    void SetSwapEveryN(std::int32_t n) { SwapEveryN = n; }
    void SetNumScansToOmit(std::int32_t n) { NumScansToOmit = n; }
    void SetAutoAdjustProfilePointsInX(std::int32_t flag) { AutoAdjustProfilePointsInX = flag; }

    // The settings the profile smoothing weights depend on.
    ProfileGuard GetProfileGuard() const
    {
        return {ProfileGuardDistance, ProfileGuardBias, ExtentY1, ExtentY2};
    }

    std::int32_t LocationCount = 0;
    std::int32_t ExtentX1 = 0;
    std::int32_t ExtentY1 = 0;
    std::int32_t ExtentX2 = 0;
    std::int32_t ExtentY2 = 0;
    bool ProfilingEnabled = false;
    bool SaveProfilePoints = false;
    bool SaveProfileImages = false;
    bool ScanSamplingActive = false;
    std::int32_t SwapEveryN = 1;
    std::int32_t NumScansToOmit = 1;
    std::int32_t AutoAdjustProfilePointsInX = 0;
    PlanDirectionType PlanDirection = LeftToRight;
    std::int32_t ProfileGuardDistance = 0;
    std::int32_t ProfileGuardBias = 0;
    // The laser-line algorithm threshold (0 to 255); the PAS generator sets
    // it, the product generator leaves the camera's default.
    std::int32_t AlgThreshold = 15;
    BoardInfo* Board = nullptr; // not owned
    bool SingleLocationPlan = false;

private:
    std::vector<std::unique_ptr<AcquisitionPoint>> m_points;
};

// The smoothing weights of a profile of n points of this plan.
inline std::vector<double> DeriveWeightsVector(const AcquisitionPlan& plan, int firstY, int lastY,
                                               int n)
{
    return DeriveWeightsVector(plan.GetProfileGuard(), firstY, lastY, n);
}
