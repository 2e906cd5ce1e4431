// Saved-image runs: presences against the limit into missing.txt and
// present.txt, the start line of a run, the stop on a failed image, the
// statistics block, the run's keys, and the directory list's lines (folders outside the
// installation refused, empty folders passed over, long lines cut).

#include "SavedImagesFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/savedimages/DirectoryList.h"
#include "platform/time/Clock.h"
#include "support/console/ScriptedConsoleInput.h"

using SavedImageRuns = SavedImagesFixture;

// The sign of the limit chooses the list. With 20, the presence 15 is too low and a15.pgm goes to
// missing.txt. With -20, the presence 25 is above 20 and b25.pgm goes to present.txt. Each check
// on a listed file is paired with one that the other image stayed out of it.
TEST_F(SavedImageRuns, PresencesBeyondTheLimitAreListedAsMissingOrPresent)
{
    Image("img/set", "a15.pgm", 15);
    Image("img/set", "b25.pgm", 25);
    std::vector<int> presence;
    SavedImageRun run;
    run.pattern = "img/set/*.p*";
    run.folder = "img/set";
    // The run fills this vector through the pointer, one presence for each image in name order, so
    // the vector has to outlive the run.
    run.presence = &presence;
    run.limit = 20;
    EXPECT_EQ(run_saved_image_inspection(run), 2);
    EXPECT_EQ(presence, (std::vector<int>{15, 25}));
    EXPECT_NE(Read("missing.txt").find("img/set/a15.pgm"), std::string::npos);
    EXPECT_EQ(Read("missing.txt").find("b25"), std::string::npos);
    // A positive limit does not even create present.txt; the file appears only after the run with
    // the negative limit below.
    EXPECT_FALSE(Exists("present.txt"));

    run.limit = -20;
    EXPECT_EQ(run_saved_image_inspection(run), 2);
    EXPECT_NE(Read("present.txt").find("img/set/b25.pgm"), std::string::npos);
    EXPECT_EQ(Read("present.txt").find("a15"), std::string::npos);
    // The counters carry on from run to run: the 1 missing comes from the run with 20 and the 1
    // present from the run with -20.
    EXPECT_EQ(saved_image_run_state().missing, 1);
    EXPECT_EQ(saved_image_run_state().present, 1);
    EXPECT_FALSE(Exists("img/set/tricky")) << "no copies outside a training test";

    // A presence equal to the limit is listed as neither.
    for (const int limit : {15, -25})
    {
        // With 15, a15 equals the limit and b25 is above it, so nothing is missing. With -25, b25
        // equals the limit and a15 is below it, so nothing is present. As the counters are not
        // reset between runs, a count still at 1 means that this run added nothing.
        run.limit = limit;
        EXPECT_EQ(run_saved_image_inspection(run), 2);
        EXPECT_EQ(saved_image_run_state().missing, 1) << limit;
        EXPECT_EQ(saved_image_run_state().present, 1) << limit;
    }
}

TEST_F(SavedImageRuns, APatternMatchingNothingLogsItsStartLineAndReturnsTheStart)
{
    SavedImageRun run;
    run.pattern = "img/none/*.p*";
    // The return value is the index reached, not the number of images inspected, so a run without
    // images hands back its start, 3.
    run.start = 3;
    EXPECT_EQ(run_saved_image_inspection(run), 3);
    EXPECT_NE(Read("log/auto_image_inspect.log").find("for img/none/*.p*, 0 parts"),
              std::string::npos);
    EXPECT_TRUE(inspected_.empty());
}

// A non-zero result marks a failure. b.pgm has index 1 and result 3, so the run returns -1, stores
// 2 as the index to go on from, and never reaches c.pgm.
TEST_F(SavedImageRuns, AFailedImageStopsTheRunAndGivesTheNextIndex)
{
    Image("img/set", "a.pgm", 50, 0);
    Image("img/set", "b.pgm", 50, 3);
    Image("img/set", "c.pgm", 50, 0);
    int next = 0;
    SavedImageRun run;
    run.pattern = "img/set/*.pgm";
    run.options.stopOnFail = true;
    run.next = &next;
    EXPECT_EQ(run_saved_image_inspection(run), -1);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(inspected_, (std::vector<std::string>{"a.pgm", "b.pgm"}));
    // Mode 2 goes back one image to resume; without the stop every image is
    // inspected.
    inspected_.clear();
    run.options.stopOnFail = false;
    run.mode = 2;
    // Start 1 in mode 2 steps back to index 0, which is why all three images are inspected. The
    // run reaches the end and returns 3, next becomes -1 because nothing is left to resume, and
    // b.pgm still counts as the one failure.
    run.start = 1;
    EXPECT_EQ(run_saved_image_inspection(run), 3);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(inspected_.size(), 3U);
    EXPECT_EQ(saved_image_run_state().lastRunFailures, 1);
}

