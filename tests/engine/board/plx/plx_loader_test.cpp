/*
 * Tests PLX loading from single fields up to whole files. The PlxLineFields tests call the field
 * helpers directly with tables of texts and expected values. The PlxLoaderTest ones write a small
 * PLX file, load it into a BoardInfo through PLXBoardInfoSource, and then check locations, panels,
 * shapes, part numbers and fiducials, together with what reached the fake type library and the
 * fake services, such as log lines, errors and panel numbers. Library types are set up before the
 * load, since body sizes, paste values and bridging are taken from them while it runs.
 */
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PlxDriveTest.h"
#include "PlxFakes.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/board/plx/PlxLineFields.h"

namespace
{

class PlxLoaderTest : public PlxDriveTest
{
protected:
    void SetUp() override
    {
        PlxDriveTest::SetUp();
        // A plain chip type with a search box and a body.
        FakeType chip;
        // Sides of different length make a swap at 90 degrees visible, and the paste values 420
        // and 77 show up later as PasteParameter4 and PasteParameter7, index n - 1 holding
        // parameter n.
        chip.search1 = 2000;
        chip.search2 = 1000;
        chip.body1 = 1000;
        chip.body2 = 500;
        chip.paste[3] = 420;
        chip.paste[6] = 77;
        chip.camdata[1] = 2;
        library.types["r0603"] = chip;
    }

    // Each call overwrites the same file and builds a new source, while the board, library and
    // services live on, so errors recorded by earlier loads stay until a test clears them.
    bool Load(const std::string& text, bool force = false)
    {
        WriteInstalled("cad/board.plx", text);
        source = std::make_unique<PLXBoardInfoSource>("c:\\zqx\\cad\\board", 0, 0, 0, 0, false, 0,
                                                      0, library, services);
        board.Source = source.get();
        return board.Load(force);
    }

    FakeTypeLibrary library;
    FakeBoardServices services;
    std::unique_ptr<PLXBoardInfoSource> source;
    BoardInfo board;
};

// Each line is 33 characters with its CR, so 80 of them make 2640 characters without a line feed,
// past the limit of 2046.
std::string CrOnlyLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += "d 1 2 r1 r0603 0 PN1 mca-1 r1 S1\r";
    }
    return text;
}

TEST(PlxLineFields, ShapeOffsets)
{
    // At 90 degrees the pair 100, -50 turns into 50, 100; at 180 degrees 20, 30 becomes -20, -30
    // before rounding makes it -19, -29. The y between the numbers may be in either case.
    struct Case
    {
        const char* field;
        int angle;
        const char* shape;
        int x;
        int y;
    } cases[] = {
        {"SOT23$$100y-50", 90, "SOT23", 50, 100},
        // Rounding adds 0.5 and truncates toward zero, so -50 becomes -49.
        {"SOT23$$100y-50", 0, "SOT23", 100, -49},
        {"QFP$$20Y30", 180, "QFP", -19, -29},
        {"PLAIN", 90, "PLAIN", 0, 0},
        {"$$10y10", 0, "$$10y10", 0, 0}, // "$$" is looked for from the second character
    };
    for (const Case& c : cases)
    {
        const ShapeOffset result = SplitShapeOffset(c.field, c.angle);
        EXPECT_EQ(result.shape, c.shape) << c.field;
        EXPECT_EQ(result.offsetX, c.x) << c.field << " at " << c.angle;
        EXPECT_EQ(result.offsetY, c.y) << c.field << " at " << c.angle;
    }
}

// One scanner serves both readers: whole words for the board loader, and
// the older scanner's leading numbers for the placement table.
TEST(PlxLineFields, ScannerReadsWordsAndLeadingNumbers)
{
    // The first character, the line's type letter, is dropped, and runs of tabs, blanks and line
    // ends separate the words.
    EXPECT_EQ(SplitPlxWords("d\t 12  r1\r\n"), (std::vector<std::string_view>{"12", "r1"}));
    EXPECT_TRUE(SplitPlxWords("d").empty());
    EXPECT_TRUE(SplitPlxWords("").empty());

    struct Case
    {
        const char* line;
        const char* fields;            // i: number, t: text
        std::vector<std::string> read; // what was read, up to the first failure
    } cases[] = {
        {"P 12abc 7", "iti", {"12", "abc", "7"}}, // the rest of a word is the next field
        {"P +5 -6", "ii", {"5", "-6"}},
        {"P 99999999999 -99999999999", "ii", {"2147483647", "-2147483648"}},
        {"P x 5", "ii", {}},   // no number: the scan ends
        {"P - 5", "ii", {}},   // a sign alone is no number
        {"P 1", "iit", {"1"}}, // the end of the line fails every later field
        {"P12 3", "i", {"2"}}, // reading starts at the given column
    };
    for (const Case& c : cases)
    {
        PlxFieldScanner scanner(c.line, 2);
        std::vector<std::string> read;
        // Keeps asking after a failure, which shows that a failure is final: in "P x 5" the second
        // call must not get the 5.
        for (const char* kind = c.fields; *kind != '\0'; ++kind)
        {
            int number = 0;
            std::string text;
            if (*kind == 'i' ? scanner.Int(number) : scanner.Text(text))
            {
                read.push_back(*kind == 'i' ? std::to_string(number) : text);
            }
        }
        EXPECT_EQ(read, c.read) << c.line;
    }
}

