// Letter 'c': a painted 0805 chip at 0 degrees, with the filter offsets and
// presence limit of its type answered by the image services.

#include "bench/componententries/ComponentCases.h"
#include "engine/components/chip/ChipInspection.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "platform/sim/scene/PartPainter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <optional>

namespace
{

// Sets up one painted chip and inspects it once per call. PrepareChip must come first: it fills
// the planes and makes them current, installs theKernel and loads the parameters and geometry that
// proc_chips is run with. FinishChip then drops the installation.
constexpr int kSize = 200;
// Left, top, right, bottom. The box is 120 - 80 = 40 wide and 135 - 65 = 70 high, matching
// searchWidth and searchHeight below, so change them together.
constexpr std::array<int, 4> kChipBox{80, 65, 120, 135};

struct ChipKernel : OlderImageServices
{
    std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() override
    {
        return std::array<int, 4>{-2, 9, 37, -44};
    }
    // A limit of 0 that is present, which differs from an empty optional.
    std::optional<int> CurrentDevicePresenceLimit() override { return 0; }
};

ChipKernel theKernel;
std::optional<LinkInstallation<OlderImageServices>> theInstallation;

void PrepareChip(ComponentPlanes& planes)
{
    kyv::sim::PartPainter painter(kSize, kSize, 40);
    painter.Add({100.3, 100.6, 20, 40, 0, 200});
    painter.SetNoise(4, 11);
    // Make sizes the planes, so it has to precede the painting, which writes through their raw
    // pointers.
    planes.Make(kSize, kSize, 0);
    painter.PaintColour(planes.red.data(), planes.green.data(), planes.blue.data(), kSize);
    planes.Attach();
    theInstallation.emplace(install_older_image_services(theKernel));
    corr_init();
    read_corr_params_c("c 0 0 0 115 20 1 5 3 100 4");
    read_corr_params_C("C 2 1 50 17 1 18 21 13 13 0 25 1 100");
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    g = CurTypeGeometry{};
    g.bodyLengthX = 20;
    g.bodyLengthY = 40;
    g.searchWidth = 40;
    g.searchHeight = 70;
    g.presenceLimit = 20;
    g.camdata[0] = 3;
    scan_context().road.component.rowXySize = {4000, 7000};
}

void InspectChip()
{
    AlgResults r{};
    proc_chips(kChipBox[0], kChipBox[1], kChipBox[2], kChipBox[3], 0, 0, "c0805", r);
    benchmark::DoNotOptimize(r.data());
}

void FinishChip()
{
    // Does nothing if no installation is held.
    theInstallation.reset();
}

const ComponentCaseRegistration theChipCase{
    {"Chip", "c: 0805 chip / memcpy of its box", PrepareChip, InspectChip, FinishChip, kChipBox}};

} // namespace