TEST_F(SavedImageRuns, APatternOutsideTheInstallationListsNothing)
{
    Image("img/set", "a.pgm", 50);
    SavedImageRun run;
    // The image exists below the working folder, but the pattern climbs two levels above it. The
    // run has to refuse the path with a message instead of merely finding no match.
    run.pattern = "../../img/set/*.pgm";
    EXPECT_EQ(run_saved_image_inspection(run), 0);
    EXPECT_TRUE(inspected_.empty());
    EXPECT_NE(Console().find("is not inside the installation folder"), std::string::npos);
}

// Position in the array is the measure: the first call feeds measures 0, 1 and 2 of set 1, the
// second only 0 and 1. Measure 0 therefore holds 40 and 60 with mean 50, measure 1 only the 5, and
// measure 2 only the 7. After the switch to set 0 the 10 lands there and leaves the figures of set
// 1 alone.
TEST_F(SavedImageRuns, StatisticsGoToTheCurrentSetAndSkipMissingValues)
{
    reset_statistics(1);
    const int first[] = {40, kNoStatisticsValue, 7};
    const int second[] = {60, 5};
    add_statistics_values(first, 3);
    add_statistics_values(second, 2);
    set_statistics_set(0);
    const int bad = 10;
    add_statistics_values(&bad, 1);
    // This is a copy, so the check after the reset below has to ask for the statistics again.
    const RunStatistics s = run_statistics();
    const RunStatisticsEntry& good0 = s.entries[statistics_entry_index(1, 0)];
    EXPECT_EQ(good0.count, 2);
    EXPECT_EQ(good0.mean, 50);
    EXPECT_EQ(good0.minimum, 40);
    EXPECT_EQ(good0.maximum, 60);
    EXPECT_EQ(s.entries[statistics_entry_index(1, 1)].count, 1) << "-9999 is no value";
    EXPECT_EQ(s.entries[statistics_entry_index(1, 2)].maximum, 7);
    EXPECT_EQ(s.entries[statistics_entry_index(0, 0)].count, 1);
    // Resetting with 0 clears set 1 as well. An empty minimum stands at 999, so that the first
    // ordinary value lowers it.
    reset_statistics(0);
    EXPECT_EQ(run_statistics().entries[statistics_entry_index(1, 0)].minimum, 999);
}

TEST_F(SavedImageRuns, TheDirectoryListRunsItsFoldersAndRefusesOutsideOnes)
{
    Image("img/one", "r1.pgm", 30);
    Image("img/two", "r2.pgm", 40, 2);
    std::filesystem::create_directories(root_ / "img/empty");
    // The part name is an r and 120 ones, longer than a list line may be. Even when cut it cannot
    // match r1.pgm, whose third character is a dot.
    const std::string longLine = "d img/one r" + std::string(120, '1');
    Write("dirs.txt", "d img/empty *\n"
                      "d ../../outside *\n"
                      "d /etc *\n" +
                          longLine +
                          "\n"
                          "C 1 2 3 4\n"
                          "d img/one *\n"
                          "z\n"
                          "d img/two *\n"
                          "x\n"
                          "d img/one *\n");
    EXPECT_EQ(multiple_directory_inspection("dirs.txt"), 4);
    // r1.pgm appears once: the long line adds nothing, and the second img/one line stands after
    // the x that ends the list.
    EXPECT_EQ(inspected_, (std::vector<std::string>{"r1.pgm", "r2.pgm"}));
    EXPECT_NE(Console().find("../../outside is not inside the installation folder"),
              std::string::npos);
    EXPECT_NE(Console().find("2 Images Inspected, 4 directories opened, 1 devices failed"),
              std::string::npos)
        << Console();
    EXPECT_EQ(older_config().colourPresence, 2);
    // The image folder stays at the last folder that was run, which again shows that the line
    // after x was not read.
    EXPECT_EQ(error_image_settings().imageFolder, "img/two");
    EXPECT_EQ(Read("data/last_tyt_file.txt"), "dirs.txt\n");

    // Without a file name the one of the last run is the default.
    inspected_.clear();
    EXPECT_EQ(multiple_directory_inspection(""), 4);
    EXPECT_EQ(inspected_.size(), 2U);
    // This name is also the one used for the list of missing parts, so the check relies on the
    // runs above not having written such a file.
    EXPECT_EQ(multiple_directory_inspection("missing.txt"), 0);
    EXPECT_NE(Console().find("Error: Cannot Open <missing.txt>"), std::string::npos);
}