TEST(PlxLineFields, CTypeSizesAndPanelNumbers)
{
    struct Case
    {
        const char* type;
        int width;
        int height;
    } cases[] = {{"cr_1000x500f1", 1000, 500}, {"cr_1000X500F1", 1000, 500}, {"cr_1000", 100, 100},
                 {"cr_abcx500f1", 100, 100},   {"ca_300x200", 300, 200},     {"c", 100, 100}};
    for (const Case& c : cases)
    {
        // Both start at 0, so an expected 100 shows that the function itself writes the default.
        // One unreadable side discards the other as well: cr_abcx500f1 gives 100 by 100, not 100
        // by 500.
        std::int32_t width = 0;
        std::int32_t height = 0;
        ParseCTypeSize(c.type, width, height);
        EXPECT_EQ(width, c.width) << c.type;
        EXPECT_EQ(height, c.height) << c.type;
    }
    EXPECT_EQ(LeadingPanelNumber("12:R1"), 12);
    EXPECT_EQ(LeadingPanelNumber("R1"), 0);
    // 255 is the ceiling, also for digits that would overflow an int.
    EXPECT_EQ(LeadingPanelNumber("999:R1"), 255);
    EXPECT_EQ(LeadingPanelNumber("99999999999999:R1"), 255);
}

TEST_F(PlxLoaderTest, SamePartNumberWithoutShapeGivesOnePartNumberAndPanelZero)
{
    // A shape of "-" means none, so the board gets no Shape at all and ParentShape stays null.
    // Without offset or local fiducial lines a single panel "0" still holds both devices.
    ASSERT_TRUE(Load("d 1000 2000 r1 r0603 0 PN1 mca-1 r1 -\n"
                     "d 5000 2000 r2 r0603 0 PN1 mca-1 r2 -\n"));
    EXPECT_EQ(board.Name, "board");
    ASSERT_EQ(board.Locations.size(), 2u);
    ASSERT_EQ(board.PartNumbers.size(), 1u);
    EXPECT_EQ(board.PartNumbers[0].Elements.size(), 2u);
    EXPECT_TRUE(board.Shapes.empty());
    ASSERT_EQ(board.Panels.size(), 1u);
    EXPECT_EQ(board.Panels[0].Name, "0");
    EXPECT_EQ(board.Panels[0].Elements.size(), 2u);
    EXPECT_EQ(board.Locations[1].ContainingPanel, &board.Panels[0]);
    EXPECT_EQ(board.Locations[0].ParentShape, nullptr);
    EXPECT_TRUE(services.Logged("Shapes : 0"));
    EXPECT_TRUE(services.Logged("Part Numbers : 1"));
    EXPECT_TRUE(services.Logged("Panels : 1"));
    EXPECT_EQ(board.CurrentPanelName, "0");
    EXPECT_FALSE(board.PanelNumbered);
    EXPECT_EQ(services.newBoardFlag, 1);
    EXPECT_EQ(services.knownBadPanelsMode, 0);
    EXPECT_EQ(library.saves, 1);
}

