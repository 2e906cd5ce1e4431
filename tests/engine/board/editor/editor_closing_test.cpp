/*
 * Checks what happens when the type editor closes and how its log is kept. Closing can convert a
 * paste deposit type: a type with the new suffix is made, the board's placement lines are moved
 * over to it, and the old type is marked so that the step runs once. The tests work on real files
 * below the fixture's root and on the selected type, so the library must be loaded and a type
 * selected first.
 */
#include "EditorFixture.h"

#include "engine/board/legacy/editor/EditorClosing.h"
#include "engine/board/legacy/editor/EditorLog.h"

#include <sstream>
#include <vector>

namespace
{

class EditorClosingTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The home-base deposit type, not yet converted (lead pitch 0), with
        // its part number.
        LoadLibrary(TypeText("pa_20x30f074", "USER      PN1F074\n") + TypeText("r0805") +
                    TypeText("n0000"));
        // The conversion works on the selected type, so without it the tests would prove nothing.
        ASSERT_GE(select_type("pa_20x30f074"), 0);
    }
};

TEST_F(EditorClosingTest, SuffixesReplaceTheNameFromItsFirstF)
{
    const SwappedNames names = swap_name_suffix("pa_20x30f074", "PN1F074", "f100", "F100");
    EXPECT_EQ(names.type, "pa_20x30f100");
    EXPECT_EQ(names.partNumber, "PN1F100");
    // Names without an f or F have nothing to replace, so the suffix is added at the end.
    const SwappedNames plain = swap_name_suffix("pa_1x2", "PN2", "f074", "F074");
    EXPECT_EQ(plain.type, "pa_1x2f074");
    EXPECT_EQ(plain.partNumber, "PN2F074");
}

TEST_F(EditorClosingTest, ConversionMakesTheRectTypeAndRewritesOnlyItsPlacementLines)
{
    // Holds several kinds of line besides the matching device, so that a rewrite which drops or
    // reformats any of them shows up.
    const std::string plx = "# placement of board1\n"
                            "P 1 2 3\n"
                            "l 10 20\n"
                            "B 5\n"
                            "d 100 200 U1 pa_20x30f074 90 PN1F074 FD1 SH1 x\n"
                            "d 300 400 R1 r0805 0 PNR FD2 SH2 x\n"
                            "f 1 2\n";
    Write("cad/board1.plx", plx);
    Write("cad/board1.scn", "derived\n");
    EXPECT_EQ(convert_paste_deposit(), 1);
    EXPECT_GE(find_type_index_exact("pa_20x30f100"), 0);
    // This value was 0 before; it is what makes the second call below return 0.
    EXPECT_EQ(Type("pa_20x30f074").params[15], 1);
    // The .scn file was derived from the old placement, so it is removed when the placement
    // changes.
    EXPECT_FALSE(Exists("cad/board1.scn"));
    const std::vector<std::string> was = TextLines(plx);
    const std::vector<std::string> now = TextLines(Read("cad/board1.plx"));
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(now.size(), was.size());
    for (std::size_t i = 0; i < was.size(); ++i)
        if (i == 4)
            EXPECT_EQ(now[i], "d 100 200 U1 pa_20x30f100 90 PN1F100 FD1 SH1 x");
        else
            EXPECT_EQ(now[i], was[i]) << i;
    EXPECT_NE(console.find("Updating CAD template with Home Base Deposits"), std::string::npos);
    // Converted once: a second close has nothing to do.
    EXPECT_EQ(convert_paste_deposit(), 0);
}

TEST_F(EditorClosingTest, MissingPlacementFileIsReported)
{
    EXPECT_EQ(update_plx_paste_types("f100", "F100"), -1);
    EXPECT_NE(console.find("No plx file for this board!!!"), std::string::npos);
}

// The first line alone could be converted, yet the file stays exactly as it was: one line that is
// too long stops the whole update before anything is replaced.
TEST_F(EditorClosingTest, OverlongPlacementLinesLeaveTheFileAlone)
{
    const std::string plx =
        "d 1 2 U1 pa_20x30f074 0 PN1F074 a b c\n" + std::string(5000, 'x') + "\n";
    Write("cad/board1.plx", plx);
    EXPECT_EQ(update_plx_paste_types("f100", "F100"), -1);
    EXPECT_EQ(Read("cad/board1.plx"), plx);
}

// A database in cad gets a log beside it, with .dat turned into .log, while the main one in data
// uses the general log. Both changes are announced in the general log.
TEST_F(EditorClosingTest, LogFollowsTheDatabaseAndAnnouncesItOnce)
{
    std::filesystem::remove(root_ / "log/edit_database.log");
    set_database_log("cad/x.dat");
    EXPECT_EQ(database_log_file(), "cad/x.log");
    set_database_log("cad/x.dat");
    set_database_log("data/dizovid.dat");
    EXPECT_EQ(database_log_file(), "log/edit_database.log");
    const std::string log = Read("log/edit_database.log");
    EXPECT_NE(log.find("Database = cad/x.dat, Logging Now in file cad/x.log at "),
              std::string::npos);
    EXPECT_NE(log.find("Database = data/dizovid.dat, Logging Now in file log/edit_database.log"),
              std::string::npos);
    // The first and last finds are the same place, so setting the same database twice made one
    // announcement.
    EXPECT_EQ(log.find("cad/x.dat"), log.rfind("cad/x.dat"));
}

TEST_F(EditorClosingTest, LogModes)
{
    set_database_log("data/dizovid.dat");
    // Removed after the database is set, because setting it may write an announcement. The checks
    // below need the file to be absent at first and later to begin with "Opening".
    std::filesystem::remove(root_ / "log/edit_database.log");
    older_config().databaseEditorLog = 0;
    EXPECT_EQ(database_log("Opening", "s", cur_dev_addr), 0);
    EXPECT_EQ(database_log("typed", "w", -1), 0);
    EXPECT_FALSE(Exists("log/edit_database.log"));
    // With logging off the w text still reaches the console; only the file is left out.
    EXPECT_NE(console.find("\n  typed"), std::string::npos);
    older_config().databaseEditorLog = 1;
    EXPECT_EQ(database_log("Opening", "s", cur_dev_addr), 1);
    EXPECT_EQ(database_log("other", "x", -1), 0);
    const std::string log = Read("log/edit_database.log");
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // log begins.
    EXPECT_EQ(log.rfind("Opening", 0), 0u);
    EXPECT_NE(log.find("DEVICE    pa_20x30f074"), std::string::npos);
}

} // namespace