TEST_F(SavedImageRuns, AFolderListInspectsEachListedFolder)
{
    Image("img/root/a", "p1.pgm", 30);
    Image("img/root/b", "p2.pgm", 30);
    // The list file is looked up in the working folder, while its entries are taken relative to
    // img/root: "a p*" becomes img/root/a with the pattern p*. The third entry climbs one level
    // above the installation from there and is passed over.
    Write("folders.txt", "a p*\nb p*\n../../.. p*\n");
    Write("dirs.txt", "b img/root folders.txt x\nb img/root nofile.txt x\n");
    // Only the two folders that were run are counted; the list that cannot be opened is reported
    // and does not undo the first line's work.
    EXPECT_EQ(multiple_directory_inspection("dirs.txt"), 2);
    EXPECT_EQ(inspected_, (std::vector<std::string>{"p1.pgm", "p2.pgm"}));
    EXPECT_NE(Console().find("Error: Cannot Open <nofile.txt>"), std::string::npos);
}

TEST_F(SavedImageRuns, ListLinesReadByTheirLetter)
{
    struct Case
    {
        const char* line;
        char letter;
        std::vector<int> numbers;
        std::vector<std::string> words;
    };
    // The letter decides which numbers and words must follow. A line that does not fit becomes '#'
    // with both lists empty: a word in place of a number, a missing second word, or a number too
    // large for an int.
    const Case cases[] = {
        {"C 1 2 3 4", 'C', {1, 2, 3, 4}, {}},
        {"C 1 2 x 4", '#', {}, {}},
        {"L 7 r0805", 'L', {7}, {"r0805"}},
        {"d img/Raw R1", 'd', {}, {"img/Raw", "R1"}},
        {"d img/Raw", '#', {}, {}},
        {"b root list part", 'b', {}, {"root", "list", "part"}},
        {"t 99999999999", '#', {}, {}},
        {"! comment", '!', {}, {}},
    };
    for (const Case& c : cases)
    {
        const std::optional<DirectoryListLine> line = parse_directory_list_line(c.line);
        ASSERT_TRUE(line) << c.line;
        EXPECT_EQ(line->letter, c.letter) << c.line;
        EXPECT_EQ(line->numbers, c.numbers) << c.line;
        EXPECT_EQ(line->words, c.words) << c.line;
    }
    // An empty line gives no value at all, unlike a malformed one, which gives '#'.
    EXPECT_FALSE(parse_directory_list_line(""));
}

TEST_F(SavedImageRuns, TheListWritesTheTypeThresholdsAndSwitchesTheBoardProgram)
{
    type_stats().records.push_back(TypePresenceStats{});
    type_stats().records.back().name = "r0805";
    kyv::timing::TestClock clock;
    // The clock is declared before the scope that installs it, so it is still there when the scope
    // ends.
    const kyv::timing::ScopedClock timing(clock);
    Write("dirs.txt", "S\nl board2.vew\nl ../board3.vew\n");
    multiple_directory_inspection("dirs.txt");
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the file begins with "type ".
    EXPECT_EQ(Read("cad/board1.tyt").rfind("type ", 0), 0u);
    // A board program that does not load leaves the one loaded; a name
    // outside the installation does not load.
    for (const char* board : {"board2.vew", "../board3.vew"})
        EXPECT_NE(Console().find("Major Error: File <" + std::string(board) + "> no longer exists"),
                  std::string::npos)
            << board;
    EXPECT_EQ(std::string(get_view_file_name()), "board1.vew");
    // These records are global, so they are emptied here for the tests that follow.
    type_stats() = TypeStatsState{};
}

// The colour threshold map of the colour view, recorded.
struct RecordedColourView final : OlderImageServices
{
    bool DrawColourThresholdMap(int, int, int, int, int) override
    {
        ++maps;
        return true;
    }
    int maps = 0;
};

TEST_F(SavedImageRuns, TheKeysShowTheColourViewAndEditTheType)
{
    RecordedColourView view;
    // The view is declared first and so outlives its installation; the run can reach the recorder
    // only while this object exists.
    const LinkInstallation<OlderImageServices> installed = install_older_image_services(view);
    Image("img/set", "a.pgm", 50);
    Image("img/set", "b.pgm", 50);
    scan_context().road.component.type = "r0805";
    SavedImageRun run;
    run.pattern = "img/set/*.pgm";
    {
        kyv::testing::ScriptedConsoleInput keys;
        keys.Type("2e");
        EXPECT_EQ(run_saved_image_inspection(run), 2);
    }
    EXPECT_EQ(view.maps, 1) << "2 shows the colour view";
    EXPECT_NE(log.find("GetCurDevType= r0805"), std::string::npos) << "e opens the type editor";
    // Mode 5 shows the colour view after its image without reading a key.
    run.mode = 5;
    // An end of 1 limits the run to the first of the two images, so exactly one more map is
    // expected.
    run.end = 1;
    EXPECT_EQ(run_saved_image_inspection(run), 1);
    EXPECT_EQ(view.maps, 2);
}
