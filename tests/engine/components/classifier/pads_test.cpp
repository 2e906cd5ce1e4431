// Pad tables and pad classification: the .tpp reader with its bias and
// bounded names, a board loaded twice, type lookup by orientation, the box
// widening, the auto-learn rule over a board's rows, and the counters.

#include "PadClassifierFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/components/pads/PadTable.h"
#include "engine/paste/calibration/Scales.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{

using Pads = PadClassifierTest;

TEST_F(Pads, ReadsTypesPadsAndBias)
{
    // With a bias of 10 the pad's first two numbers grow from 200 and 300 to 210 and 310, while
    // its position of 0 and 1500 is left as read. Parse returns the number of pads, not of lines.
    EXPECT_EQ(Parse("b 10\nt QFP44 90\np 200 300 0 1500 1 p1 s\n"), 1);
    ASSERT_EQ(pad_table().types.size(), 1u);
    const Pad& p = pad_table().pads[0];
    EXPECT_EQ(std::make_pair(p.dx, p.dy), std::make_pair(210, 310));
    EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(0, 1500));
    EXPECT_STREQ(p.classCode.data(), "s");
    int first = -1, count = -1;
    // A type is found by name and orientation together, and the outputs give the index of its
    // first pad and its pad count. The two lookups after this one fail with -1, for another
    // orientation and for another letter case.
    EXPECT_EQ(find_pad_type("QFP44", 90, &first, &count), 0);
    EXPECT_EQ(std::make_pair(first, count), std::make_pair(0, 1));
    EXPECT_EQ(find_pad_type("QFP44", 0, &first, &count), -1);
    EXPECT_EQ(find_pad_type("qfp44", 90, &first, &count), -1);

    // Each of these bias values leaves dx at 200, so a bias outside the accepted range counts as
    // none rather than being cut to the nearest bound.
    for (const char* bias : {"100", "0", "-5"})
    {
        Parse(std::string("b ") + bias + "\nt X\np 200 300 0 0 1 a b\n");
        EXPECT_EQ(pad_table().pads[0].dx, 200) << bias;
        EXPECT_EQ(find_pad_type("X", -1, nullptr, nullptr), 0) << "no orientation: key -1";
    }
    // A bias does not carry over to the next file.
    Parse("b 10\n");
    // The file before this one held only a bias line of 10. Had that value survived, dx would read
    // 210 here.
    Parse("t X 0\np 200 300 0 0 1 a b\n");
    EXPECT_EQ(pad_table().pads[0].dx, 200);
}

TEST_F(Pads, LongFieldsAreCutAndBadLinesSkipped)
{
    const std::string longName(60, 'n');
    // Four pad lines go in and two are counted, so a line that cannot be used costs only itself
    // and the reading goes on to the end of the text.
    EXPECT_EQ(Parse("t " + longName + " 0\np 1 2 3 4 1 " + longName +
                    " abcdef\np 1 x\n"
                    "p 99999999999 1 1 1 1 a b\nv 3\n# comment\n\np 1 1 1 1 1\n"),
              2);
    // Names of 60 characters are cut to 39 and the class code "abcdef" to its first three letters.
    // An overlong field shortens the entry but does not reject it.
    EXPECT_EQ(std::string(pad_table().types[0].name.data()), longName.substr(0, 39));
    EXPECT_EQ(std::string(pad_table().pads[0].name.data()), longName.substr(0, 39));
    EXPECT_STREQ(pad_table().pads[0].classCode.data(), "abc");
    EXPECT_EQ(pad_table().types[0].padCount, 2);
}

TEST_F(Pads, SameBoardTwiceKeepsTheTableAndMissingFilesKeepIt)
{
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before load_pad_table opens it.
    std::ofstream("cad/brd7.tpp") << "t R1 0\np 10 10 0 0 1 a b\np 10 10 50 0 1 a b\n";
    set_view_file_name("brd7.vew");
    EXPECT_EQ(load_pad_table(), 2);
    // The view file still names the same board, so the second load answers -1 and the two pads
    // stay in the table.
    EXPECT_EQ(load_pad_table(), -1);
    EXPECT_EQ(pad_table().pads.size(), 2u);
    EXPECT_EQ(read_pad_table("cad/none.tpp"), 2);
}

