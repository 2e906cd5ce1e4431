// The component colour measures' seams as the engine program installs them:
// the "REMAP" line of the configuration, the dispatch's colour measures of a
// painted three-plane chip, the colour measures reaching the
// board run's colour presence tables (check, training, false-fail learning,
// saving on leaving mode 2), the results' use-colour question and the
// machine status line's colour training mode.

#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/components/colour/ColourTrainingMode.h"
#include "engine/components/colour/CopperLevel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/machineio/status/MachineAlarms.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "platform/sim/scene/PartPainter.h"
#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace
{

constexpr int kColourWidth = 160;
constexpr int kColourHeight = 120;

class ComponentColourLinks : public ::testing::Test
{
protected:
    ComponentColourLinks()
    {
        previous_ = std::filesystem::current_path();
        const std::filesystem::path root = drives_.DriveC() / "zqx";
        for (const char* folder : {"data", "cad", "log", "colour"})
            std::filesystem::create_directories(root / folder);
        std::filesystem::current_path(root);
        SetInstallationRoot("c:\\zqx\\");
        reset_older_config();
        reset_copper_level();
        reset_colour_measures();
        colour_luts() = ColourLutState{};
        savedColour_ = do_colour;
        // A chip of a colour of its own between copper pads.
        kyv::sim::PartPainter painter(kColourWidth, kColourHeight, 70);
        painter.AddCopper(50, 60, 20, 24).AddCopper(110, 60, 20, 24);
        painter.AddColoured({80, 60, 40, 20, 0, 0}, {40, 160, 200});
        for (auto* plane : {&red_, &green_, &blue_})
            plane->assign(static_cast<std::size_t>(kColourWidth) * kColourHeight, 0);
        painter.PaintColour(red_.data(), green_.data(), blue_.data(), kColourWidth);
        vram = red_.data();
        vram2 = green_.data();
        vram3 = blue_.data();
        XS = image_pitch = kColourWidth;
        YS = kColourHeight;
    }
    ~ComponentColourLinks() override
    {
        forget_current_database();
        vram = vram2 = vram3 = nullptr;
        XS = YS = image_pitch = 0;
        do_colour = savedColour_;
        colour_luts() = ColourLutState{};
        reset_colour_measures();
        reset_copper_level();
        reset_older_config();
        std::filesystem::current_path(previous_);
    }
    int PresenceCells()
    {
        const int slot = find_colour_lut("c0805");
        if (slot < 0)
            return 0;
        const std::vector<int>& p = colour_luts().slots[static_cast<std::size_t>(slot)].presence;
        return std::accumulate(p.begin(), p.end(), 0);
    }

    kyv::testing::TempDrives drives_;
    std::filesystem::path previous_;
    std::vector<unsigned char> red_, green_, blue_;
    int savedColour_ = 0;
};

TEST_F(ComponentColourLinks, TheRemapLineReachesTheCopperLevel)
{
    kyv::testing::InstalledEngineLinks links;
    std::ofstream("data/config.txt") << "REMAP 300 100 50 60 60 60 500\n";
    ASSERT_TRUE(load_config(2));
    const CopperLevel level = copper_level();
    EXPECT_EQ(level.reference, (std::array<int, 3>{255, 100, 50}));
    EXPECT_EQ(level.limit, 450);
}

TEST_F(ComponentColourLinks, MeasuresTrainTheTablesAndTheOperatorsVerdictIsLearnt)
{
    kyv::testing::InstalledEngineLinks links;
    do_colour = 1;
    set_colour_training_mode(1);
    EXPECT_EQ(colour_luts().trainingMode, 1);
    EXPECT_EQ(training_modes_link().ColourTrainingMode(), 1);
    char status[64] = {};
    format_training_status(status, sizeof status);
    EXPECT_NE(std::string(status).find(" CMVC ON"), std::string::npos);

    // The dispatch's question: the chip's box measured, the tables trained
    // with its measuring box, the use-colour flag set on both sides.
    older_classifier_link().MeasureColourBasicStats("C3", "P7", "c0805", 0, {56, 48, 104, 72});
    const ColourMeasures m = last_colour_measures();
    EXPECT_EQ((std::array<int, 3>{m.red, m.green, m.blue}), (std::array<int, 3>{40, 160, 200}));
    EXPECT_EQ(get_use_colour_flag(), 1);
    EXPECT_EQ(colour_luts().useColour, 1);
    EXPECT_TRUE(classifier_results_link().UseColour());
    const int trained = PresenceCells();
    EXPECT_GT(trained, 0);

    // The operator's false fail learns the same box again as presence.
    classifier_results_link().InsertColourFalseFail("C3");
    EXPECT_EQ(PresenceCells(), 2 * trained);

    // Leaving absence training writes the tables (their change count is
    // cleared by the writing, wherever the board's name puts the file).
    set_colour_training_mode(2);
    EXPECT_GT(colour_luts().changes, 0);
    set_colour_training_mode(3);
    EXPECT_EQ(colour_luts().changes, 0);
    set_colour_training_mode(0);
    EXPECT_EQ(training_modes_link().ColourTrainingMode(), 0);
    format_training_status(status, sizeof status);
    EXPECT_EQ(std::string(status).find("CMVC"), std::string::npos);
}

TEST_F(ComponentColourLinks, CopperAtTheChipsEndsIsRecolouredWhenTheTypeAsks)
{
    kyv::testing::InstalledEngineLinks links;
    std::ofstream("data/dizovid.dat")
        << "DEVICE c0805\nSEARCH 100 200\nBODY 1 2 3 4 5 6\nColour 1 0 0 0 0 0 0 0\n\n"
        << "DEVICE c0806\nSEARCH 100 200\nBODY 1 2 3 4 5 6\nColour 0 0 0 0 0 0 0 0\n\n";
    forget_current_database();
    ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    do_colour = 1;
    char plain[] = "c0806";
    set_cur_dev_type_name(plain);
    older_classifier_link().MeasureColourBasicStats("C3", "P7", "c0806", 0, {36, 44, 124, 76});
    EXPECT_EQ(last_colour_measures().cutBack, 0);
    EXPECT_EQ(red_[60 * kColourWidth + 110], 212);
    // The widened box's last two fifths hold the right pad's 20 x 24 pixels.
    char recoloured[] = "c0805";
    set_cur_dev_type_name(recoloured);
    older_classifier_link().MeasureColourBasicStats("C3", "P7", "c0805", 0, {36, 44, 124, 76});
    EXPECT_EQ(last_colour_measures().cutBack, 20 * 24);
    for (const int x : {50, 110})
        EXPECT_EQ(red_[60 * kColourWidth + x], 60) << x;
    EXPECT_EQ(red_[60 * kColourWidth + 80], 40); // the chip keeps its colour
}

TEST_F(ComponentColourLinks, TheDispatchMeasuresAChipButNotABridgeBoxOrASplitName)
{
    kyv::testing::InstalledEngineLinks links;
    const ScanThreadClaim claim(scan_context());
    do_colour = 1;
    AlgResults r{};
    test_a_single_component(56, 48, 104, 72, 1, 0, "C3", "c0805", r, 0);
    EXPECT_EQ(last_colour_measures().green, 160);
    EXPECT_EQ(last_colour_measures().partNumber, scan_context().road.component.partNumber);
    reset_colour_measures();
    test_a_single_component(56, 48, 104, 72, 1, 0, "W1", "wgap", r, 0);
    test_a_single_component(56, 48, 104, 72, 1, 0, "C3_a", "c0805", r, 0);
    EXPECT_EQ(last_colour_measures().green, 0);
}

} // namespace
