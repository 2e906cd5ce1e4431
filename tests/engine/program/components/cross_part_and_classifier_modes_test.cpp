// Through the engine's links: a painted four-sided cross part (letter 'x')
// inspected by the board road's per-device dispatch reports its shifted lead,
// and the snap settings line's ninth value 3 switches the chip classifier
// from bad training to classifying, its training written and its database
// rebuilt only once the component being classified is done.

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/ChipTraining.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcDatabase.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/SnapSettingsLine.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/paste/calibration/Scales.h"
#include "platform/sim/scene/PartPainter.h"
#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace
{

constexpr int kCrossWidth = 160;
constexpr int kCrossHeight = 120;

class CrossPartAndClassifierModes : public ::testing::Test
{
protected:
    CrossPartAndClassifierModes()
    {
        previous_ = std::filesystem::current_path();
        const std::filesystem::path root = drives_.DriveC() / "zqx";
        for (const char* folder : {"data/Mv", "cad", "log"})
            std::filesystem::create_directories(root / folder);
        std::filesystem::current_path(root);
        SetInstallationRoot("c:\\zqx\\");
        savedX_ = older_paste_scales().XScale();
        savedY_ = older_paste_scales().YScale();
        older_paste_scales().SetXScale({10, 1});
        older_paste_scales().SetYScale({10, 1});
        grey_.assign(static_cast<std::size_t>(kCrossWidth) * kCrossHeight, 0);
        work_.assign(PROFILE_WORK_BUFFER_INTS, 0);
        vram = grey_.data();
        XS = image_pitch = kCrossWidth;
        YS = kCrossHeight;
        profile_work_buffer = work_.data();
        scan_context().Reset();
        scan_context().scan.fast = 1;
        chip_classifier_store().Reset();
        store_mvc_training_mode(0);
        zero_chips_and_types();
        set_view_file_name("cross.plx");
    }
    ~CrossPartAndClassifierModes() override
    {
        forget_current_database();
        chip_classifier_store().Reset();
        store_mvc_training_mode(0);
        zero_chips_and_types();
        set_view_file_name("");
        scan_context().Reset();
        vram = nullptr;
        profile_work_buffer = nullptr;
        XS = YS = image_pitch = 0;
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
        std::filesystem::current_path(previous_);
    }

    kyv::testing::TempDrives drives_;
    std::filesystem::path previous_;
    ScalePair savedX_, savedY_;
    std::vector<unsigned char> grey_;
    std::vector<int> work_;
};

TEST_F(CrossPartAndClassifierModes, ACrossPartWithOneLeadShiftedReportsItsOffset)
{
    kyv::testing::InstalledEngineLinks links;
    // 800 x 800 microns: 80 x 80 pixels; leads 10 x 10 on pads 20 x 20, the
    // lead lines an eighth of the box inside its edges.
    std::ofstream("data/dizovid.dat") << "DEVICE x1\nSEARCH 800 800\nBODY 0 0 0 0 0 0\n"
                                         "LEADS 100 100 0 0 0 0\nPADS 200 200 0 0 0 0\n"
                                         "CAMDATA 8 0 0 0\n\n";
    forget_current_database();
    ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    ASSERT_GE(select_type("x1"), 0);

    // The top lead 4 pixels right of its pad; the others on theirs.
    kyv::sim::PartPainter painter(kCrossWidth, kCrossHeight);
    const std::array<std::array<double, 2>, 4> places{{{80, 30}, {50, 60}, {110, 60}, {80, 90}}};
    for (const auto& p : places)
        painter.AddPad(p[0], p[1], 20, 20);
    for (std::size_t i = 0; i < places.size(); ++i)
        painter.AddLead(places[i][0] + (i == 0 ? 4 : 0), places[i][1], 10, 10);
    painter.Paint(grey_.data(), kCrossWidth);

    const ScanThreadClaim claim(scan_context());
    scan_context().road.component.name = "1:X1";
    scan_context().road.component.type = "x1";
    scan_context().road.component.view = -1;
    scan_context().road.component.row = -1;
    AlgResults r{};
    EXPECT_EQ(proc_pcb_dev(40, 20, 120, 100, r, 0, "x1", "1:X1", 0), 1);
    EXPECT_FALSE(last_component_had_no_algorithm());
    // The lead's window sits off its pad's centre, which pulls the sub-pixel
    // peak of the painted (lower contrast) lead a little toward the pad.
    EXPECT_NEAR(r[kResultEndOffset1], -400, 60) << "the top lead";
    EXPECT_NEAR(r[kResultEndOffset2], 0, 30) << "the bottom lead";
    EXPECT_NEAR(r[kResultAcrossOffset], 0, 30) << "left and right";
    EXPECT_LT(r[kResultSkew], -40);
    EXPECT_GT(r[kResultPresence], 0) << "leads brighter than their pads";
}

TEST_F(CrossPartAndClassifierModes, TheSnapLineSwitchesBadTrainingToClassifyingBetweenComponents)
{
    kyv::testing::InstalledEngineLinks links;
    // Good samples on file; bad ones collected by the classifier while it
    // trains bad (as the board road hands them over).
    {
        std::ofstream good("data/Mv/good.txt");
        good << "! good\n";
        for (int i = 0; i < 10; ++i)
            good << "c c0805 G" << i << " part_no 150 " << i << ' ' << i << '\n';
        good << "f cross\n";
    }
    store_mvc_training_mode(2);
    for (int i = 0; i < 10; ++i)
    {
        std::array<int, 20> v{};
        v[0] = 400 + i;
        v[1] = 400 - i;
        older_classifier_link().MvcClassify(v.data(), 20, "B" + std::to_string(i), "c0805", 150);
    }
    EXPECT_EQ(raw_chip_count(), 10);

    std::future<int> read;
    {
        // A component is being classified: the line's switch waits for it.
        const auto classifying = chip_classifier_store().HoldForClassification();
        read =
            std::async(std::launch::async, []
                       { return parse_snap_settings_line(" 128 60 60 5 180 3 (snaps) 1 1 3 0"); });
        EXPECT_EQ(read.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        EXPECT_EQ(older_classifier_link().MvcTrainingMode(), 2);
        EXPECT_FALSE(std::filesystem::exists("data/Mv/bad.txt"));
    }
    EXPECT_EQ(read.get(), 10);
    EXPECT_EQ(older_classifier_link().MvcTrainingMode(), 3);
    EXPECT_NE(std::ifstream("data/Mv/bad.txt").peek(), std::char_traits<char>::eof());
    const std::array<int, 2> counts = chip_classifier_store().Read(
        [](const MvcDatabase* db)
        {
            const int i = db == nullptr ? -1 : db->FindType("c0805");
            if (i < 0)
                return std::array<int, 2>{};
            const MvcTypeEntry& t = db->types[static_cast<std::size_t>(i)];
            return std::array<int, 2>{static_cast<int>(t.goodCount), static_cast<int>(t.badCount)};
        });
    EXPECT_EQ(counts, (std::array<int, 2>{10, 10}));

    // Classifying now: a vector of the bad cluster is called bad.
    std::array<int, 20> bad{};
    bad[0] = 405;
    bad[1] = 395;
    EXPECT_EQ(older_classifier_link().MvcClassify(bad.data(), 20, "B9", "c0805", 150), kMvcBad);
}

} // namespace
