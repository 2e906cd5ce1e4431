// The unified light map's applications: the application mode the "a" line
// chooses, the tables an A line's kind chooses, the light lines of each
// application, and the numbers and lines the tables cannot hold.

#include "LinesideWorkspace.h"

#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/lineside/ApplicationLines.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/UnifiedLightMap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The light map tables, the modes and do_colour are global, so they are reset before and after
// each test; do_colour goes back to 0 because one test switches it on.
class ApplicationLines : public ::testing::Test
{
protected:
    ApplicationLines()
    {
        reset_light_modes();
        reset_unified_light_map();
        do_colour = 0;
    }
    ~ApplicationLines() override
    {
        do_colour = 0;
        reset_unified_light_map();
        reset_light_modes();
    }
    // Writes the text as the map file and loads it. The result is the number of light lines in the
    // table, or -1 when the file cannot be read.
    static int Load(const std::string& text)
    {
        LinesideWorkspace::Write("data/unified_light_map.txt", text);
        return load_application_lines("data/unified_light_map.txt");
    }

    LinesideWorkspace workspace;
};

// Values are brought to a multiple of three and held within 3 to 24: 10 becomes 9, 1 becomes 3 and
// 30 becomes 24. The eleven-digit numbers do not fit an int and must still end at the nearer
// limit. The files hold no light lines, so the load gives 0 and no application passes the check.
TEST_F(ApplicationLines, TheALineChoosesAMultipleOfThreeFrom3To24)
{
    struct Case
    {
        const char* text;
        int mode;
    };
    for (const Case& c : {Case{"a 10\n", 9}, Case{"a 1\n", 3}, Case{"a 30\n", 24},
                          Case{"a -99999999999\n", 3}, Case{"a 99999999999\n", 24}})
    {
        EXPECT_EQ(Load(c.text), 0) << c.text;
        EXPECT_EQ(get_application_mode(), c.mode) << c.text;
        EXPECT_EQ(check_application_mode(-1), -1) << c.text;
    }
}

// Three light lines in all: application 6 takes table entries 0 and 1, and application 9 takes
// entry 2. The second L line leaves out its level, and the "a" line comes last, where it also ends
// the open application 9.
const char* const kTwoApplications = "# paste and component\n"
                                     "A 6 X Paste\n"
                                     "L 0x1f 00 0.8\n"
                                     "L 2 0\n"
                                     "R 1 2 3 4 5 6 7 8\n"
                                     "E\n"
                                     "A 9 M Post\n"
                                     "L 1\n"
                                     "a 6\n";

// Mode -1 stands for the current mode, here 6 from the "a" line. The ring mask is read as
// hexadecimal with 0x and as decimal without.
TEST_F(ApplicationLines, EachApplicationHandsOutItsLightLines)
{
    ASSERT_EQ(Load(kTwoApplications), 3);
    EXPECT_EQ(get_application_mode(), 6);
    UnifiedApplicationEntries entries;
    ASSERT_EQ(get_application_lines(-1, entries), 2);
    EXPECT_EQ(entries.applicationName, "Paste");
    EXPECT_EQ(entries.lines[0].name, "Pre Reflow");
    EXPECT_EQ(entries.lines[0].ringMask, 0x1f);
    // Compared with 0.8f, since the level went through a float and differs from the double 0.8.
    EXPECT_DOUBLE_EQ(entries.lines[0].level, 0.8f);
    EXPECT_EQ(entries.lines[1].ringMask, 2);
    // A level that is not given becomes 1.0.
    EXPECT_DOUBLE_EQ(entries.lines[1].level, 1.0);
    // Kind X fills both tables, so the ring values of the R line are found in the monochrome and
    // in the colour one.
    EXPECT_EQ(mono_application_table[6].ringValues[7], 8);
    EXPECT_EQ(colour_application_table[6].ringValues[0], 1);
    EXPECT_EQ(application_lines_state().h80, 1);
    EXPECT_EQ(unified_light_map_loaded, 1);
}

// The lookup follows do_colour at the time of the call, not of the load, so the same loaded file
// answers differently after the switch. A refused lookup must also empty entries, which still held
// the line of the first call.
TEST_F(ApplicationLines, KindMRegistersTheApplicationForMonochromeMachinesOnly)
{
    ASSERT_EQ(Load(kTwoApplications), 3);
    UnifiedApplicationEntries entries;
    EXPECT_EQ(get_application_lines(9, entries), 1);
    EXPECT_EQ(check_application_mode(9), 0);
    do_colour = 1;
    EXPECT_EQ(get_application_lines(9, entries), -1);
    EXPECT_TRUE(entries.lines.empty());
    EXPECT_EQ(check_application_mode(9), -1);
    EXPECT_EQ(get_application_lines(6, entries), 2); // kind X: both tables
}

// The range of an application is half-open: first 2 and end 3 mean the single entry 2.
TEST_F(ApplicationLines, TheEndOfTheFileClosesTheLastApplication)
{
    // Application 9 has no E line: its one light line still belongs to it.
    ASSERT_EQ(Load(kTwoApplications), 3);
    EXPECT_EQ(mono_application_table[9].first, 2);
    EXPECT_EQ(mono_application_table[9].end, 3);
}

// Applications 36 and -1 lie outside the tables, so their lines must not be written there.
// Application 12 then offers five lines more than the table holds, which leaves its end at the
// table's size, and the 400-digit mask comes when there is no room left. A negative mode other
// than -1 is refused too.
TEST_F(ApplicationLines, NumbersAndLinesTheTablesCannotHoldAreRefused)
{
    std::string text = "A 36 X Beyond\nL 3\nR 9 9 9 9 9 9 9 9\nE\nA -1 X Below\nE\n"
                       "A 12 X Many\n";
    for (int i = 0; i < kUnifiedLightLines + 5; ++i)
        text += "L 4\n";
    text += "L " + std::string(400, '7') + "\nE\nA 15 X After\nL 8\nE\n";
    EXPECT_EQ(Load(text), kUnifiedLightLines);
    UnifiedApplicationEntries entries;
    EXPECT_EQ(get_application_lines(36, entries), -1);
    EXPECT_EQ(get_application_lines(-7, entries), -1);
    // The caller's room: ten lines of the application's many.
    EXPECT_EQ(get_application_lines(12, entries), kMostApplicationLines);
    EXPECT_EQ(mono_application_table[12].end, kUnifiedLightLines);
    EXPECT_EQ(check_application_mode(15), -1); // its line found the table full
}

// If the cut-off rest were read as a line, or swallowed the next one, the count of 2 or the second
// mask of 6 would be wrong.
TEST_F(ApplicationLines, ALongLineIsCutAndTheNextLineReadAsItself)
{
    const std::string text = "A 6 X Paste\nL 5 0 0.5 " + std::string(400, 'x') + "\nL 6\nE\n";
    ASSERT_EQ(Load(text), 2);
    UnifiedApplicationEntries entries;
    ASSERT_EQ(get_application_lines(6, entries), 2);
    EXPECT_EQ(entries.lines[1].ringMask, 6);
}

// The load has to find the file before it clears anything, so that a lost file leaves the machine
// with its last good tables.
TEST_F(ApplicationLines, AMissingFileLeavesTheTablesAsTheyWere)
{
    ASSERT_EQ(Load(kTwoApplications), 3);
    std::filesystem::remove("data/unified_light_map.txt");
    EXPECT_EQ(load_application_lines("data/unified_light_map.txt"), -1);
    EXPECT_EQ(check_application_mode(6), 0);
}

} // namespace
