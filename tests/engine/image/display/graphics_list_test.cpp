/*
 * Checks the global list that records drawn items so that they can be saved, redrawn or erased
 * later. Most tests feed add_graphic directly and compare the records as text, which shows
 * merging, marking and refusals; the last one draws through an attached display and replays the
 * list into its buffer. The list outlives a test, so the fixture resets it before and after.
 */
#include "DisplayTestSupport.h"
#include "engine/image/display/DirectDisplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{

class GraphicsListTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetOlderDisplayState(); }
    void TearDown() override { ResetOlderDisplayState(); }

    static std::string Describe(const GraphicItem& g)
    {
        std::ostringstream s;
        // The colour is converted to int because a character type would be printed as a letter.
        s << g.kind << ' ' << int(g.colour) << ' ' << g.x0 << ' ' << g.y0 << ' ' << g.x1 << ' '
          << g.y1;
        return s.str();
    }
    static std::vector<std::string> Records()
    {
        std::vector<std::string> out;
        for (int i = 0; i < graphics_list_count(); ++i)
            out.push_back(Describe(*graphics_list_item(i)));
        return out;
    }

    DisplayTestFolder folder;
};

TEST_F(GraphicsListTest, RunsOfPointsAndAbuttingFillsMerge)
{
    // Three neighbouring points on a row become one line record from 5 to 7. The two fills share
    // the edge x = 10 and become one from 0 to 20.
    for (int x : {5, 6, 7})
        EXPECT_EQ(add_graphic(x, 7, x, 7, 'p', 2), 0);
    EXPECT_EQ(add_graphic(0, 0, 10, 5, 'f', 3), 0);
    EXPECT_EQ(add_graphic(10, 0, 20, 5, 'f', 3), 0);
    EXPECT_EQ(Records(), (std::vector<std::string>{"l 2 5 7 7 7", "f 3 0 0 20 5"}));

    // A point of another colour, or not directly right, starts a record.
    add_graphic(21, 9, 21, 9, 'p', 1);
    add_graphic(22, 9, 22, 9, 'p', 2);
    add_graphic(24, 9, 24, 9, 'p', 2);
    // Two merged records plus three new ones: the second point differs in colour from its left
    // neighbour, and the third skips column 23.
    EXPECT_EQ(graphics_list_count(), 5);
}

TEST_F(GraphicsListTest, SlantedLinesDoNotGrowFromAPoint)
{
    add_graphic(0, 0, 4, 4, 'l', 1);
    // The point is directly right of the line's end, yet only a horizontal line could take it in.
    add_graphic(5, 4, 5, 4, 'p', 1);
    EXPECT_EQ(Records(), (std::vector<std::string>{"l 1 0 0 4 4", "p 1 5 4 5 4"}));
}

TEST_F(GraphicsListTest, ErasingInABoxMarksOnlyWhatLiesWhollyInside)
{
    ASSERT_EQ(add_graphic(10, 10, 20, 20, 'b', 3), 0); // inside, on the bounds
    ASSERT_EQ(add_graphic(10, 10, 21, 20, 'l', 3), 0); // reaches out on the right
    ASSERT_EQ(add_graphic(15, 15, 0, 0, 'p', 3), 0);   // a point uses its point only
    ASSERT_EQ(add_graphic(9, 15, 0, 0, 'p', 3), 0);
    // Erased items stay in the list with kind x and their coordinates. The box bounds count as
    // inside, and the zeros in a point's second corner are ignored.
    erase_graphics_in_box(10, 10, 20, 20);
    EXPECT_EQ(Records(), (std::vector<std::string>{"x 3 10 10 20 20", "l 3 10 10 21 20",
                                                   "x 3 15 15 0 0", "p 3 9 15 0 0"}));
}

TEST_F(GraphicsListTest, RefusalsAndSuspension)
{
    // A line without length is refused, and so is a point in colour 0.
    EXPECT_EQ(add_graphic(3, 3, 3, 3, 'l', 1), -1);
    EXPECT_EQ(add_graphic(3, 3, 3, 3, 'p', 0), -1);
    EXPECT_EQ(add_graphic(3, 3, 3, 3, 'p', 1), 0);
    suspend_graphics_recording();
    EXPECT_EQ(add_graphic(0, 0, 9, 9, 'b', 1), -1);
    resume_graphics_recording();
    EXPECT_EQ(graphics_list_count(), 1);

    // After a clear, a point right of the last one starts a new record.
    clear_graphics_list();
    // Without the clear, this point would join the one at (3, 3) into a line.
    add_graphic(4, 3, 4, 3, 'p', 1);
    EXPECT_EQ(Records(), (std::vector<std::string>{"p 1 4 3 4 3"}));
}