TEST_F(Pads, ExtendImageGrowsNarrowBoxesOnly)
{
    // Pads from x -300 .. 300 and y -100 .. 100 microns: 60 x 20 pixels.
    Parse("t U7 0\np 100 100 -200 0 1 a b\np 100 100 200 0 1 a b\n");
    int x1 = 40, y1 = 40, x2 = 60, y2 = 70;
    EXPECT_EQ(extend_image("U7", 0, "U7_n14", &x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(extend_image("U7", 0, "U7", &x1, &y1, &x2, &y2), 1);
    // The box is 20 wide and must be 60, so it grows about its centre of 50 to 20 .. 80. Its
    // height of 30 already exceeds the needed 20, so y stays at 40 .. 70.
    EXPECT_EQ(std::make_tuple(x1, y1, x2, y2), std::make_tuple(20, 40, 80, 70));
    // The first two pad numbers reach out to both sides of the pad's centre: -200 - 100 to 200 +
    // 100 makes 600.
    EXPECT_EQ(pad_table().types[0].extentWidth, 600);
    EXPECT_EQ(extend_image("U8", 0, "U8", &x1, &y1, &x2, &y2), 0);
}

TEST_F(Pads, AutoLearnAcceptsASingleBadPadOnAGoodBoard)
{
    PlantOneBadPad("Q");

    EXPECT_EQ(Train_or_classify_pads(70, 50, 90, 70, "U1", "Q", 0, 0, 0, 0, 0), 0)
        << "a bad pad on a fresh board";
    // The call below is the same as the one above, so these two values alone turn its answer from
    // 0 into 222.
    set_pad_pair_values(7, 9);
    EXPECT_EQ(Train_or_classify_pads(70, 50, 90, 70, "U1", "Q", 0, 0, 0, 0, 0), 222);
    EXPECT_EQ(get_pad_aux_value(), 1);
    std::ifstream log("log/pr_mvc_auto_learn.txt");
    const std::string lines((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(lines.find("A Pass  U1-11"), std::string::npos) << lines;
    EXPECT_NE(lines.find("A FFail U1-11"), std::string::npos) << lines;

    EXPECT_NE(lines.find("for U1 0\n"), std::string::npos) << "the pad is inserted as good";

    // Learnt as good, the same pad now passes on a board of fewer good rows.
    set_pad_pair_values(6, 9);
    // This step depends on the 222 above, which inserted the pad as good. Run without it, the
    // lower pair value of 6 would not be tested against a learnt pad.
    EXPECT_EQ(Train_or_classify_pads(70, 50, 90, 70, "U1", "Q", 0, 0, 0, 0, 0), 200);
    EXPECT_EQ(failed_pad_count(), 0);

    // The last two answers tell the refusals apart: -1 in mode 0 even for the known type Q, and -2
    // in mode 3 for type Z, which this test never plants.
    store_mvc_training_mode(0);
    EXPECT_EQ(Train_or_classify_pads(70, 50, 90, 70, "U1", "Q", 0, 0, 0, 0, 0), -1);
    store_mvc_training_mode(3);
    EXPECT_EQ(Train_or_classify_pads(70, 50, 90, 70, "U1", "Z", 0, 0, 0, 0, 0), -2);
}

TEST_F(Pads, CountersAndFeatures)
{
    set_pad_auto_learn_counts(2, 10);
    int a = 0, b = 0;
    get_pad_auto_learn_counts(&a, &b);
    // Both 2 and 10 read back as 9, while 3 and 5 below are kept. The 2 does not become 3, so a
    // refused count is replaced by a fixed value and not by the nearest accepted one.
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(9, 9));
    set_pad_auto_learn_counts(3, 5);
    get_pad_auto_learn_counts(&a, &b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(3, 5));

    // Grey statistics of a box (the "c" class codes' features).
    for (int y = 10; y < 12; ++y)
        for (int x = 10; x < 12; ++x)
            red_[static_cast<std::size_t>(y * width_ + x)] = static_cast<unsigned char>(10 * x);
    int q[6] = {};
    pad_features_q(10, 10, 12, 12, q);
    // The box ends before x 12 and y 12, so it holds 100, 110, 100 and 110: the mean is 105 and
    // each pixel lies 5 from it.
    EXPECT_EQ(q[0], 105);
    EXPECT_EQ(q[1], 5);
    EXPECT_EQ(q[2], 100);
    EXPECT_EQ(q[5], 0);
    int m[6] = {};
    red_[static_cast<std::size_t>(20 * width_ + 30)] = 150;
    pad_colour_moments(vram, 30, 20, 32, 22, m, 0);
    EXPECT_EQ(std::vector<int>(m, m + 6), (std::vector<int>{1, 10, 10, 0, 0, 10}));
}

} // namespace
