// Colour classification: the colour model against its oracle, the tables'
// slots and maintenance, hist_col's sampling and scoring, automatic
// training refusing a full table, and the .pacl file saved and read back.

#include "ColourPlanesFixture.h"

#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/colour/ColourModel.h"
#include "engine/inspection/legacy/colour/PaclText.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace
{

// Compares single-pixel colour conversions with fixed answers and with a Python script, then
// drives the learned colour tables from painted boxes. collut turns a type name into a slot
// number, hist_col teaches that slot presence in mode 1 and absence in mode 2, and mode 3 scores a
// box against what was taught. The slots live in the global colour_luts(), which is emptied around
// each test, so a test has to make and teach its own. colour_presence_check takes a type name
// instead of a slot number, and saving and loading carry the slots through a text file.
struct Hsl
{
    int h, s, l;
};

// Runs the array routine on arrays of length one, using the addresses of the parameters as its
// inputs.
Hsl Convert(int r, int g, int b)
{
    Hsl out{};
    rgb_to_hsl_arrays(&r, &g, &b, &out.h, &out.s, &out.l, 1);
    return out;
}

} // namespace

class ColourClassification : public ColourPlanesFixture
{
protected:
    void SetUp() override
    {
        ColourPlanesFixture::SetUp();
        // Slot numbers start from 0 again only in an empty state, which the full-table and reload
        // tests count on.
        colour_luts() = ColourLutState{};
    }
    void TearDown() override
    {
        colour_luts() = ColourLutState{};
        ColourPlanesFixture::TearDown();
    }
};

