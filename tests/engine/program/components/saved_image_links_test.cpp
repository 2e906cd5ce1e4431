// The saved-image runs' seams as the engine program installs them: the
// colour measure's values reach the runs' statistics, the training-set flag
// is seen by the component code, the directory list's "t" line switches the
// chip classifier, and the inspect interface's directory script runs the
// directory list, and its run over the image folder is the saved-image run.

#include "engine/cominterfaces/links/InspectRoutinesLink.h"
#include "engine/cominterfaces/links/SavedImageToolsLink.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/frame/legacy/config/OlderCodeServices.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/legacy/savedimages/RunStatistics.h"
#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

class SavedImageLinks : public ::testing::Test
{
protected:
    SavedImageLinks()
    {
        previous_ = std::filesystem::current_path();
        root_ = drives_.DriveC() / "zqx";
        for (const char* folder : {"data", "log", "img/set"})
            std::filesystem::create_directories(root_ / folder);
        std::filesystem::current_path(root_);
        SetInstallationRoot("c:\\zqx\\");
        reset_older_config();
        reset_saved_image_runs();
    }
    ~SavedImageLinks() override
    {
        store_mvc_training_mode(0);
        reset_saved_image_runs();
        reset_older_config();
        std::filesystem::current_path(previous_);
    }
    kyv::testing::TempDrives drives_;
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

TEST_F(SavedImageLinks, TheRunsAndTheComponentCodeReachEachOther)
{
    kyv::testing::InstalledEngineLinks links;
    reset_statistics(1);
    const int values[] = {42};
    saved_image_run_link().AddStatisticsValues(values, 1);
    EXPECT_EQ(run_statistics().entries[statistics_entry_index(1, 0)].maximum, 42);

    EXPECT_FALSE(saved_image_run_link().AutoImageRunActive());
    set_auto_image_run(true);
    EXPECT_TRUE(saved_image_run_link().AutoImageRunActive());
    set_auto_image_run(false);

    // A script of the inspect interface: its "t" line switches the chip
    // classifier to classifying, its "d" line opens an image folder.
    std::vector<std::string> inspected;
    saved_image_inspection().inspect = [&](const std::string& path)
    {
        inspected.push_back(std::filesystem::path(path).filename().string());
        return 0;
    };
    std::ofstream(root_ / "img/set/R1.pgm") << "P5\n1 1\n255\n";
    std::ofstream(root_ / "script.txt") << "t 3\nd img/set *\n";
    EXPECT_TRUE(saved_image_tools_link().InspectImageDirectories("script.txt"));
    EXPECT_EQ(get_mvc_training_mode(), 3);
    EXPECT_EQ(inspected, (std::vector<std::string>{"R1.pgm"}));

    // The inspect interface's run over the image folder: every image once,
    // and the run ended.
    inspected.clear();
    error_image_settings().imageFolder = "img/set";
    EXPECT_EQ(inspect_routines_link().InspectSavedImages({0, 0, 0, 0, 0}, 0, 0), -1);
    EXPECT_EQ(inspected, (std::vector<std::string>{"R1.pgm"}));
}

} // namespace

namespace
{

using OlderCodeOperations = SavedImageLinks;

TEST_F(OlderCodeOperations, TheEngineProgramFillsTheOperationFields)
{
    const OlderCodeServices& s = older_code_services();
    {
        kyv::testing::InstalledEngineLinks links;
        std::vector<std::string> inspected;
        saved_image_inspection().inspect = [&](const std::string& path)
        {
            inspected.push_back(std::filesystem::path(path).filename().string());
            return 0;
        };
        std::ofstream(root_ / "img/set/R1.pgm") << "P5\n1 1\n255\n";
        error_image_settings().imageFolder = "img/set";
        // Each field calls its operation: what it does shows which one ran.
        EXPECT_EQ(s.multipleSavedImageInspection(0, 0, 0, 0, 0, 0, 0), 0);
        EXPECT_EQ(inspected.size(), 1U);
        std::ofstream(root_ / "dirs.txt") << "d img/set *\nd img/set *\n";
        EXPECT_EQ(s.multipleDirectoryInspection("dirs.txt"), 2);
        EXPECT_EQ(s.crawlTest("..\\R1.pgm", 1, 1, 3, 0, 0), -1);
        EXPECT_EQ(s.crawlTest("R1.pgm", 1, 1, 2, 0, 0), 3);
        EXPECT_EQ(s.uploadPivRecords(), 0);
        EXPECT_EQ(s.animateComponentImages(), -1);
        EXPECT_EQ(s.loadNamedImage("../R1.pgm"), -1);
        EXPECT_EQ(s.saveScreenImage(0, "img/screen.pgm"), 0);
        EXPECT_NE(s.tileErrorImages, nullptr);
        EXPECT_NE(s.tileImageFolderPage, nullptr);
        EXPECT_NE(s.takeSystemSnapshot, nullptr);
    }
    EXPECT_EQ(s.crawlTest, nullptr) << "removed with the links";
    EXPECT_EQ(s.multipleSavedImageInspection, nullptr);
}

} // namespace
