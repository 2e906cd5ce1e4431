// Good/bad training sets: the threshold proposal from the two sets'
// statistics, the summary files, the offer of a new threshold (not made
// within 2 of the current one), the list of types and its error text. No
// program is started: the text viewer only records.

#include "SavedImagesFixture.h"

#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/inspection/legacy/savedimages/TrainingSets.h"
#include "support/console/ScriptedConsoleInput.h"

#include <sstream>

using TrainingSets = SavedImagesFixture;

namespace
{

// Statistics of good presences and bad presences (measure 0).
RunStatistics Sets(const std::vector<int>& good, const std::vector<int>& bad)
{
    // The argument makes set 1, the good one, current. The switch to set 0 has to come after the
    // good values, or they would be counted as bad.
    reset_statistics(1);
    // Each value goes in with a call of its own, because one call with several values would spread
    // them over measures 0, 1, 2 and so on.
    for (const int v : good)
        add_statistics_values(&v, 1);
    set_statistics_set(0);
    for (const int v : bad)
        add_statistics_values(&v, 1);
    return run_statistics();
}

} // namespace

TEST_F(TrainingSets, TheProposalIsTheMidpointOfTheGap)
{
    struct Case
    {
        std::vector<int> good, bad;
        int proposed, gap;
        bool separated;
    };
    // Both directions are tried and the larger gap wins. In the third case good above bad gives 30
    // - 50 = -20 and good below bad 20 - 80 = -60, so -20 is kept, with the midpoint (30 + 50) / 2
    // = 40. In the last the gaps are 0 - 500 and 0 - 300; the second wins, giving (0 + 300) / 2 =
    // 150 and a gap held to -99. A gap below zero means the sets overlap and are not separated.
    const Case cases[] = {
        {{60, 80, 100}, {10, 20, 40}, 50, 20, true},
        // Good below bad: the midpoint of the bad minimum and the good maximum.
        {{10, 30}, {70, 90}, 50, 40, true},
        {{30, 80}, {20, 50}, 40, -20, false},
        // The gap is held to -99..999 (a minimum starts at 999).
        {{1200}, {-100}, 449, 999, true},
        {{0, 300}, {0, 500}, 150, -99, false},
    };
    for (const Case& c : cases)
    {
        const std::optional<ThresholdProposal> p = propose_threshold(Sets(c.good, c.bad));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->proposed, c.proposed) << c.proposed;
        EXPECT_EQ(p->gap, c.gap) << c.proposed;
        EXPECT_EQ(p->separated, c.separated) << c.proposed;
    }
    // 20 x 100 / (100 + 40 - 10 - 60) hundredths.
    EXPECT_EQ(propose_threshold(Sets({60, 80, 100}, {10, 20, 40}))->ratioHundredths, 2857);
    // Both sets need samples, otherwise there is no gap to measure and the result is empty.
    EXPECT_FALSE(propose_threshold(Sets({60}, {}))) << "no bad samples, no proposal";
}

TEST_F(TrainingSets, TheSummaryLineCarriesTheOkSuffixForSeparatedSets)
{
    set_type_mvc_threshold("r0805", 33);
    good_bad_state().type = "r0805";
    // The folders are made up front because the summary is written into img_good and colour.
    std::filesystem::create_directories(root_ / "img_good");
    std::filesystem::create_directories(root_ / "colour");
    Sets({60, 80, 100}, {10, 20, 40});
    write_good_bad_summary(3, "img_good/good_bad_types.txt", "w");
    const std::string summary = Read("img_good/good_bad_types.txt");
    EXPECT_NE(summary.find("! r0805 Gn= 3  Bn= 3"), std::string::npos) << summary;
    // The second figure is the mean: 10 + 20 + 40 = 70, and 70 / 3 is cut to 23.
    EXPECT_NE(summary.find("LutPres bad Min 10  23"), std::string::npos) << summary;
    // 50 is the proposal, the 33 in brackets the threshold in force, and 28.57 the ratio of 2857
    // hundredths.
    EXPECT_NE(summary.find(" - [OK] at  50 ( 33) gap=  20  Ratio= 28.57"), std::string::npos)
        << summary;
    EXPECT_NE(Read("img_good/gb_summaries.txt").find("r0805          LutPres"), std::string::npos);
    EXPECT_NE(Read("colour/type_threshes.txt").find("type r0805                  50    0"),
              std::string::npos)
        << Read("colour/type_threshes.txt");
    // Without bit 0 no suffix.
    write_good_bad_summary(2, "img_good/good_bad_types.txt", "w");
    // This holds only because "w" replaces the file; appended to the first summary, the text would
    // still contain its [OK].
    EXPECT_EQ(Read("img_good/good_bad_types.txt").find("[OK]"), std::string::npos);
}

