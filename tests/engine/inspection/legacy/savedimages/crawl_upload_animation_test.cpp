// The crawl test's steps and keys on a scripted console, the position-in-view
// upload without a calibration file, and the animation of a component's
// saved images (an empty folder, a pick, the F1 deletion).

#include "SavedImagesFixture.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/savedimages/ImageAnimation.h"
#include "engine/inspection/legacy/savedimages/PivUpload.h"
#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"
#include "support/ScriptedConsoleInput.h"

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
