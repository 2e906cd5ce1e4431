// The view generator on texts: camera size, library, skip list, odd parts
// and placement lines in, the view file's text and the messages out.

#include "engine/board/legacy/cad/viewgen/PackingStrategies.h"
#include "engine/board/legacy/cad/viewgen/ViewGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

namespace
{

using namespace kyv::viewgen;

// 768 x 576 pixels at 20 microns: a view of 15360 x 11520.
const std::vector<std::string> kScale{"v 768 576", "x 20 1", "y 20 1"};

// The sizes here are the source of the numbers expected in the tests below. r0603 has unequal
// SEARCH values so that a quarter turn shows, big exceeds the 15360 x 11520 view both ways, and
// u_qfp and bga carry the LEADS and FILTER values behind the split part sizes. can and shield are
// 1000 x 1000 here, so a size taken from an odd part's ruler can be told apart.
std::vector<std::string> Library()
{
    return {"DEVICE r0603",  "SEARCH 1000 500",    "LEADS 100 200 0 0 300", "FILTER 2 3",
            "DEVICE n0000",  "SEARCH 1000 1000",   "LEADS 1 1 0 0 1",       "FILTER 1 1",
            "DEVICE big",    "SEARCH 40000 40000", "LEADS 1 1 0 0 1",       "FILTER 1 1",
            "DEVICE u_qfp",  "SEARCH 3000 3000",   "LEADS 100 400 0 0 700", "FILTER 1 1",
            "DEVICE can",    "SEARCH 1000 1000",   "LEADS 1 1 0 0 1",       "FILTER 1 1",
            "DEVICE shield", "SEARCH 1000 1000",   "LEADS 1 1 0 0 1",       "FILTER 1 1",
            "DEVICE bga",    "SEARCH 3000 3000",   "LEADS 1 1 0 0 1",       "FILTER 4 9"};
}

// Writes one placement record: tag d, x, y, name, type and angle, then fixed trailing fields. With
// the defaults, r1 at 1000, 1000 becomes "d 1000 1000 r1 r0603 0 PN1 mca-1 w9 SH1".
std::string DeviceLine(const std::string& name, int x, int y, const std::string& type = "r0603",
                       int angle = 0)
{
    return "d " + std::to_string(x) + " " + std::to_string(y) + " " + name + " " + type + " " +
           std::to_string(angle) + " PN1 mca-1 w9 SH1";
}

struct GeneratorRun
{
    Generation made;
    GeneratorMessages log;
    // Joins both logs, so a test can look for a message without depending on which of them
    // received it.
    std::string All() const
    {
        std::string all = log.greedy;
        for (const std::string& line : log.engine)
            all += line + "\n";
        return all;
    }
};

// Runs the whole generator on texts in memory. A failure comes back in made.made and the messages
// and does not end the test, so a caller has to check made.made before it relies on the view file.
GeneratorRun Generate(std::vector<std::string> placement, std::vector<std::string> skip = {},
                      std::vector<std::string> scale = kScale, int set = 0,
                      std::vector<std::string> odd = {})
{
    GeneratorTexts texts;
    texts.scale = scale;
    texts.library = Library();
    texts.placement = placement;
    texts.skip = skip;
    texts.oddParts = odd;
    texts.placementName = "cad/board.plx";
    texts.skipName = "cad/board.skp";
    GeneratorRun run;
    run.made = GenerateViews(texts, set, run.log);
    return run;
}

// Only the first character is compared with the tag, so header lines starting with ! are left out
// for R and O.
std::vector<std::string> Lines(const std::string& text, char tag)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == tag)
            lines.push_back(line);
    return lines;
}

// The R rows' names (tenth field, with the skip key's blank dropped).
std::map<std::string, std::vector<int>> Rows(const std::string& text)
{
    std::map<std::string, std::vector<int>> rows;
    for (const std::string& line : Lines(text, 'R'))
    {
        int v[9] = {};
        char name[64] = {};
        // The width 63 leaves room for the terminator in name. Counted from zero, fields 4 and 5
        // are the box's width and height, which the size checks below read.
        std::sscanf(line.c_str(), "R: %d %d %d %d %d %d %d %d %d %63s", &v[0], &v[1], &v[2], &v[3],
                    &v[4], &v[5], &v[6], &v[7], &v[8], name);
        // A name seen twice keeps its last row, so count() on the result tells whether a part was
        // placed, not how often.
        rows[name] = std::vector<int>(v, v + 9);
    }
    return rows;
}

} // namespace

// Both parts are 40000 square against a view of 15360 x 11520, so both are dropped and no box is
// left to pack.
TEST(ViewGenerator, BoardOfOnlyOversizeComponentsFailsBeforeTheSecondStrategy)
{
    const GeneratorRun run =
        Generate({DeviceLine("u1", 0, 0, "big"), DeviceLine("u2", 90000, 0, "big")});
    EXPECT_FALSE(run.made.made);
    EXPECT_NE(run.log.greedy.find("Couldn't allocate any views\n"), std::string::npos);
    EXPECT_EQ(run.All().find("Score"), std::string::npos) << "no strategy scored";
    EXPECT_NE(run.log.greedy.find("Dropped u1: box 40000 x 40000 larger than the view"),
              std::string::npos)
        << run.log.greedy;
}

