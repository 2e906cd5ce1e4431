// The SOIC local offsets file: records converted to hundredths of a pixel,
// the lines and names it skips or cuts, its 64 records, the reload request
// and the override file that reaches only the lookup that reloaded.

#include "ComponentsFixture.h"

#include "engine/components/leadrow/offsets/LocalOffsetFile.h"
#include "engine/components/leadrow/offsets/LocalOffsets.h"
#include "engine/paste/calibration/Scales.h"

#include <array>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{

// Drives the lookup of lead-row offsets through files in the working folder, and calls the table
// reader and the line parser directly. SetUp swaps the shared paste scales for round ones, so that
// expected values can be worked out by hand, and TearDown puts the old ones back. A test writes a
// file, looks a type up and compares four numbers; a changed file shows once
// request_local_offsets_reload() has been called. The table and the array behind
// soic_local_offsets() are engine state that outlives a single lookup.
class LocalOffsets : public ComponentsTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and its counterpart last, so the scales are saved and
        // restored while the base environment stands.
        ComponentsTest::SetUp();
        savedX_ = older_paste_scales().XScale();
        savedY_ = older_paste_scales().YScale();
        older_paste_scales().SetXScale({20, 1}); // 20 microns a pixel across x
        older_paste_scales().SetYScale({25, 1}); // 25 along y
    }
    void TearDown() override
    {
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
        ComponentsTest::TearDown();
    }
    static void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the next lookup. Binary mode keeps the bytes as given, and opening truncates what
        // an earlier call wrote.
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::array<int, 4> Lookup(const char* type, int* found = nullptr)
    {
        // A -1 left in the result would show an output that the lookup never set; a type that is
        // not found gives four zeros instead.
        std::array<int, 4> v{-1, -1, -1, -1};
        const int result = get_local_offsets(type, &v[0], &v[1], &v[2], &v[3]);
        if (found != nullptr)
            *found = result;
        return v;
    }

    ScalePair savedX_, savedY_;
};

TEST_F(LocalOffsets, RecordsInHundredthsOfAPixel)
{
    // The literal is broken after \x01 because b, a and d are hex digits and would otherwise be
    // read as part of the escape.
    Write("data/x_y_offsets.txt", "! local offsets\n"
                                  "t s0812 100 -50 0 0\n"
                                  "x s2 s1616 1 2 3 4\n" // another letter
                                  "t \x01"
                                  "bad 1 2 3 4\n" // a control character
                                  "t s2020 40 50 -60 75\n"
                                  "t s2020 9 9 9 9\n"); // a later duplicate
    int found = 0;
    // 100 microns at 20 a pixel is 5 pixels, hence 500; -50 at 25 a pixel is -2 pixels, hence
    // -200.
    EXPECT_EQ(Lookup("s0812", &found), (std::array<int, 4>{500, -200, 0, 0}));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Lookup("s2020"), (std::array<int, 4>{200, 200, -300, 300}));
    EXPECT_EQ(Lookup("S2020", &found), (std::array<int, 4>{0, 0, 0, 0})); // case as written
    EXPECT_EQ(found, 0);
    EXPECT_EQ(Lookup("s1616"), (std::array<int, 4>{0, 0, 0, 0}));
    // Both s2020 records are stored, which makes 3 with s0812; the lookup takes the first of them.
    EXPECT_EQ(local_offset_table().count, 3);
}

