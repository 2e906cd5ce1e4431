// The joint check: a painted left joint (fillet ramping from the pad's
// colour to the lead's) judged by check_joint, joints per second.

#include "bench/componententries/ComponentCases.h"
#include "engine/components/joints/JointInspection.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "platform/sim/scene/PartPainter.h"

#include <benchmark/benchmark.h>

namespace
{

// Registers one case that measures check_joint on a fixed picture. PrepareJoint paints it and
// fills the engine state shared through scan_context, and it must run before InspectJoint, which
// then judges the same pixels in each iteration.
constexpr int kSize = 200;

void PrepareJoint(ComponentPlanes& planes)
{
    kyv::sim::PartPainter painter(kSize, kSize, 50);
    painter.AddFillet({45, 50, 34, 14, 0, {60, 210, 90}, {210, 60, 90}});
    painter.AddLead(76, 50, 28, 12);
    painter.SetNoise(3, 7);
    planes.Make(kSize, kSize, 0);
    painter.PaintColour(planes.red.data(), planes.green.data(), planes.blue.data(), kSize);
    // Attach hands raw data pointers to the engine, so it has to follow Make, which sizes the
    // planes.
    planes.Attach();
    scan_context().road.dispatch.geometry = CurTypeGeometry{};
    scan_context().road.component.name = "U3";
}

void InspectJoint()
{
    benchmark::DoNotOptimize(check_joint("sa", 50, 40, 80, 60, 0, 0));
    // Reset within the measured step, so the joint number does not carry over into the next
    // iteration.
    reset_joint_number();
}

const ComponentCaseRegistration theJointCase{{"CheckJoint",
                                              "check_joint / memcpy of its box",
                                              PrepareJoint,
                                              InspectJoint,
                                              {},
                                              {20, 40, 80, 60}}};

} // namespace
