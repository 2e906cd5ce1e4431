// Letter 's': a SOIC of two rows of 20 leads on pads (rows along x, 0
// degrees), with the bridge, joint and tweeze checks on.

#include "bench/componententries/ComponentCases.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/soic/SoicInspection.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/paste/calibration/PasteScales.h"
#include "tests/engine/components/PaintedSoic.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Registers one case that runs proc_soic on a painted part. PrepareSoic builds the part, copies
// its pixels into the planes and sets the scales and type geometry; InspectSoic takes the box from
// the same part. The part is held here because both functions need it, and it is null until
// PrepareSoic has run.
std::unique_ptr<PaintedSoic> thePart;

void PrepareSoic(ComponentPlanes& planes)
{
    SoicCase c{false, 20, 20, 0, 0, 10.0, 5, 15, 60};
    c.noise = 4;
    c.padLength = 23;
    c.padWidth = 7;
    c.padOutward = 5;
    c.shiftAlong = 0.7;
    c.angleDegrees = 1.0;
    thePart = std::make_unique<PaintedSoic>(c);
    planes.Make(thePart->Width(), thePart->Height(), 60);
    // The byte count comes from the plane's own size, so Make must come first. The same grey
    // values then serve as green and blue.
    planes.red.assign(thePart->Pixels(), thePart->Pixels() + planes.red.size());
    planes.green = planes.red;
    planes.blue = planes.red;
    planes.Attach();
    older_paste_scales().SetXScale({10, 1});
    older_paste_scales().SetYScale({10, 1});
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    g = CurTypeGeometry{};
    // These repeat the painted numbers: leads 5 by 15, pads 7 by 23, body 60, twice 20 pins.
    // Change them together with the case above.
    g.leads = {5, 15, 0, 0, 100};
    g.pads = {7, 23, 0, -5, 0};
    g.bodyLengthY = 60;
    g.numPins = {20, 20, 0, 0};
    g.presenceLimit = 20;
    g.camdata = {2 | 4 | 8, 200, 0, 0};
}

void InspectSoic()
{
    const PaintedSoic& p = *thePart;
    set_dsp_reg_for_row(p.X1(), p.Y1(), p.X2(), p.Y2());
    AlgResults results{};
    proc_soic(p.X1(), p.Y1(), p.X2(), p.Y2(), 0, 0, "U1", "s20", results);
    benchmark::DoNotOptimize(results);
}

const ComponentCaseRegistration theSoicCase{
    {"Soic", "s: 2 x 20 leads / memcpy", PrepareSoic, InspectSoic, {}, {}}};

} // namespace
