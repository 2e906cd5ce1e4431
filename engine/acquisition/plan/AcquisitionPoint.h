#pragma once
// One acquisition point of an inspection plan: a stage move followed by a
// line scan or a single frame, with the CAD locations whose images it
// yields and the height profile the stage follows. Positions are table
// coordinates in microns.

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/profile/ComputedProfile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Location;

// A per-point processing object; no part of the system attaches one.
class AcquisitionPointProcessor
{
public:
    virtual ~AcquisitionPointProcessor() = default;
};

struct PlanPosition
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class AcquisitionPoint
{
public:
    enum PointType : int
    {
        Frame = 0,
        Scan = 1,
        FrameExtra = 2,
        ScanExtra = 3,
        Unknown = 4,
    };
    enum ScanDirectionType : int
    {
        ScanInX = 0,
        ScanInY = 1,
        NotAScan = 2,
    };
    enum ScanSenseType : int
    {
        Positive = 0,
        Negative = 1,
        NoSense = 2,
    };

    AcquisitionPoint();
    // Copies every field except the training locations (left empty) and the
    // processor (none); the method record is copied into one the copy owns
    // (sharing its channels); the profile is copied deeply.
    AcquisitionPoint(const AcquisitionPoint& other);
    AcquisitionPoint& operator=(const AcquisitionPoint&) = delete;
    ~AcquisitionPoint();

    // Sets x and y to position 0 or 1 (0, 0 for any other index); returns index.
    int GetPosition(int index, std::int32_t& x, std::int32_t& y) const;
    // Stores position 0 or 1; any other index changes nothing. Returns index.
    int SetPosition(int index, std::int32_t x, std::int32_t y);
    void SwapPositions();

    std::vector<Location*>& GetLocations() { return Locations; }
    const std::vector<Location*>& GetLocations() const { return Locations; }
    std::vector<Location*>& GetTrainingLocations() { return TrainingLocations; }

    // A new empty profile in place of the current one.
    ComputedProfile* CreateComputedProfile();
    // A copy of `profile` in place of the current one.
    void SetComputedProfile(const ComputedProfile& profile);
    // Null when the point holds no profile.
    ComputedProfile* GetComputedProfile() const { return m_computedProfile.get(); }
    // Stores the offset and shifts the profile so that it takes that height
    // (to within truncation) at position 0's y.
    void SetScanProfileOffset(std::int32_t offset);

    // The registry's record (not owned); a copied point holds its own copy.
    void SetAcquisitionMethod(const AcquisitionMethod* method);
    const AcquisitionMethod* GetAcquisitionMethod() const { return m_acquisitionMethod; }
    AcquisitionPointProcessor* GetProcessor() const { return m_processor.get(); }
    void SetProcessor(std::unique_ptr<AcquisitionPointProcessor> processor)
    {
        m_processor = std::move(processor);
    }

    void SetType(PointType type) { Type = type; }
    void SetScanDirection(ScanDirectionType direction) { ScanDirection = direction; }
    void SetScanSense(ScanSenseType sense) { ScanSense = sense; }
    void SetSpeed(std::int32_t speed) { Speed = speed; }
    void SetLighting(const std::vector<std::string>& lights) { Lighting = lights; }
    void SetLastAcquisitionPoint(bool flag) { LastAcquisitionPoint = flag; }
    void SetLaserBottomOffset(std::int32_t offset) { LaserBottomOffset = offset; }
    void SetInspectionIndex(std::int32_t index) { InspectionIndex = index; }
    void SetProfilePointCount(std::int32_t count) { ProfilePointCount = count; }
    void SetScanRunOut(std::int32_t runOut) { ScanRunOut = runOut; }
    void SetPointMoveXAccel(double accel) { PointMoveXAccel = accel; }
    void SetPointMoveYAccel(double accel) { PointMoveYAccel = accel; }
    // Only 1 to 100 is stored.
    void SetYResolution(std::int32_t resolution);

    PointType Type = Unknown;
    ScanDirectionType ScanDirection = NotAScan;
    ScanSenseType ScanSense = NoSense;
    std::vector<Location*> Locations;         // not owned
    std::vector<Location*> TrainingLocations; // not owned
    std::array<PlanPosition, 2> Positions{};
    std::int32_t Speed = 0;
    std::vector<std::string> Lighting;
    std::int32_t NextLocationIndex = 0;
    bool LastAcquisitionPoint = false;
    bool LastProfilePoint = false;
    std::int32_t LaserBottomOffset = 200;
    std::int32_t ScanProfileOffset = 0;
    std::int32_t InspectionIndex = 0;
    std::int32_t ReferenceAP = -1;
    std::int32_t YResolution = 1;
    std::int32_t NominalLineMeanModeDiff = 300;
    std::int32_t ScanRunOut = 0;
    std::uint32_t ScanLineLength = 1;
    double PointMoveXAccel = 3.0;
    double PointMoveYAccel = 2.0;
    std::int32_t ProfilePointCount = 0;

private:
    const AcquisitionMethod* m_acquisitionMethod = nullptr;
    std::unique_ptr<AcquisitionMethod> m_ownMethod; // a copied point's own record
    std::unique_ptr<AcquisitionPointProcessor> m_processor;
    std::unique_ptr<ComputedProfile> m_computedProfile;
};