TEST_F(PlxLoaderTest, DeviceLineFillsTheLocationFromTheTypeLibrary)
{
    ASSERT_TRUE(Load("d 10000 20000 c7 r0603 90 PN1 f12 c7 SOT23$$100y-50\n"));
    const Location& location = board.Locations[0];
    EXPECT_EQ(location.name, "c7");
    EXPECT_EQ(location.ShapeName, "SOT23");
    // The type name joins the device type and the shape in lower case, without the offset that
    // followed the "$$".
    EXPECT_EQ(location.PartTypeName, "r0603_sot23");
    EXPECT_EQ(location.ShapeOffsetX, 50);
    EXPECT_EQ(location.ShapeOffsetY, 100);
    EXPECT_EQ(location.MachineFeederHead, "f12");
    // BODY 1000 x 500 swapped at 90 degrees.
    EXPECT_EQ(location.Width, 500);
    EXPECT_EQ(location.Height, 1000);
    EXPECT_EQ(location.PasteParameter7, 77);
    // The longer side (height) lies along the part's own X at 90 degrees.
    EXPECT_EQ(location.PasteParameter4, 420);
    EXPECT_TRUE(location.BridgingActive);
    ASSERT_NE(location.ParentShape, nullptr);
    EXPECT_EQ(location.ParentShape->Name, "SOT23");
}

TEST_F(PlxLoaderTest, PanelOffsetsReplicateEveryLocation)
{
    ASSERT_TRUE(Load(
        "f 100 100\nf 9000 100\no 10000 0\no 20000 0\nd 1000 2000 r1 r0603 0 PN1 mca-1 r1 S1\n"));
    // Two offsets make three panels, because the unshifted board counts as panel 0. The search and
    // extended areas move with each copy: by 10000 for panel 1 and 20000 for panel 2.
    ASSERT_EQ(board.Panels.size(), 3u);
    ASSERT_EQ(board.Locations.size(), 3u);
    const char* names[] = {"0:r1", "1:r1", "2:r1"};
    for (size_t i = 0; i < 3; ++i)
    {
        const Location& location = board.Locations[i];
        EXPECT_EQ(location.name, names[i]);
        EXPECT_EQ(location.ContainingPanel, &board.Panels[i]);
        EXPECT_EQ(location.XPosition, 1000 + 10000 * static_cast<int>(i));
        EXPECT_EQ(location.X1 - board.Locations[0].X1, 10000 * static_cast<int>(i));
        EXPECT_EQ(location.ExtX2 - board.Locations[0].ExtX2, 10000 * static_cast<int>(i));
        EXPECT_EQ(location.Y2, board.Locations[0].Y2);
        EXPECT_EQ(location.ParentShape, &board.Shapes[0]);
        EXPECT_EQ(location.ParentPartNumber, &board.PartNumbers[0]);
        EXPECT_EQ(board.Panels[i].FiducialRefs.size(), 2u);
        EXPECT_EQ(board.Panels[i].Elements.size(), 1u);
    }
    EXPECT_TRUE(board.PanelNumbered);
    EXPECT_EQ(services.firstPanel, 0);
    EXPECT_EQ(services.lastPanel, 2);
    EXPECT_TRUE(services.Logged("Panels : 3"));
}

TEST_F(PlxLoaderTest, EveryPanelCopyKeepsTheLinksOfItsOwnLine)
{
    // Three offsets give four copies of each of the two lines, 8 locations in all; the differing
    // shapes and part numbers would reveal a copy linked to the other line's parents.
    library.types["r0402"] = library.types["r0603"];
    ASSERT_TRUE(Load("o 10000 0\no 20000 0\no 30000 0\n"
                     "d 1000 2000 r1 r0603 0 PNA mca-1 r1 SA\n"
                     "d 3000 2000 r2 r0402 0 PNB mca-1 r2 SB\n"));
    ASSERT_EQ(board.Locations.size(), 8u);
    for (const Location& location : board.Locations)
    {
        const bool first = location.name.find("r1") != std::string::npos;
        ASSERT_NE(location.ParentShape, nullptr) << location.name;
        EXPECT_EQ(location.ParentShape->Name, first ? "SA" : "SB") << location.name;
        EXPECT_EQ(location.ParentPartNumber->Name, first ? "PNA" : "PNB") << location.name;
    }
    EXPECT_EQ(board.Shapes[0].Elements.size(), 4u);
}