TEST_F(LocalOffsets, TheFileIsBoundedAndCheckedLineByLine)
{
    std::ostringstream seventy;
    for (int i = 0; i < 70; ++i)
        seventy << "t type" << i << " " << i << " 0 0 0\n";
    std::istringstream in(seventy.str());
    LocalOffsetTable table;
    EXPECT_EQ(kyv::components::ReadLocalOffsetTable(in, table), 64);
    EXPECT_EQ(table.count, 64);
    // Indexes 0 to 63 hold type0 to type63; the six records after them are dropped.
    EXPECT_STREQ(table.records[63].name.data(), "type63");

    struct Case
    {
        std::string line;
        bool record;
        std::string name;
        bool cut;
    };
    const Case cases[] = {
        {"t abcdefghijklmnopqrstuvwxy 1 2 3 4", true, "abcdefghijklmnopqrs", true}, // 25 chars
        {"t abcdefghijklmnopqrs 1 2 3 4", true, "abcdefghijklmnopqrs", false},      // 19
        {"t name 1 2 3", false, "", false},             // a number short
        {"t name 1 2 3 99999999999", false, "", false}, // beyond int
        {"t name 1 2 3 four", false, "", false},
        {"t x", false, "", false},
        {"tx name -1 +2 3 4\r", true, "name", false},
        {"q x name 1 2 3 4", false, "", false},
    };
    for (const Case& c : cases)
    {
        bool cut = false;
        // The first letter of the first word decides: tx counts as t, q does not. A plus sign and
        // a trailing carriage return are accepted, and a name keeps 19 characters before its NUL.
        const auto record = kyv::components::ParseLocalOffsetRecord(c.line, cut);
        ASSERT_EQ(record.has_value(), c.record) << c.line;
        if (!record)
            continue;
        EXPECT_STREQ(record->name.data(), c.name.c_str()) << c.line;
        EXPECT_EQ(cut, c.cut) << c.line;
    }
    // A line beyond 79 characters: its rest is no line of its own.
    std::istringstream longLine(std::string("t a 1 2 3 4") + std::string(80, ' ') +
                                "t b 5 6 7 8\nt c 1 1 1 1\n");
    // The b record starts after 11 characters and 80 spaces, so it is dropped with the rest of its
    // line. The table still held 64 records from above; reading starts again at index 0, which
    // puts c at index 1.
    EXPECT_EQ(kyv::components::ReadLocalOffsetTable(longLine, table), 2);
    EXPECT_STREQ(table.records[1].name.data(), "c");
}

TEST_F(LocalOffsets, ReloadsOnlyWhenAskedAndKeepsTheTableWithoutAFile)
{
    Write("data/x_y_offsets.txt", "t a 20 25 0 0\n");
    EXPECT_EQ(Lookup("a"), (std::array<int, 4>{100, 100, 0, 0}));
    Write("data/x_y_offsets.txt", "t a 40 50 0 0\n");
    EXPECT_EQ(Lookup("a"), (std::array<int, 4>{100, 100, 0, 0})); // not asked to reload
    // The join completes the request before the lookup on this thread, so the result does not
    // depend on timing.
    std::thread([] { request_local_offsets_reload(); }).join();   // from a request's thread
    EXPECT_EQ(Lookup("a"), (std::array<int, 4>{200, 200, 0, 0}));
    std::filesystem::remove("data/x_y_offsets.txt");
    request_local_offsets_reload();
    EXPECT_EQ(Lookup("a"), (std::array<int, 4>{200, 200, 0, 0})); // the old table stays
}

TEST_F(LocalOffsets, TheOverrideReachesOnlyTheLookupThatReloaded)
{
    Write("data/x_y_offsets.txt", "t s0812 20 25 40 50\n");
    Write("x_y_offsets.txt", "7 -8 9 -10\n");
    // A reference to the engine's own array, whose elements are passed back as the four outputs.
    // The override's numbers come through unscaled: 7 stays 7, where a table record of 7 would
    // give 35 across x.
    std::array<int, 4>& soic = soic_local_offsets();
    EXPECT_EQ(get_local_offsets("s9999", &soic[0], &soic[1], &soic[2], &soic[3]), 0);
    EXPECT_EQ(soic, (std::array<int, 4>{7, -8, 9, -10}));
    EXPECT_EQ(local_offset_table().count, 0); // the table file was not read
    // Without a new request the same call finds no s9999 in the table and overwrites the
    // override's numbers with zeros.
    EXPECT_EQ(get_local_offsets("s9999", &soic[0], &soic[1], &soic[2], &soic[3]), 0);
    EXPECT_EQ(soic, (std::array<int, 4>{0, 0, 0, 0}));

    Write("x_y_offsets.txt", "7 -8\n"); // not four numbers: not used
    request_local_offsets_reload();
    EXPECT_EQ(get_local_offsets("s9999", &soic[0], &soic[1], &soic[2], &soic[3]), 0);
    EXPECT_EQ(soic, (std::array<int, 4>{0, 0, 0, 0}));
}

} // namespace
