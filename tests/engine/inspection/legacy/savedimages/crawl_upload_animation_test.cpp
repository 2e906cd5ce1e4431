// The crawl test's steps and keys on a scripted console, the position-in-view
// upload without a calibration file, and the animation of a component's
// saved images (an empty folder, a pick, the F1 deletion).

#include "SavedImagesFixture.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/inspection/legacy/piv/PivTest.h"
#include "engine/inspection/legacy/savedimages/ImageAnimation.h"
#include "engine/inspection/legacy/savedimages/PivUpload.h"
#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"
#include "support/console/ScriptedConsoleInput.h"

using SavedImageTools = SavedImagesFixture;

TEST_F(SavedImageTools, TheCrawlTestRunsThreeTo255Steps)
{
    Image("img/Raw", "R1.pgm", 50);
    EXPECT_EQ(crawl_test("R1.pgm", 1, 1, 2, 0, 0), 3);
    EXPECT_EQ(crawl_test("R1.pgm", 1, 1, 300, 0, 0), 255);
    EXPECT_EQ(crawl_test("../R1.pgm", 1, 1, 5, 0, 0), -1);
    EXPECT_NE(Console().find("Saved Image Crawl Test  Version 0.99  for R1.pgm in img/Raw"),
              std::string::npos);
}

TEST_F(SavedImageTools, TwelveSecondsTakeAKeyAfterEveryStep)
{
    Image("img/Raw", "R1.pgm", 50);
    int recorded = 0;
    const CrawlStepHooks hooks{[] { return std::optional<char>('n'); }, [&](int) { ++recorded; }};
    EXPECT_EQ(run_crawl_steps("img/Raw/R1.pgm", {1, 1, 4, 12, 0}, hooks), 4);
    EXPECT_EQ(recorded, 4);
    {
        // n, p (back to the first step), n, x: four steps run, the last ends
        // it; the key after x ends the wait on the plot.
        kyv::testing::ScriptedConsoleInput keys;
        keys.Type("npnx?!");
        EXPECT_EQ(crawl_test("R1.pgm", 1, 1, 5, 12, 0), 4);
        EXPECT_EQ(keys.ReadKey(), '!');
        EXPECT_NE(Console().find("You must strike a key to move on"), std::string::npos);
    }
    // Without a console the steps go on without waiting.
    EXPECT_EQ(crawl_test("R1.pgm", 1, 1, 5, 12, 0), 5);
}

// Each step moves the image's box by (dx, dy) from half the run back and
// turns it by the step angle; "e" opens the type editor on the image's type.
TEST_F(SavedImageTools, EachCrawlStepMovesAndTurnsTheBoxAndEEditsTheType)
{
    Image("img/Raw", "R1.pgm", 50);
    scan_context().road.component.type = "r0805";
    struct Step
    {
        int dx, dy, rotation;
        bool operator==(const Step&) const = default;
    };
    std::vector<Step> steps;
    const auto record = [&](int)
    {
        const ImageSaveState& s = image_save_state();
        steps.push_back({s.selectedDx, s.selectedDy, s.selectedRotation});
    };
    std::vector<char> keys{'e', 'n', 'n', 'n'};
    const auto key = [&]
    {
        const char next = keys.front();
        keys.erase(keys.begin());
        return std::optional<char>(next);
    };
    EXPECT_EQ(run_crawl_steps("img/Raw/R1.pgm", {2, 3, 4, 12, 150}, {key, record}), 4);
    EXPECT_EQ(steps, (std::vector<Step>{{-4, -6, 0}, {-2, -3, 150}, {0, 0, 300}, {2, 3, 90}}));
    EXPECT_NE(log.find("Edit Component type r0805"), std::string::npos) << log;
    const ImageSaveState& after = image_save_state();
    EXPECT_EQ(std::vector<int>({after.selectedDx, after.selectedDy, after.selectedRotation}),
              std::vector<int>({0, 0, 0}))
        << "the box is reset after the run";
    scan_context().road.component.type.clear();
}

// A successful upload keeps the old records as the backup, puts the view
// calibration file in their place, reads it and clears the PIV test value.
TEST_F(SavedImageTools, AnUploadBacksUpCopiesAndReloadsTheRecords)
{
    const char* const record = "ty chip1    chip1      0  1  1\ncx     100\ndx  50    7\n"
                               "dy  50    8\n";
    Write("data/pos_in_view.txt", "old records\n");
    Write("data/view_cal.txt", record);
    PivTestState& piv = piv_test_state();
    const PivTestState kept = piv;
    piv.viewCalPath = "data/view_cal.txt";
    piv.viewCalExists = true;
    set_piv_value(2);
    kyv::testing::ScriptedConsoleInput answers;
    answers.Answer(false).Answer(true);
    EXPECT_EQ(upload_piv_records(), 1);
    EXPECT_EQ(Read("data/pos_in_view.bak"), "old records\n");
    EXPECT_EQ(Read("data/pos_in_view.txt"), record);
    ASSERT_EQ(piv_table().records.size(), 1u);
    EXPECT_EQ(piv_table().records[0].typeName, "chip1");
    EXPECT_EQ(get_piv_value(), 0);
    set_piv_table({});
    piv = kept;
}

TEST_F(SavedImageTools, TheUploadWithoutCalibrationFileCopiesNothing)
{
    Write("data/pos_in_view.txt", "old records\n");
    kyv::testing::ScriptedConsoleInput answers;
    answers.Answer(true).Answer(true);
    EXPECT_EQ(upload_piv_records(), 0);
    EXPECT_NE(Console().find("Error: PIV records not available for Upload"), std::string::npos);
    EXPECT_TRUE(answers.Prompts().empty());
    EXPECT_EQ(Read("data/pos_in_view.txt"), "old records\n");
    EXPECT_FALSE(Exists("data/pos_in_view.bak"));
}

TEST_F(SavedImageTools, TheAnimationShowsAPickedComponentsImages)
{
    EXPECT_EQ(animate_component_images(), -1);
    EXPECT_NE(Console().find("Can't find any files in img/saved/board1"), std::string::npos);

    Image("img/saved/board1/C1", "a.pgm", 0);
    Image("img/saved/board1/R1", "b.pgm", 0);
    Image("img/saved/board1/R1", "c.pgm", 0);
    kyv::testing::ScriptedConsoleInput keys;
    // F1 on the first entry deletes C1's images; then R1 is picked, and
    // Escape leaves the menu shown again after its images.
    keys.Keys({1001, 14, '\r', 27});
    EXPECT_EQ(animate_component_images(), 0);
    EXPECT_FALSE(Exists("img/saved/board1/C1/a.pgm"));
    EXPECT_TRUE(Exists("img/saved/board1/R1/b.pgm"));
    EXPECT_NE(Console().find("Cannot Open <"), std::string::npos) << "the files are no images";
}