TEST_F(PlxLoaderTest, LocalFiducialLinesMakeRealLocalFiducialPanels)
{
    // The file's panel 2 is the board's panel "1", and its third fiducial line repeats the second,
    // so two fiducials remain.
    ASSERT_TRUE(
        Load("l 100 200 2\nl 900 200 2\nl 900 200 2\nd 1000 2000 2:r5 r0603 0 PN1 mca-1 2:r5 S1\n"
             "d 1000 2000 r6 r0603 0 PN1 mca-1 r6 S1\n"));
    EXPECT_TRUE(board.RealLocalFiducials);
    EXPECT_TRUE(board.PanelNumbered);
    EXPECT_TRUE(services.Logged("Found an L-Line, this CAD specifies real Local Fiducials"));
    Panel* panel = FindNamedElement(board.Panels, "1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->OffsetX, -1);
    EXPECT_EQ(panel->HasLocalFiducials, 1);
    EXPECT_EQ(panel->Fiducials.size(), 2u);
    EXPECT_EQ(board.Locations[0].ContainingPanel, panel);
    // A name without a panel number on a board with local fiducials.
    EXPECT_TRUE(services.Logged("Invalid Panel Number 0"));
    EXPECT_EQ(board.Locations[1].ContainingPanel, nullptr);
}

// Panel n of the file is panel n - 1 of the board, for the local fiducials
// and the devices alike: two numbered panels stay two.
TEST_F(PlxLoaderTest, LocalFiducialPanelsKeepTheirOwnDevices)
{
    ASSERT_TRUE(Load("l 100 200 1\nL 900 200 1\nl 10100 200 2\nL 10900 200 2\n"
                     "d 1000 2000 1:r1 r0603 0 PN1 mca-1 1:r1 S1\n"
                     "d 11000 2000 2:r1 r0603 0 PN1 mca-1 2:r1 S1\n"));
    ASSERT_EQ(board.Panels.size(), 2u);
    for (int n : {0, 1})
    {
        Panel* panel = FindNamedElement(board.Panels, std::to_string(n));
        ASSERT_NE(panel, nullptr) << n;
        ASSERT_EQ(panel->Fiducials.size(), 2u) << n;
        EXPECT_EQ(panel->Fiducials[0].X, 100 + 10000 * n);
        ASSERT_EQ(panel->Elements.size(), 1u) << n;
        EXPECT_EQ(panel->Elements[0]->XPosition, 1000 + 10000 * n);
        EXPECT_EQ(board.Locations[static_cast<size_t>(n)].ContainingPanel, panel);
    }
    // The services get the file's own numbers, counted from 1, whereas a board built from offsets
    // reports them from 0.
    EXPECT_EQ(services.firstPanel, 1);
    EXPECT_EQ(services.lastPanel, 2);
}

TEST_F(PlxLoaderTest, ThreeFiducialsAreSwappedAndRepeatsDropped)
{
    // Dropping the repeated 2, 2 leaves 1, 2, 3; swapping the last two then gives 1, 3, 2.
    ASSERT_TRUE(Load("f 1 1\nf 2 2\nf 2 2\nf 3 3\nd 1000 2000 r1 r0603 0 PN1 mca-1 r1 S1\n"));
    ASSERT_EQ(board.Fiducials.size(), 3u);
    EXPECT_TRUE(board.ThreeFiducials);
    EXPECT_EQ(board.Fiducials[1].X, 3);
    EXPECT_EQ(board.Fiducials[2].X, 2);
    EXPECT_EQ(board.Panels[0].FiducialRefs.size(), 3u);
}

TEST_F(PlxLoaderTest, CTypesTakeTheirSizeFromTheNameAndTheDefaults)
{
    ASSERT_TRUE(Load("d 1000 2000 r1 r0603 0 PN1 mca-1 r1 S1\n"
                     "d 5000 2000 p1 cr_1000x500f1 0 PN2 mca-1 p1 S2\n"
                     "d 9000 2000 p2 cq 0 PN2 mca-1 p2 S2\n"));
    const Location& paste = board.Locations[1];
    EXPECT_EQ(paste.Width, 1000);
    EXPECT_EQ(paste.Height, 500);
    EXPECT_EQ(paste.PasteParameter7, 150);
    EXPECT_FALSE(paste.BridgingActive);
    EXPECT_EQ(paste.PasteParameter4, 500);
    EXPECT_EQ(board.Locations[2].Width, 100);
    EXPECT_EQ(board.Locations[2].Height, 100);
    EXPECT_TRUE(services.heightCalibrationActive);
    // The size comes from the name, so no recorded library call may mention this type.
    for (const std::string& call : library.calls)
    {
        EXPECT_EQ(call.find("cr_1000x500f1"), std::string::npos) << call;
    }
}

TEST_F(PlxLoaderTest, BadBodySizesAreReportedAndReplaced)
{
    // A type without any values has a body of 0 by 0; each side is reported separately and
    // replaced by 5000, and the load goes on.
    library.types["flat"] = FakeType{};
    ASSERT_TRUE(Load("d 1000 2000 u1 flat 0 PN1 mca-1 u1 S1\n"));
    EXPECT_EQ(board.Locations[0].Width, 5000);
    EXPECT_EQ(board.Locations[0].Height, 5000);
    EXPECT_TRUE(services.Logged("Bad Component Width=0, name=u1"));
    EXPECT_TRUE(services.Logged("Bad Component Height=0, name=u1"));
}

TEST_F(PlxLoaderTest, MalformedLinesAreReportedAndSkipped)
{
    ASSERT_TRUE(Load("d 1000 2000 r1 r0603\n"       // no angle
                     "d 1x00 2000 r2 r0603 0 PN1\n" // x is not a number
                     "f 100\n"                      // fiducial without y
                     "d 3000 2000 r3 r0603 0\n"     // trailing texts missing
                     "x anything\n"));
    ASSERT_EQ(board.Locations.size(), 1u);
    // The name is empty although r3 stands in the third field: it is taken from the trailing
    // fields, and a line that ends before them is still accepted.
    EXPECT_EQ(board.Locations[0].name, "");
    EXPECT_EQ(board.Locations[0].MachineFeederHead, "");
    EXPECT_EQ(board.Locations[0].XPosition, 3000);
    EXPECT_EQ(services.errors.size(), 3u);
    EXPECT_TRUE(services.ErrorStartsWith("Line 1 of c:\\zqx\\cad\\board.plx skipped"));
    EXPECT_TRUE(services.ErrorStartsWith("Line 3 of "));
}

TEST_F(PlxLoaderTest, RefusedFiles)
{
    // One such condition refuses the whole file, even where a good device line comes first. The
    // length limit applies to comment lines too: the one in the second case has 2102 characters.
    struct Case
    {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"offsets and local fiducials",
         "o 10000 0\nl 100 100 5\nd 1 2 r1 r0603 0 PN1 mca-1 r1 S1\n",
         "c:\\zqx\\cad\\board.plx has both panel offset"},
        {"a very long line", "d 1 2 r1 r0603 0 PN1 mca-1 r1 S1\n! " + std::string(2100, 'x') + "\n",
         "Line 2 of c:\\zqx\\cad\\board.plx is longer than 2046"},
        {"nothing to load", "! only a comment\nf 1 1\n", "c:\\zqx\\cad\\board.plx has no device"},
        // Lines ending in CR alone make one long line.
        {"carriage returns only", CrOnlyLines(80),
         "Line 1 of c:\\zqx\\cad\\board.plx is longer than 2046"},
    };
    for (const Case& c : cases)
    {
        // Cleared so that a message left from an earlier case cannot satisfy this one.
        services.errors.clear();
        EXPECT_FALSE(Load(c.text)) << c.what;
        EXPECT_TRUE(services.ErrorStartsWith(c.error)) << c.what;
    }
    std::filesystem::remove(Installed("cad/board.plx"));
    // No gone.plx was written, so opening it fails; the board is named after the path all the
    // same.
    source = std::make_unique<PLXBoardInfoSource>("c:\\zqx\\cad\\gone", 0, 0, 0, 0, false, 0, 0,
                                                  library, services);
    board.Source = source.get();
    EXPECT_FALSE(board.Load(false));
    EXPECT_TRUE(services.Logged("Could not open file - c:\\zqx\\cad\\gone.plx"));
    EXPECT_EQ(board.Name, "gone");
}

TEST_F(PlxLoaderTest, PasteTemplateTypesAreEnsured)
{
    // The trailing 120 of the loaded type's name ends up in its paste[6]. The load also adds two
    // entries that extend the longer name seeded here, one ending in x120 and one in x999,
    // although no device line uses them.
    library.types["pa_9999x9999f999"] = FakeType{};
    library.types["pa_1x1f1x120"] = FakeType{};
    library.types["pa_1x1f1x120"].body1 = 100;
    library.types["pa_1x1f1x120"].body2 = 100;
    ASSERT_TRUE(Load("d 1000 2000 q1 pa_1x1f1x120 0 PN1 mca-1 q1 S1\n"));
    EXPECT_EQ(library.types["pa_1x1f1x120"].paste[6], 120);
    // Find is used for the new names because indexing the map would create a missing entry and
    // hide its absence.
    ASSERT_NE(library.Find("pa_9999x9999f999x120"), nullptr);
    EXPECT_EQ(library.Find("pa_9999x9999f999x120")->paste[6], 120);
    EXPECT_NE(library.Find("pa_9999x9999f999x999"), nullptr);
}

} // namespace
