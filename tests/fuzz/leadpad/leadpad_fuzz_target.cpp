// Feeds one input as a pad file and as a lead file: read into a library of
// its own, every record's coverage computed at a few offsets, angles and
// orientations, the tables saved and read back. Some inputs go through the
// board's loader too, with the package description file (also made of the
// input) present or not.

#include "engine/board/legacy/footprint/LeadPadGeometry.h"
#include "engine/board/legacy/footprint/PackageLibrary.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/coverage/AreaCoverage.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kyv::fuzz::Installation();
    kyv::fuzz::WriteInput("cad/fuzz.pad", data, size);
    kyv::fuzz::WriteInput("cad/fuzz.lead", data, size);

    PackageLibrary library;
    library.LoadPadInfo("cad/fuzz.pad");
    library.LoadLeadInfo("cad/fuzz.lead");
    const int orientation = size > 0 ? 90 * (data[0] % 4) : 0;
    set_coverage_orientation(orientation);
    for (const auto& slot : library.PadTable().Slots())
    {
        if (slot.state != PackageSlotState::Active)
            continue;
        const char* name = slot.record.Name(PadInfo::kComponentName);
        for (const int move : {0, 37, -1000000, 2147483647})
        {
            const double coverage = library.PadCoverage(name, move, -move, move % 360);
            if (std::isnan(coverage))
                std::abort();
        }
    }
    library.SavePadInfo("cad/fuzz_saved.pad");
    PackageLibrary reloaded;
    reloaded.LoadPadInfo("cad/fuzz_saved.pad");

    if (size % 8 == 0)
    {
        if (size % 16 == 0)
            kyv::fuzz::WriteInput("cad/quosten.txt", data, size);
        else
            std::filesystem::remove(kyv::fuzz::Installation() / "cad" / "quosten.txt");
        scan_context().road.dispatch.leadToPadCoverageFlag = 1;
        const int loaded = load_lead_pad_files("fuzz.vew");
        if (loaded != (size % 16 == 0 ? 1 : 0))
            std::abort();
    }
    return 0;
}
