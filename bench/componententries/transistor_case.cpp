// Letter 't': a SOT-23 upright at the picture's centre, located in the
// placement application (quadrants) and judged after reflow (the joint
// inspection).

#include "bench/componententries/ComponentCases.h"
#include "engine/components/transistor/TransistorInspector.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"
#include "platform/sim/scene/PartPainter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <utility>

namespace
{

// Registers two cases that share one painted picture and one inspect function. The prepare step
// selects what is measured: it stores the method in the shared geometry and sets the current
// application, and InspectTransistor then runs on that state.
constexpr int kSize = 200;
constexpr int kCx = 100, kCy = 100, kHalf = 25;
// Comes to 75, 75, 125, 125: a box of 50 by 50 around the centre.
constexpr std::array<int, 4> kBox{kCx - kHalf, kCy - kHalf, kCx + kHalf, kCy + kHalf};

void PaintTransistor(ComponentPlanes& planes, int application, int method)
{
    kyv::sim::PartPainter painter(kSize, kSize);
    for (const auto& [x, y] : {std::pair{90.0, 114.0}, {110.0, 114.0}, {100.0, 86.0}})
        painter.AddPad(x, y, 12, 14);
    painter.AddBody(kCx, kCy, 30, 16);
    // Each lead lies 2 pixels nearer the centre than its pad: y 112 against 114, and 88 against
    // 86.
    for (const auto& [x, y] : {std::pair{90.0, 112.0}, {110.0, 112.0}, {100.0, 88.0}})
        painter.AddLead(x, y, 6, 8);
    painter.SetNoise(4, 7);
    planes.Make(kSize, kSize, 0);
    planes.red = painter.Paint();
    planes.green = planes.blue = planes.graphics = planes.red;
    // The assignments above may replace the vectors' storage, so the raw pointers are taken after
    // them.
    planes.Attach();
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    // Clears what an earlier case left in the shared geometry before this type's values go in.
    g = CurTypeGeometry{};
    g.bodyLengthX = 20;
    g.bodyLengthY = 24;
    g.leads = {6, 8, 4, 24, 0};
    g.pads = {12, 14, 0, 4, 0};
    g.camdata = {0, 0, 0, method};
    set_current_application(application);
}

void InspectTransistor()
{
    AlgResults results{};
    inspect_transistor(kBox[0], kBox[1], kBox[2], kBox[3], 0, 0, results);
    benchmark::DoNotOptimize(results.data());
}

const ComponentCaseRegistration thePlacementCase{
    {"TransistorPlacement",
     "t: placement / memcpy of its box",
     [](ComponentPlanes& planes) { PaintTransistor(planes, kApplicationGeneral, 1); },
     InspectTransistor,
     {},
     kBox}};
// Same picture and box as the placement case; the application and the method are what differ.
const ComponentCaseRegistration theJointsCase{{"TransistorJoints",
                                               "t: joints / memcpy of its box",
                                               [](ComponentPlanes& planes)
                                               { PaintTransistor(planes, kApplicationPost, 2); },
                                               InspectTransistor,
                                               {},
                                               kBox}};

} // namespace