// One component needs one view however it is packed, so the six strategies of set 0 all score 1
// and the winner rests on the tie rule alone. Adding a strategy to the set changes the expected 6.
TEST(ViewGenerator, EarlierStrategyWinsATieAndEveryStrategyScores)
{
    const GeneratorRun run = Generate({DeviceLine("r1", 1000, 1000)});
    ASSERT_TRUE(run.made.made) << run.All();
    EXPECT_EQ(run.made.strategy, "Sparse areas first");
    int scores = 0;
    for (const std::string& line : run.log.engine)
        scores += line.find("-- Score    1") != std::string::npos ? 1 : 0;
    EXPECT_EQ(scores, 6);
}

TEST(ViewGenerator, SkipListComparesWholeDesignators)
{
    // The older list search skipped R1 beside XR1; whole names keep it.
    const GeneratorRun run =
        Generate({DeviceLine("R1", 1000, 1000), DeviceLine("XR1", 3000, 1000)}, {"s XR1"});
    ASSERT_TRUE(run.made.made) << run.All();
    const auto rows = Rows(run.made.viewFile);
    EXPECT_EQ(rows.count("R1"), 1u);
    EXPECT_EQ(rows.count("XR1"), 0u);
    EXPECT_NE(run.log.greedy.find("Skipping XR1\n"), std::string::npos);
    // The first message must be in the greedy log, while this one may stand in either log.
    EXPECT_NE(run.All().find("skip: XR1"), std::string::npos);
}

TEST(ViewGenerator, SplitPartSizesAndTheBoxAtAnAngle)
{
    const GeneratorRun run = Generate(
        {DeviceLine("u1_n9", 1000, 1000, "bga"), DeviceLine("u2_n12", 9000, 1000, "u_qfp"),
         DeviceLine("c1", 20000, 1000, "r0603", 0), DeviceLine("c2", 30000, 1000, "r0603", 90)});
    ASSERT_TRUE(run.made.made) << run.All();
    const auto rows = Rows(run.made.viewFile);
    // "9" starts no number: filter count 9 x 800 wide, filter rows 4 x 2000
    // high; at angle 0 the box is the height wide and the width high.
    EXPECT_EQ(rows.at("u1_n9")[4], 4 * 2000);
    // The bga box of 8000 x 7200 and the u_qfp box of 9000 x 800 both fit the view. Larger counts
    // in the names could get the parts dropped, and at() would then throw for the missing row.
    EXPECT_EQ(rows.at("u1_n9")[5], 9 * 800);
    // Count 12: height (12 + 1) x 700 - 100, width 2 x 400.
    EXPECT_EQ(rows.at("u2_n12")[4], 13 * 700 - 100);
    EXPECT_EQ(rows.at("u2_n12")[5], 800);
    // SEARCH 1000 500 gives a box 500 wide and 1000 high at angle 0, and the quarter turn of c2
    // exchanges the two.
    EXPECT_EQ(rows.at("c1")[4], 500);
    EXPECT_EQ(rows.at("c1")[5], 1000);
    EXPECT_EQ(rows.at("c2")[4], 1000);
    EXPECT_EQ(rows.at("c2")[5], 500);
}

TEST(ViewGenerator, HeaderLinesCameraMessagesAndFiducials)
{
    const GeneratorRun run = Generate(
        {DeviceLine("r1", 1000, 1000), "f -50000 -40000 1", "l 70000 60000 3", "B 100 200 blk1"},
        {}, {"v 768 480", "x 20 1", "y 20 1"});
    ASSERT_TRUE(run.made.made) << run.All();
    EXPECT_NE(run.log.greedy.find(": Using default camera resolution (768 x 576).\n"),
              std::string::npos)
        << run.log.greedy;
    const std::string& file = run.made.viewFile;
    // Searching backwards from position 0 can match only at the very start, so this pins the
    // file's first two lines.
    EXPECT_EQ(file.rfind("! XV size = 16360 YV size = 10500\n!\n", 0), 0u) << file;
    // The limits are the outermost marks widened by the YV size of 10500: -50000 - 10500 = -60500
    // and -40000 - 10500 = -50500 on the low side, 70000 + 10500 = 80500 and 60000 + 10500 = 70500
    // on the high side.
    EXPECT_NE(file.find("S: -60500 -50500  80500  70500\n"), std::string::npos) << file;
    EXPECT_NE(file.find("!\nP: 0\n"), std::string::npos);
    EXPECT_TRUE(Lines(file, 'O').empty());
    // Spacing is part of the check. The F row ends in a blank and drops the input's last value,
    // while the L row keeps its 3.
    EXPECT_NE(file.find("F: -50000 -40000 \n"), std::string::npos);
    EXPECT_NE(file.find("L: 70000 60000  3\n"), std::string::npos);
    EXPECT_NE(file.find("B:    100    200 blk1\n"), std::string::npos);
}

