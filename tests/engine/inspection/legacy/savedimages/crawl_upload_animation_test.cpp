// The crawl test's steps and keys on a scripted console, the position-in-view
// upload without a calibration file, and the animation of a component's
// saved images (an empty folder, a pick, the F1 deletion).

#include "SavedImagesFixture.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/inspection/legacy/piv/PivTest.h"
#include "engine/inspection/legacy/savedimages/ImageAnimation.h"
#include "engine/inspection/legacy/savedimages/PivUpload.h"
#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"
#include "support/ScriptedConsoleInput.h"

#include <array>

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
    const CrawlStepHooks hooks{
        [] { return std::optional<char>('n'); }, [&](int) { ++recorded; }, {}};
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

TEST_F(SavedImageTools, EachStepMovesAndTurnsTheBoxAndAnEEditsTheType)
{
    Image("img/Raw", "R1.pgm", 50);
    const auto box = []
    {
        ImageSaveState& s = image_save_state();
        const std::lock_guard hold(s.lock);
        return std::array<int, 3>{s.selectedDx, s.selectedDy, s.selectedRotation};
    };
    std::vector<std::array<int, 3>> boxes;
    std::string keys = "nenn";
    int edits = 0;
    const CrawlStepHooks hooks{[&]
                               {
                                   const char key = keys.front();
                                   keys.erase(0, 1);
                                   return std::optional<char>(key);
                               },
                               [&](int) { boxes.push_back(box()); }, [&] { ++edits; }};
    // Four steps from two steps back, 30 degrees further each.
    EXPECT_EQ(run_crawl_steps("img/Raw/R1.pgm", {10, -5, 4, 12, 30}, hooks), 4);
    EXPECT_EQ(boxes, (std::vector<std::array<int, 3>>{
                         {-20, 10, 0}, {-10, 5, 30}, {0, 0, 60}, {10, -5, 90}}));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(box(), (std::array<int, 3>{0, 0, 0})) << "the box is reset after the run";
}

TEST_F(SavedImageTools, AnUploadKeepsTheOldRecordsAndLoadsTheCalibration)
{
    Write("data/pos_in_view.txt", "old records\n");
    Write("data/view_cal.txt", "ty chip1 chip1 0 1 1\n");
    piv_test_state().viewCalExists = true;
    set_piv_value(2);
    {
        kyv::testing::ScriptedConsoleInput answers;
        answers.Answer(false).Answer(true); // not shown, uploaded
        EXPECT_EQ(upload_piv_records(), 1);
    }
    EXPECT_EQ(Read("data/pos_in_view.bak"), "old records\n");
    EXPECT_EQ(Read("data/pos_in_view.txt"), "ty chip1 chip1 0 1 1\n");
    ASSERT_EQ(piv_table().records.size(), 1u);
    EXPECT_EQ(piv_table().records[0].typeName, "chip1");
    EXPECT_EQ(get_piv_value(), 0) << "the test value is cleared";
    EXPECT_NE(Console().find("The old version (data/pos_in_view.txt) was copied to "
                             "data/pos_in_view.bak"),
              std::string::npos);
    piv_test_state().viewCalExists = false;
    set_piv_table({});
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