TEST_F(TrainingSets, TheThresholdTestOffersANewThresholdOnlyBeyondTwo)
{
    // The lowest good presence is 60 and the highest bad one 40, so both halves of the test work
    // with a proposal of 50.
    Image("img_good/r0805", "g1.pgm", 60);
    Image("img_good/r0805", "g2.pgm", 80);
    Image("img_bad/r0805", "b1.pgm", 40);
    Image("img_bad/r0805", "b2.pgm", 15);
    // 49 differs from the proposal by 1, too little for an offer, so the stored threshold has to
    // stay as it is.
    set_type_mvc_threshold("r0805", 49);
    std::filesystem::create_directories(root_ / "colour");
    {
        kyv::testing::ScriptedConsoleInput answers;
        EXPECT_EQ(good_bad_threshold_test("r0805", 1, 500), -4);
        EXPECT_TRUE(answers.Prompts().empty()) << "49 is within 2 of 50: nothing asked";
    }
    EXPECT_NE(Console().find("Threshold 50 [ old= 49 ] is OK"), std::string::npos);
    EXPECT_EQ(type_presence_threshold("r0805"), 49);
    EXPECT_TRUE(shown_.empty()) << "the summary is shown only for a single type";
    // Both sets are inspected in full, two good images and two bad ones, even though no new
    // threshold comes of it.
    EXPECT_EQ(inspected_.size(), 4U);

    // Now the difference is 20, so one question is asked, and the yes stores 50 in place of 30.
    set_type_mvc_threshold("r0805", 30);
    {
        kyv::testing::ScriptedConsoleInput answers;
        answers.Answer(true);
        good_bad_threshold_test("r0805", 0, 500);
        ASSERT_EQ(answers.Prompts().size(), 1U);
        EXPECT_NE(answers.Prompts()[0].find("Use New Threshold [ 50] was [ 30]"),
                  std::string::npos);
    }
    EXPECT_EQ(type_presence_threshold("r0805"), 50);
    EXPECT_EQ(shown_, (std::vector<std::string>{"img_good/good_bad_types.txt"}));
    // The bad set's 40 above the bad limit -49... none of the good set is
    // below 30, so nothing was missing.
    EXPECT_FALSE(Exists("missing.txt"));
}

TEST_F(TrainingSets, MisclassifiedImagesOfATestGoToTheTrickyFolder)
{
    Image("img_good/r0805", "g1.pgm", 10);
    Image("img_good/r0805", "g2.pgm", 80);
    Image("img_bad/r0805", "b1.pgm", 5);
    Write("img_good/r0805/tricky/old.pgm", "old");
    set_type_mvc_threshold("r0805", 30);
    // Copies to the tricky folder are made only while this flag is set. The run is called directly
    // here, so the test has to set it itself.
    saved_image_run_state().training = true;
    std::vector<int> presence;
    SavedImageRun run;
    run.pattern = "img_good/r0805/*.p*";
    run.folder = "img_good/r0805";
    run.presence = &presence;
    run.limit = 30;
    run_saved_image_inspection(run);
    // The presence 10 is below the limit 30, so this good image counts as misjudged and is copied;
    // g2.pgm with 80 is not.
    EXPECT_TRUE(Exists("img_good/r0805/tricky/g1.pgm"));
    EXPECT_FALSE(Exists("img_good/r0805/tricky/g2.pgm"));
    // A new test empties the tricky folder first.
    run_training_set("img_good", "r0805", nullptr, 1, 100);
    EXPECT_FALSE(Exists("img_good/r0805/tricky/old.pgm"));
    // A type name that climbs out of the set's folder gives 0 images.
    EXPECT_EQ(run_training_set("img_good", "../r0805", nullptr, 1, 100), 0);
}

