#pragma once
// The component algorithms' process-wide state, gathered in one context:
// the error boxes of the component being inspected, the label run, the
// component box, the row registers and the SOIC local offsets. The board
// scan's thread alone changes it (the older code calls these algorithms one
// component at a time on that thread); the one exception is the request to
// reload the local offsets, which a bus request sets (atomic).

#include "engine/components/context/SoicCorrelationProfiles.h"

#include <array>
#include <atomic>

// One error box: a rectangle in image pixels, its display colour and a label
// of at most 23 characters (always terminated).
struct ErrorBox
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int colour = 0;
    std::array<char, 24> label{};
};

inline constexpr int kMaxErrorBoxes = 32;

// The error boxes of the current component, in the order they were added.
struct ErrorBoxList
{
    std::array<ErrorBox, kMaxErrorBoxes> boxes{};
    int count = 0;
};

// A rectangle (x1, y1, x2, y2) in image pixels.
struct PixelBox
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// Where the last label drawn centred under a box ended, and that box's y2.
struct LabelRun
{
    int rightEnd = -1;
    int row = -2;
};

// One device type's local offsets, microns: x and y of the first pair and of
// the second pair.
struct LocalOffsetRecord
{
    std::array<char, 20> name{}; // 19 characters and the terminator
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

inline constexpr int kMaxLocalOffsetRecords = 64;

struct LocalOffsetTable
{
    std::array<LocalOffsetRecord, kMaxLocalOffsetRecords> records{};
    int count = 0;
};

// The feature finder's joint geometry of the last chip it ran on (image
// pixels): each joint's centre and its x and y ranges (start, end), the two
// joint axis slopes and the count of slanted joints within a run. A run
// overwrites what it measures; the rest keeps the previous run's values.
struct FeatureJoint
{
    int centreX = 0;
    int centreY = 0;
    int xStart = 0;
    int xEnd = 0;
    int yStart = 0;
    int yEnd = 0;
};

struct FeatureFinderState
{
    std::array<FeatureJoint, 2> joints{};
    std::array<double, 2> slopes{};
    int slantedJoints = 0;
};

namespace kyv::components
{

// The solder joint inspection between joints: the joint number within the
// component (0 until its first joint), the odd/even joint counter, the
// label offset used when no row is known, and the joint threshold of the
// SOIC inspection (81: joints are judged by their mean grey alone).
struct JointInspectionState
{
    int jointNumber = 0;
    int jointCounter = 0;
    int labelOffset = 50;
    int labelOffsetSecond = 0;
    int jointThreshold = 0;
};

class ComponentContext
{
public:
    ErrorBoxList errorBoxes;
    LabelRun labelRun;
    PixelBox componentBox;
    // The row of leads being inspected; x2 = -1 when none is known.
    PixelBox rowRegisters;
    LocalOffsetTable localOffsets;
    // The SOIC inspection's pitch (read by the joint fillet check) and its
    // local offsets (hundredths of a pixel), which a reload from the override
    // file sets directly.
    int soicPitch = 100;
    std::array<int, 4> soicLocalOffsets{};
    // The SOIC inspection's pass over a four-sided part (0 outside one, 1
    // and 2 during its two passes).
    int soicPass = 0;
    // Set at start, so that the first lookup reads the file, and by a reload
    // request from a bus request's thread.
    std::atomic<bool> localOffsetsReload{true};

    // The SOIC correlation search's profiles, empty between runs.
    SoicCorrelationProfiles soicProfiles;
    // The feature finder's joint geometry, read by the chip locator.
    FeatureFinderState featureFinder;
    // The solder joint inspection's counters and settings.
    JointInspectionState joints;

    // Everything back to its start-up value (tests).
    void Reset();
};

// The engine's one context.
ComponentContext& component_context();
// The same for a change: asserts that the caller is the board scan's thread.
ComponentContext& scan_thread_components();

} // namespace kyv::components