TEST_F(GraphicsListTest, AFullListKeepsOverwritingItsSpareSlot)
{
    // Boxes are used since they do not merge, so each call takes a slot of its own.
    for (int i = 0; i < GRAPHICS_LIST_SLOTS; ++i)
        ASSERT_EQ(add_graphic(0, i % 100, 10, 50 + i % 100, 'b', 1 + i % 3), 0);
    EXPECT_EQ(graphics_list_count(), 14999);
    // The count stops at 14999, but the slot with that index can still be read; each further item
    // replaces it.
    ASSERT_NE(graphics_list_item(14999), nullptr);
    EXPECT_EQ(graphics_list_item(14999)->y0, 14999 % 100);
    add_graphic(1, 2, 3, 4, 'l', 5);
    EXPECT_EQ(graphics_list_count(), 14999);
    EXPECT_EQ(Describe(*graphics_list_item(14999)), "l 5 1 2 3 4");
    EXPECT_EQ(graphics_list_item(15000), nullptr);
}

TEST_F(GraphicsListTest, SavesTextAndTheJournal)
{
    add_graphic(5, 7, 5, 7, 'p', 2);
    add_graphic(10, 20, 30, 40, 'b', 1);
    add_graphic(1, 1, 8, 8, 'e', 255);
    ASSERT_EQ(save_graphics("c:\\zqx\\overlay.txt"), -1); // its folder does not exist
    std::filesystem::create_directories(folder.DriveC() / "zqx");
    ASSERT_EQ(save_graphics("c:\\zqx\\overlay.txt"), 0);
    std::ifstream saved(folder.DriveC() / "zqx" / "overlay.txt");
    std::stringstream text;
    text << saved.rdbuf();
    // Points are written with one corner only. Colour 255 comes out as -1 because the stored
    // character is signed.
    EXPECT_EQ(text.str(), "p 2   5   7\nb 1  10  20 30 40\ne -1   1   1 8 8\n");

    const auto previous = std::filesystem::current_path();
    // The journal is written to the current folder, so the test moves into its temporary one. It
    // moves back before the assertion, so that a failure cannot strand later tests there.
    std::filesystem::current_path(folder.Root());
    {
        std::ofstream old("shadow.grj");
        old << "old journal\n";
    }
    const int result = save_graphics_journal();
    std::filesystem::current_path(previous);
    ASSERT_EQ(result, 0);
    std::ifstream journal(folder.Root() / "shadow.grj");
    std::stringstream journalText;
    journalText << journal.rdbuf();
    EXPECT_EQ(journalText.str(), text.str());
    EXPECT_FALSE(std::filesystem::exists(folder.Root() / "xxx.yyy"));
}

TEST_F(GraphicsListTest, ReplayRedrawsAndErasesWithoutRecording)
{
    std::vector<unsigned char> buffer(32 * 16, 0);
    CDirectDisplay display(32, 16, 32, 16, 0, buffer.data(), 0);
    set_frame_display(&display);
    display_attach(0, 0, 0, 0);

    display_set_colour(255);
    display_box(2, 2, 6, 6);
    display_set_colour(3);
    display_fill_rect(10, 10, 12, 12, 3);
    display_point(20, 3);
    ASSERT_EQ(graphics_list_count(), 3);

    // Wiping the buffer first means that what is found afterwards came from the list alone.
    std::fill(buffer.begin(), buffer.end(), 0);
    redraw_graphics();
    EXPECT_EQ(graphics_list_count(), 3);
    EXPECT_EQ(buffer[2 * 32 + 2], 7); // recorded as 255, drawn as white again
    EXPECT_EQ(buffer[11 * 32 + 11], 3);
    EXPECT_EQ(buffer[3 * 32 + 20], 3);

    erase_graphics();
    EXPECT_EQ(graphics_list_count(), 0);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), static_cast<long>(buffer.size()));
    // Erasing draws in colour 0 and leaves it set, so a caller must choose a colour before drawing
    // again.
    EXPECT_EQ(display.GetColour(), 0);
}

} // namespace