TEST(ViewGenerator, InputFailuresEachSayWhy)
{
    struct Case
    {
        std::vector<std::string> scale;
        std::vector<std::string> placement;
        const char* said;
    };
    // Each case spoils one input and leaves the other usable, so the message can be tied to that
    // input. The last record breaks off after its name, and the run then ends with no views
    // allocated.
    const std::vector<Case> cases{
        {{"v 768 576"}, {DeviceLine("r1", 0, 0)}, "Error while trying to read camera size"},
        {{"v 768 576", "x 1 0", "y 1 0"}, {DeviceLine("r1", 0, 0)}, "Can't get camera scale"},
        {kScale, {}, "Can't get the board data"},
        {kScale,
         {DeviceLine("r1", 0, 0, "nosuch")},
         "Can't find device data for      r1, type nosuch"},
        {kScale, {"d 1 2 short"}, "Couldn't allocate any views"},
    };
    for (const Case& c : cases)
    {
        const GeneratorRun run = Generate(c.placement, {}, c.scale);
        EXPECT_NE(run.All().find(c.said), std::string::npos) << c.said << "\n" << run.All();
    }
}

TEST(ViewGenerator, EveryBucketedBoxLiesInExactlyOneViewOfEveryStrategy)
{
    // A fixed seed lets a failing board be repeated with the same build.
    std::mt19937 random(11);
    std::vector<std::string> placement;
    for (int i = 0; i < 400; ++i)
        placement.push_back(DeviceLine("r" + std::to_string(i), static_cast<int>(random() % 120000),
                                       static_cast<int>(random() % 90000), "r0603",
                                       static_cast<int>(random() % 4) * 90));
    GeneratorMessages log;
    // The stages are called one by one here, because the finished view file would not show which
    // box went into which view.
    const TypeSizes types = ReadTypeSizes(Library(), log);
    const std::optional<BoardData> board =
        ReadBoardData(placement, "cad/board.plx", types, {}, log);
    ASSERT_TRUE(board.has_value());
    const std::vector<Box> boxes = BuildComponentBoxes(*board, OddPartRulers{}, log);
    const CameraView view{15360, 11520};
    for (int set : {0, 1, 2})
        for (const Strategy& strategy : StrategySet(set))
        {
            SCOPED_TRACE(strategy.name);
            const Packing packing = strategy.run(boxes, view, *board, log);
            // Counts the views that hold each box. Members are indices into boxes, so the order of
            // boxes must stay the same for all strategies.
            std::vector<int> seen(boxes.size(), 0);
            for (const View& v : packing.views)
                for (int m : v.members)
                {
                    ++seen[static_cast<std::size_t>(m)];
                    if (set != 2)
                    {
                        EXPECT_TRUE(BoxInView(boxes[static_cast<std::size_t>(m)], v.x, v.y, view));
                    }
                }
            // A box left out counts 0 and a box placed twice counts 2. Either one lowers the
            // number of ones below the number of boxes.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(boxes.size()));
            if (set == 2)
            {
                // Set 2 is held to a score equal to the 400 components and is exempt from the
                // containment check above. The number must follow the loop that fills the
                // placement.
                EXPECT_EQ(packing.score, 400);
            }
            else
            {
                EXPECT_LT(packing.score, 200) << "views hold several boxes";
            }
        }
}

TEST(ViewGenerator, OddTypesTakeTheirRulerByWholeName)
{
    // "can" is listed with a ruler turned a quarter; "can2" only shares its
    // start and "shield" has no ruler at all.
    const std::vector<std::string> odd{"type can 90 0 0", "ruler 0 0 3000 5000 1",
                                       "type can2 0 0 0", "ruler 0 0 100 100 1",
                                       "type shield 0 0 0"};
    // can and shield are also in the library at 1000 x 1000, so 3000 x 5000 for k1 can only come
    // from its ruler. A match by prefix could pick up the 100 x 100 of can2 instead.
    const GeneratorRun run =
        Generate({DeviceLine("q1", 1000, 1000, "r0603"), "d 5000 1000 k1 can 0 PN1 mca-1 w9 SH1",
                  "d 9000 1000 k2 shield 0 PN1 mca-1 w9 SH1"},
                 {}, kScale, 0, odd);
    ASSERT_TRUE(run.made.made) << run.All();
    const auto rows = Rows(run.made.viewFile);
    // x takes b and y takes a, exchanged once for the odd angle of 90.
    EXPECT_EQ(rows.at("k1")[4], 3000);
    EXPECT_EQ(rows.at("k1")[5], 5000);
    // An odd type without a ruler is dropped and does not fall back to its library size. The run
    // as a whole still succeeds with the other parts.
    EXPECT_EQ(rows.count("k2"), 0u);
    EXPECT_NE(run.log.greedy.find("Dropped k2: odd type shield has no ruler"), std::string::npos)
        << run.log.greedy;
}
