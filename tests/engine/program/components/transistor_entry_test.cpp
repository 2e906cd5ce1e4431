// The transistor letter as the engine program installs it: 't' answered by
// the transistor inspection while the engine's links stand, and no longer
// after them; a painted part whose single lead lies east, at angle 0,
// inspected by the board road's per-device dispatch at 90 degrees.

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/Scales.h"
#include "platform/sim/scene/PartPainter.h"
#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

TEST(TransistorEntry, TheLetterTIsInstalledWithTheEngineLinks)
{
    EXPECT_FALSE(has_component_algorithm("tsot23"));
    {
        kyv::testing::InstalledEngineLinks links;
        EXPECT_TRUE(has_component_algorithm("tsot23"));
    }
    EXPECT_FALSE(has_component_algorithm("tsot23"));
}

TEST(TransistorEntry, TheDispatchInspectsAnEastLeadPartAtNinetyDegrees)
{
    constexpr int kWidth = 200, kHeight = 200;
    kyv::testing::TempDrives drives;
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path root = drives.DriveC() / "zqx";
    for (const char* folder : {"data/Mv", "cad", "log"})
        std::filesystem::create_directories(root / folder);
    std::filesystem::current_path(root);
    SetInstallationRoot("c:\\zqx\\");
    const ScalePair savedX = older_paste_scales().XScale();
    const ScalePair savedY = older_paste_scales().YScale();
    older_paste_scales().SetXScale({10, 1});
    older_paste_scales().SetYScale({10, 1});
    std::vector<unsigned char> grey(static_cast<std::size_t>(kWidth) * kHeight, 0);
    std::vector<int> work(PROFILE_WORK_BUFFER_INTS, 0);
    vram = grey.data();
    XS = image_pitch = kWidth;
    YS = kHeight;
    profile_work_buffer = work.data();
    scan_context().Reset();
    scan_context().scan.fast = 1;
    const int application = get_current_application();
    set_current_application(kApplicationGeneral);
    {
        kyv::testing::InstalledEngineLinks links;
        // 10 microns a pixel. As the camera sees it: the pair in a column
        // 24 pixels right of the single lead, 20 apart; leads 8 x 6 on pads
        // 14 x 12 set 2 pixels outward; the single lead east of the pair in
        // the type's own drawing (NUM_PINS east 1).
        std::ofstream("data/dizovid.dat")
            << "DEVICE tsot23\nSEARCH 500 500\nBODY 240 200 0 0 0 0\n"
               "LEADS 80 60 40 240 0 0\nPADS 140 120 40 0 0 0\nNUM_PINS 0 0 1 0\n"
               "CAMDATA 0 0 0 1\n\n";
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
        ASSERT_GE(select_type("tsot23"), 0);

        // Shifted 2 pixels right and 1 up.
        const double cx = 102, cy = 99;
        kyv::sim::PartPainter painter(kWidth, kHeight);
        for (const auto& [x, y] : {std::pair{cx + 14, cy - 10}, {cx + 14, cy + 10}, {cx - 14, cy}})
            painter.AddPad(x, y, 14, 12);
        painter.AddBody(cx, cy, 16, 30);
        for (const auto& [x, y] : {std::pair{cx + 12, cy - 10}, {cx + 12, cy + 10}, {cx - 12, cy}})
            painter.AddLead(x, y, 8, 6);
        painter.Paint(grey.data(), kWidth);

        const ScanThreadClaim claim(scan_context());
        scan_context().road.component.name = "Q1";
        scan_context().road.component.type = "tsot23";
        scan_context().road.component.view = -1;
        scan_context().road.component.row = -1;
        AlgResults r{};
        EXPECT_EQ(proc_pcb_dev(75, 75, 125, 125, r, 0, "tsot23", "Q1", 0), 1);
        EXPECT_FALSE(last_component_had_no_algorithm());
        // Measured at 90 degrees (along y 100, across -200), then shared
        // for a single lead east: across the mean along, along half across.
        EXPECT_NEAR(r[kResultAcrossOffset], 100, 50);
        EXPECT_NEAR(r[kResultEndOffset1], -100, 25);
        EXPECT_EQ(r[kResultEndOffset1], r[kResultEndOffset2]);
        EXPECT_NEAR(r[kResultSkew], 0, 5);
        EXPECT_GT(r[kResultPresence], 40);
        forget_current_database();
    }
    set_current_application(application);
    scan_context().Reset();
    vram = nullptr;
    profile_work_buffer = nullptr;
    XS = YS = image_pitch = 0;
    older_paste_scales().SetXScale(savedX);
    older_paste_scales().SetYScale(savedY);
    std::filesystem::current_path(previous);
}