TEST_F(TrainingSets, TheListOfTypesAndItsMissingFile)
{
    {
        // The yes is queued for the summary's question, so that the test gets as far as opening
        // the list that does not exist.
        kyv::testing::ScriptedConsoleInput answers;
        answers.Answer(true);
        EXPECT_EQ(good_bad_summary(), 1);
    }
    EXPECT_NE(Console().find("Error: Cannot Open file img_good/good_bad.txt to run the test"),
              std::string::npos);
    EXPECT_EQ(select_good_bad_set(), 0);
    EXPECT_TRUE(inspected_.empty());

    // The comment line is dropped and "l r" kept at index 0, so the types t0 to t249 fill indexes
    // 1 to 250. t250 and t251 are over the limit, yet the x after them is still kept as the end
    // mark, and "d after" behind it is not read.
    std::string text = "! types\nl r\n";
    for (int i = 0; i < 252; ++i)
        text += "d t" + std::to_string(i) + "\n";
    text += "x\nd after\n";
    std::istringstream in(text);
    const std::vector<GoodBadListLine> lines = read_good_bad_list(in);
    ASSERT_EQ(lines.size(), 1U + kGoodBadMostTypes + 1U) << "the 251st type is dropped";
    EXPECT_EQ(lines.front().letter, 'l');
    EXPECT_EQ(lines[kGoodBadMostTypes].word, "t249");
    EXPECT_EQ(lines.back().letter, 'x');

    std::filesystem::create_directories(root_ / "img_good");
    Write("img_good/good_bad.txt", "d r0805\nd c1206\nx\n");
    // Stepping takes its place in the list from the current image folder. From r0805 it moves to
    // c1206, and from the last type it wraps round to the first.
    error_image_settings().imageFolder = "img_good/r0805";
    step_good_bad_set();
    EXPECT_EQ(error_image_settings().imageFolder, "img_good/c1206");
    step_good_bad_set();
    EXPECT_EQ(error_image_settings().imageFolder, "img_good/r0805");
}

TEST_F(TrainingSets, TheSummaryOfAllTypesRunsEachListedType)
{
    Image("img_good/r0805", "g1.pgm", 60);
    Image("img_bad/r0805", "b1.pgm", 20);
    std::filesystem::create_directories(root_ / "colour");
    Write("img_good/good_bad.txt", "d r0805\nd n_skipped\nl c\nd r9999\nx\n");
    kyv::testing::ScriptedConsoleInput answers;
    // The answers are used in order: the yes first, then 20 as the greatest number of components.
    answers.Answer(true).Line("20");
    EXPECT_EQ(good_bad_summary(), 2);
    // r9999 has no images and n_skipped is left out, so only the two images of r0805 are
    // inspected.
    EXPECT_EQ(inspected_, (std::vector<std::string>{"g1.pgm", "b1.pgm"}));
    EXPECT_EQ(good_bad_state().maxComponents, 20);
    EXPECT_NE(Read("img_good/good_bad_types.txt").find("! r0805 Gn= 1  Bn= 1"), std::string::npos);
    // A run over the list shows the common summary once at its end, not the file of each type.
    EXPECT_EQ(shown_, (std::vector<std::string>{"img_good/gb_summaries.txt"}));
}