TEST_F(ColourClassification, ColourModelCases)
{
    struct Case
    {
        int r, g, b, h, s, l;
    };
    // A full turn of hue is 256 steps, so blue at two thirds gives 170 and 200, 200, 100 at one
    // sixth gives 42. For 255, 0, 128 the hue comes to about -21, and adding 256 gives 235.
    for (const Case& c : {Case{255, 0, 0, 0, 0, 127},     // saturation 256 kept to 8 bits
                          Case{0, 0, 255, 170, 0, 127},   // blue
                          Case{255, 0, 128, 235, 0, 127}, // a negative hue wraps
                          Case{90, 90, 90, 0, 0, 90},     // grey
                          Case{200, 200, 100, 42, 120, 150}})
    {
        const Hsl got = Convert(c.r, c.g, c.b);
        EXPECT_EQ(got.h, c.h) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(got.s, c.s) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(got.l, c.l) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(ColourClassification, ColourModelAgreesWithTheOracleOnRandomPixels)
{
    // The fixed seed gives the same pixels on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(51);
    std::uniform_int_distribution<int> level(0, 255);
    std::ostringstream input;
    std::vector<std::array<int, 3>> pixels;
    for (int i = 0; i < 4000; ++i)
    {
        std::array<int, 3> p{level(random), level(random), level(random)};
        if (i % 10 == 0)
            p[1] = p[0]; // ties between maxima
        pixels.push_back(p);
        input << p[0] << " " << p[1] << " " << p[2] << "\n";
    }
    const std::string inputPath = "hsl_input.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the script reads it.
    std::ofstream(inputPath) << input.str();
    // HSL_ORACLE has to be a string literal, as it is joined to its neighbours at compile time.
    // The single quotes keep a path with spaces whole in the shell.
    FILE* pipe = popen(("python3 '" HSL_ORACLE "' < " + inputPath).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    int compared = 0;
    for (const auto& p : pixels)
    {
        Hsl want{};
        // Answers are matched to pixels by order alone, so a missing or malformed line ends the
        // test at once. Going on would compare later pixels with the wrong answers.
        ASSERT_EQ(std::fscanf(pipe, "%d %d %d", &want.h, &want.s, &want.l), 3);
        const Hsl got = Convert(p[0], p[1], p[2]);
        ASSERT_EQ(got.h, want.h) << p[0] << " " << p[1] << " " << p[2];
        ASSERT_EQ(got.s, want.s) << p[0] << " " << p[1] << " " << p[2];
        ASSERT_EQ(got.l, want.l) << p[0] << " " << p[1] << " " << p[2];
        ++compared;
    }
    // A zero status shows that the script also ended normally, not just that it printed enough
    // lines.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(compared, 4000);
}

TEST_F(ColourClassification, SlotsAreNamedByTypeOrGroup)
{
    const int chip = collut("r0805");
    EXPECT_EQ(colour_luts().slots[static_cast<std::size_t>(chip)].name, "r0805");
    EXPECT_EQ(colour_luts().slots[static_cast<std::size_t>(chip)].satLevels, 32);
    // The r type got a slot under its full name with 32 saturation levels, while x12 gets one
    // named by its letter alone, with 16.
    const int other = collut("x12");
    EXPECT_EQ(colour_luts().slots[static_cast<std::size_t>(other)].name, "x");
    EXPECT_EQ(colour_luts().slots[static_cast<std::size_t>(other)].satLevels, 16);
    EXPECT_EQ(collut("x99"), other); // the group's slot serves the whole group
    // While the hold is on, a lookup answers with lastSlot. It is released so that lookups go by
    // name again.
    set_colour_lut_hold(true);
    EXPECT_EQ(collut("r0805"), colour_luts().lastSlot);
    set_colour_lut_hold(false);
}

TEST_F(ColourClassification, MaintenanceCodes)
{
    ASSERT_GE(collut("r0805"), 0);
    // The codes differ by call: -1 is an empty source for copy, a new name already in use for
    // rename, and an empty name for delete. For copy and delete, -2 means that the named slot does
    // not exist.
    EXPECT_EQ(copy_colour_lut("", "r1"), -1);
    EXPECT_EQ(copy_colour_lut("qq", "r1"), -2);
    EXPECT_EQ(copy_colour_lut("r0805", "r0805"), -3);
    const int copy = copy_colour_lut("r0999", "r1206"); // falls back to... no "r" slot
    EXPECT_EQ(copy, -2);
    EXPECT_EQ(copy_colour_lut("r0805", "r1206"), 1);
    EXPECT_EQ(rename_colour_lut("r1206", "r0805"), -1); // the new name exists
    EXPECT_EQ(rename_colour_lut("r1206", "r2010"), 1);
    EXPECT_EQ(delete_colour_lut("r2010"), 1);
    EXPECT_EQ(delete_colour_lut("r2010"), -2);
    EXPECT_EQ(delete_colour_lut(""), -1);
    // With colour switched off the calls return 0 and not a result code, even though r0805 still
    // has its slot.
    do_colour = 0;
    EXPECT_EQ(delete_colour_lut("r0805"), 0);
    EXPECT_EQ(copy_colour_lut("r0805", "r3"), 0);
}

TEST_F(ColourClassification, ModeThreeSamplesEveryFourthRowOfATallBox)
{
    Paint(10, 0, 110, 96, 200, 40, 40);
    const int slot = collut("r0805");
    EXPECT_EQ(hist_col(10, 0, 110, 100, 1, slot), 100); // training scores nothing
    // A 100 x 100 box samples 25 rows: all presence pixels score 125.
    EXPECT_EQ(hist_col(10, 0, 110, 100, 3, slot), 125);
    // Read before the calls with bad slot numbers, so that it belongs to the box just scored.
    EXPECT_EQ(colour_luts().last.presencePercent, 100);
    // Numbers off either end of the slots give the neutral score and must not be used as an index.
    EXPECT_EQ(hist_col(10, 0, 110, 100, 3, 999), kNeutralColourScore);
    EXPECT_EQ(hist_col(10, 0, 110, 100, 3, -1), kNeutralColourScore);
}

TEST_F(ColourClassification, AbsenceOutweighsAndEqualCountsCountNeither)
{
    Paint(0, 0, kW, kH, 30, 160, 30);
    const int slot = collut("c1");
    // One flat colour is taught as absent twice and as present once, so absence leads two to one
    // for every pixel. The second presence lesson below evens the counts; then no pixel speaks for
    // either side and the score is 100.
    hist_col(10, 10, 30, 30, 2, slot);
    hist_col(10, 10, 30, 30, 2, slot);
    hist_col(10, 10, 30, 30, 1, slot);
    EXPECT_EQ(hist_col(10, 10, 30, 30, 3, slot), 0); // all 400 absence pixels
    hist_col(10, 10, 30, 30, 1, slot);
    EXPECT_EQ(hist_col(10, 10, 30, 30, 3, slot), 100);
}

TEST_F(ColourClassification, AFullTableRefusesAndScoresNeutral)
{
    // Slots are handed out in order from 0, so the last one created here fills the table.
    for (int i = 0; i < kMaxColourLuts; ++i)
        ASSERT_EQ(create_colour_lut("c" + std::to_string(i), 16), i);
    Paint(0, 0, kW, kH, 30, 160, 30);
    // Slot 0 is taught first so that the copy taken next holds real counts to compare with.
    hist_col(10, 10, 30, 30, 1, 0);
    const std::vector<int> slot0 = colour_luts().slots[0].presence;
    EXPECT_EQ(create_colour_lut("new", 16), -1);
    colour_luts().trainingMode = 1;
    // Type x1 has no slot and none can be made. In training mode 1 this check teaches, so a
    // refusal of -1 mistaken for slot 0 would change the counts copied above.
    EXPECT_EQ(colour_presence_check(10, 10, 30, 30, "C1", "x1"), kNeutralColourScore);
    EXPECT_EQ(colour_luts().slots[0].presence, slot0); // slot 0 untouched
}

TEST_F(ColourClassification, AMarginalScoreIsNotedForAnOperatorAboveLevelTwo)
{
    // Part of the box in a colour taught as absent: a score between 30 and
    // 100, with the type's marginal-case flag (bit 2) and training mode 3.
    Paint(10, 10, 20, 30, 30, 160, 30);
    Paint(20, 10, 30, 30, 200, 40, 40);
    const int slot = collut("x1");
    // Only the colour of the left ten columns is taught, so half of the box speaks for absence and
    // the other half is unknown to the slot.
    hist_col(10, 10, 20, 30, 2, slot);
    older_config().colourPresence = 4;
    colour_luts().trainingMode = 3;
    const struct
    {
        int level;
        bool noted;
    } cases[] = {{3, true}, {2, false}};
    for (const auto& c : cases)
    {
        // Without this, the line noted at level 3 would still be found in the pass for level 2.
        std::filesystem::remove(root_ / "log" / "auto_train.txt");
        set_privilege(c.level);
        const int score = colour_presence_check(10, 10, 30, 30, "C1", "x1");
        ASSERT_GT(score, 30);
        ASSERT_LT(score, 100);
        char noted[64];
        // The names stand right-aligned in fixed columns, so the spaces are part of what is
        // matched.
        std::snprintf(noted, sizeof noted, "for         C1           x1 Score= %3d", score);
        EXPECT_EQ(Read("log/auto_train.txt").find(noted) != std::string::npos, c.noted)
            << "level " << c.level;
    }
    // Both settings live outside colour_luts(), so resetting that state in TearDown would not undo
    // them.
    set_privilege(4);
    older_config().colourPresence = 0;
}

TEST_F(ColourClassification, SavedTablesReloadWithTrailingZeros)
{
    Paint(0, 0, kW, kH, 200, 40, 40);
    const int slot = collut("r0805");
    hist_col(10, 10, 30, 30, 1, slot);
    // Absence gets another colour and a smaller box, 100 pixels against 400, so tables swapped on
    // the way through the file would not compare equal.
    Paint(0, 0, kW, kH, 40, 40, 200);
    hist_col(10, 10, 20, 20, 2, slot);
    // x1 makes the group slot x, which is why the deletion names x. It leaves a deleted slot
    // behind for the save to pass over.
    collut("x1");
    ASSERT_EQ(delete_colour_lut("x"), 1);
    const std::vector<ColourLut> before = colour_luts().slots;
    ASSERT_EQ(save_colour_presence_tables(0), 2);
    const auto text = legacy_files::ReadLines("cad/board1.pacl", 400);
    ASSERT_TRUE(text.has_value());
    bool shortRow = false;
    // Looks for a row of label 0 followed by a single 0: a row with nothing but zeros keeps its
    // first cell and so still holds its place in the file.
    for (const std::string& line : *text)
        shortRow = shortRow || line == "Pr  0 0";
    EXPECT_TRUE(shortRow); // trailing zero cells left out
    EXPECT_EQ(text->back(), "Mode 3");
    EXPECT_EQ(colour_luts().changes, 0);

    colour_luts() = ColourLutState{};
    EXPECT_EQ(load_colour_presence_tables(), 1); // the deleted slot was not written
    const ColourLut& read = colour_luts().slots[0];
    EXPECT_EQ(read.name, "r0805");
    EXPECT_EQ(read.satLevels, 32);
    EXPECT_EQ(read.presence, before[0].presence);
    EXPECT_EQ(read.absence, before[0].absence);
    EXPECT_EQ(colour_luts().trainingMode, 3);
    // 0 here means that nothing was read again, not that the board has no tables.
    EXPECT_EQ(load_colour_presence_tables(), 0); // the board's tables are loaded
}

TEST_F(ColourClassification, ReadingBoundsRowsNamesAndLevels)
{
    std::string text = "Lut big\nSize 16 99999 16\n";
    std::string rows;
    // All 300 rows carry the label 0 yet fill successive rows, so a row's place comes from the
    // order of the lines. 16 x 16 x 16 cells make 256 rows of 16, which puts the last 44 beyond
    // the table.
    for (int i = 0; i < 300; ++i)
        rows += "Pr  0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n";
    PaclReadResult r = read_pacl_text("Pr  0 5\nLut r1\nSize 16 16 16\n" + rows +
                                      "Ab  0 99999999999 7\nM 9\nLut \nPr  0 4\n" + text);
    // The Pr row ahead of the first Lut and the one under the Lut without a name have no slot to
    // fill, so only r1 and big remain.
    ASSERT_EQ(r.slots.size(), 2u);
    const ColourLut& first = r.slots[0];
    EXPECT_EQ(first.presence[15], 16); // the numbers start at the seventh character
    EXPECT_EQ(first.presence[256], 1); // row 16, first cell
    EXPECT_EQ(first.absence[0], 0);    // a number beyond an int ends the row
    // The 99999 levels asked for are held to 256.
    EXPECT_EQ(r.slots[1].satLevels, 256);
    EXPECT_EQ(r.trainingMode, -1);
    bool beyond = false;
    for (const std::string& note : r.notes)
        beyond = beyond || note.find("row beyond the cells of r1") != std::string::npos;
    EXPECT_TRUE(beyond);
    EXPECT_EQ(read_pacl_text(std::string(5000, 'L')).slots.size(), 0u);
}

TEST_F(ColourClassification, ResultRecordFollowsTheUseFlag)
{
    colour_luts().last.score = 125;
    colour_luts().last.presencePercent = 90;
    colour_luts().last.absencePercent = 5;
    // -1 shows up any entry that the call does not fill.
    int record[4] = {-1, -1, -1, -1};
    get_colour_result_record(record);
    EXPECT_EQ(record[0], 0);
    // This entry is filled even while the use flag is clear and the score is reported as 0.
    EXPECT_EQ(record[2], 120);
    colour_luts().useColour = 1;
    get_colour_result_record(record);
    EXPECT_EQ(record[0], 125);
    // Presence less absence: 90 - 5 = 85.
    EXPECT_EQ(record[1], 85);
    EXPECT_EQ(record[3], 1);
}
