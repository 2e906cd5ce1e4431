// Reading and canonical rewriting of the component type library file.

#include "LegacyFixture.h"

#include <fstream>
#include <sstream>

namespace
{

// Loads short library texts and checks both the type table they fill and the file that loading
// writes back to data/dizovid.dat in canonical form. A test usually calls LoadLibrary, then
// compares params by index or searches the rewritten text. Some limits are derived or corrected
// while loading, so table and file may differ from the input. To read the same path a second time,
// a test must first call forget_current_database, or the load is skipped. A library that could not
// be read whole must keep its file unchanged.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

class LibraryFile : public LegacyFixture
{
};

TEST_F(LibraryFile, SyntheticLibraryRewritesToTheGoldenCanonicalForm)
{
    const std::string synthetic = FileText(TYPES_SYNTHETIC_LIBRARY);
    // FileText gives an empty string for a file it cannot open, so without these two checks a
    // wrong path could pass as a match of empty texts.
    ASSERT_FALSE(synthetic.empty());
    LoadLibrary(synthetic);
    const std::string golden = FileText(std::string(TYPES_GOLDEN_DIR) + "/dizovid_canonical.dat");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Read("data/dizovid.dat"), golden);
    EXPECT_EQ(n_dev_types, 121); // 120 types and the added default type

    // The canonical form is a fixed point: reading it again changes nothing.
    forget_current_database();
    // A skipped load also answers 1, so the result alone would not reveal a missing
    // forget_current_database.
    ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    EXPECT_EQ(Read("data/dizovid.dat"), golden);
    EXPECT_EQ(Read("log/current_database.txt"), "d data/dizovid.dat\n");
}

TEST_F(LibraryFile, DefaultTypeIsAddedOnlyWhenTheFileHasNone)
{
    LoadLibrary(TypeText("r0805"));
    ASSERT_EQ(n_dev_types, 2);
    // The default type is appended after the types read, so r0805 keeps index 0 and n0000 gets 1.
    const DeviceTypeRecord& n = dev_types[1];
    EXPECT_STREQ(n.name, "n0000");
    EXPECT_EQ(n.params[0], 4000);
    EXPECT_EQ(n.params[1], 4000);
    EXPECT_EQ(n.params[27], 100);
    EXPECT_EQ(n.params[28], 150);
    EXPECT_EQ(n.params[29], 150);
    EXPECT_EQ(n.params[32], 120);

    LoadLibrary(TypeText("n0000x") + TypeText("r0805"));
    EXPECT_EQ(n_dev_types, 2) << "a second word beginning n0000 counts as the default type";
}

// The fifth THRESH value, 30, is a tolerance around 100 and becomes a low limit of 100 - 30 = 70
// and a high limit of 100 + 30 = 130. The tolerance behind params[99] and params[102] is absent
// and counts as 0, which leaves both at 100.
TEST_F(LibraryFile, ThreshLineDerivesPasteLimitsAndStoresThem)
{
    LoadLibrary("DEVICE r1\nSEARCH 1 1\nBODY 1\nTHRESH 100 2 3 4 30\n\n");
    const int* p = Type("r1").params;
    EXPECT_EQ(p[97], 70);
    EXPECT_EQ(p[100], 130);
    EXPECT_EQ(p[99], 100);
    EXPECT_EQ(p[102], 100);
    EXPECT_EQ(p[28], -200);
    EXPECT_EQ(p[29], -200);
    // The saved line carries the derived limits, 70 and 130, in place of the tolerance 30 that was
    // read.
    EXPECT_NE(
        Read("data/dizovid.dat")
            .find("THRESH    100       2       3       4      70       0     100     130       "
                  "0     100    -200    -200\n"),
        std::string::npos);
}

TEST_F(LibraryFile, ThreshOffsetLimitOf200IsNegatedExceptForETypes)
{
    // Must be set before loading, because the derivation happens while the lines are read. The
    // fifth value then stays 5 instead of becoming 100 - 5 = 95.
    lighting_.pasteMachine = false;
    LoadLibrary(TypeText("r1", "THRESH 1 2 3 4 5 6 7 8 9 10 200 200") +
                TypeText("e1", "THRESH 1 2 3 4 5 6 7 8 9 10 200 200"));
    EXPECT_EQ(Type("r1").params[28], -200);
    EXPECT_EQ(Type("r1").params[29], -200);
    EXPECT_EQ(Type("e1").params[28], 200);
    EXPECT_EQ(Type("r1").params[97], 5) << "no derivation off a paste machine";
}

// The name gives 125 by 300, both above the SEARCH values of 10, so both are raised, and the
// raised values are what gets saved.
TEST_F(LibraryFile, SearchIsRaisedToTheSizeInTheName)
{
    LoadLibrary("DEVICE pa_125x300f100\nSEARCH 10 10\nBODY 1\nTHRESH 1\n\n");
    EXPECT_EQ(Type("pa_125x300f100").params[0], 125);
    EXPECT_EQ(Type("pa_125x300f100").params[1], 300);
    EXPECT_NE(Read("data/dizovid.dat").find("SEARCH    125     300\n"), std::string::npos);
}

TEST_F(LibraryFile, PasteLineDerivesToleranceLimitsForPTypes)
{
    LoadLibrary("DEVICE p1\nSEARCH 1 1\nBODY 1\nTHRESH 1 2 3 4 5 20 7 8 0 10 11 12\nPASTE 1 2 3 0 "
                "5 6 150 8\n\n");
    const int* p = Type("p1").params;
    // 500 stands in neither input line, so loading fills it in.
    EXPECT_EQ(p[92], 500);
    // The sixth THRESH value, 20, is a percentage around the PASTE value 150: 120 percent gives
    // 180 here and 80 percent gives 120 in params[98].
    EXPECT_EQ(p[101], 150 * 120 / 100);
    EXPECT_EQ(p[98], 80 * 150 / 100);
}

// A 0 as third value drops that record from the file. Orient2 follows the dropped one and must
// still be written under its own number, which fails if saving stops at the first gap.
TEST_F(LibraryFile, OrientationWithoutValue3IsSkippedAloneOnSave)
{
    LoadLibrary(TypeText("s1", "Orient0 1 2 3 4 5 6 7 8 9 10 11 12 13\n"
                               "Orient1 1 2 0 4 5 6 7 8 9 10 11 12 13\n"
                               "Orient2 21 22 23 24 25 26 27 28 29 30 31 32 33\n"));
    const std::string text = Read("data/dizovid.dat");
    EXPECT_NE(text.find("Orient0 "), std::string::npos);
    EXPECT_EQ(text.find("Orient1 "), std::string::npos);
    EXPECT_NE(
        text.find(
            "Orient2    21      22      23      24     25     26     27  28 29  30  31 32 33\n"),
        std::string::npos)
        << text;
    const int* p = Type("s1").params;
    EXPECT_EQ(p[dev_param::OrientValue(2, 8)], 28);
    EXPECT_EQ(p[dev_param::OrientValue(2, 13)], 33);
}

TEST_F(LibraryFile, EveryOrientationRecordReadsBackWithEachOfItsValuesInPlace)
{
    // Value k of record i is 100 (i + 1) + k: a value written from another
    // record's or another value's parameter reads back as a different one.
    std::string records;
    for (int i = 0; i < 4; ++i)
    {
        records += "Orient" + std::to_string(i);
        for (int k = 1; k <= 13; ++k)
            records += " " + std::to_string(100 * (i + 1) + k);
        records += "\n";
    }
    LoadLibrary(TypeText("s1", records));
    // Pass 0 checks what was parsed from the test's text, and pass 1 what was parsed from the file
    // the library wrote. Record 2, value 8 must be 308 both times.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Looked up afresh on each pass, because the reload at the end of the loop fills the type
        // table again.
        const int* p = Type("s1").params;
        for (int i = 0; i < 4; ++i)
            for (int k = 1; k <= 13; ++k)
                EXPECT_EQ(p[dev_param::OrientValue(i, k)], 100 * (i + 1) + k)
                    << "pass " << pass << ", record " << i << ", value " << k;
        // The written file read again.
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    }
}

TEST_F(LibraryFile, PartNumbersAreWrittenFivePerUserLineBeforeTheirType)
{
    LoadLibrary("USER A1 A2 A3\nUSER A4 A5 A6\n" + TypeText("r1") + "USER B1\n" + TypeText("c1"));
    // Six numbers belong to r1 and one to c1. The two USER lines of three before r1 are regrouped
    // on saving as five and one.
    EXPECT_EQ(part_number_count, 7);
    const std::string text = Read("data/dizovid.dat");
    const std::size_t r1 = text.find("DEVICE    r1\n");
    const std::size_t first = text.find("\nUSER      ");
    ASSERT_NE(first, std::string::npos);
    const std::size_t second = text.find("\nUSER      ", first + 1);
    // A missing second line would give npos, the largest value, so this also stops the test before
    // substr uses it.
    ASSERT_LT(second, r1);
    const std::string line1 = text.substr(first + 1, text.find('\n', first + 1) - first - 1);
    const std::string line2 = text.substr(second + 1, text.find('\n', second + 1) - second - 1);
    // The line starts with ten characters of keyword and padding, and each number takes four more:
    // 30 for the full line and 14 for the remaining one.
    EXPECT_EQ(line1.size(), 10u + 5u * 4u) << line1;
    EXPECT_EQ(line2.size(), 10u + 4u) << line2;
    // Part numbers are found whatever their case: b1 reaches the entry read as B1.
    EXPECT_EQ(type_of_part_number("b1"), "c1");
    EXPECT_EQ(type_of_part_number("A6"), "r1");
}

TEST_F(LibraryFile, IntensityTextSurvivesRewritesUnchanged)
{
    LoadLibrary("! Image intensity calibrated on monday!\n" + TypeText("r1"));
    // The keyword part and the closing exclamation mark are taken off on reading and put back on
    // writing. If either stayed in the text, it would pile up with each rewrite.
    EXPECT_EQ(scales_.GetIntensityStatusText(), "calibrated on monday");
    forget_current_database();
    load_library_file("data/dizovid.dat");
    EXPECT_NE(Read("data/dizovid.dat").find("! Image intensity calibrated on monday!\n"),
              std::string::npos);
}

TEST_F(LibraryFile, ValuesThatCancelOutAreStillWritten)
{
    // Each line sums to zero though it holds values, so a writer that judged emptiness by the sum
    // would lose it.
    LoadLibrary(TypeText("r1", "Colour 0 0 5 -5 0 0 0 0\nEXTRA_p 1 -1 0 0 0 0 0 0\n"));
    const std::string text = Read("data/dizovid.dat");
    EXPECT_NE(text.find("Colour      0       0       5      -5      0      0      0   0\n"),
              std::string::npos);
    EXPECT_NE(text.find("EXTRA_p     1      -1 "), std::string::npos);
}

TEST_F(LibraryFile, CommentLineGoesToTheNextTypeAndIsBounded)
{
    LoadLibrary("# first\tcomment\n" + TypeText("r1"));
    // The comment ends at the tab.
    EXPECT_STREQ(Type("r1").comment, "first");
    const std::string longComment = "#" + std::string(900, 'x');
    // The comment is held until the next DEVICE line, so the index returned here is handed on to
    // that call. Of the 900 characters, 499 are kept.
    const int index = parse_library_line(longComment.c_str(), 0);
    EXPECT_EQ(parse_library_line("DEVICE r2", index), 1);
    EXPECT_EQ(std::string(dev_types[1].comment), std::string(499, 'x'));
}

TEST_F(LibraryFile, EmptyLibraryIsNotSaved)
{
    allocate_library_tables();
    clear_library_tables();
    EXPECT_EQ(save_component_library(), -1);
    EXPECT_NE(console.find("ERROR: No Parts in Database"), std::string::npos);
}

TEST_F(LibraryFile, UnwritableLibraryReportsError2)
{
    LoadLibrary(TypeText("r1"));
    library_file_name = "missing_folder/lib.dat";
    EXPECT_EQ(save_component_library(), -1);
    EXPECT_NE(console.find("Error Cannot WRITE File (missing_folder/lib.dat)"), std::string::npos);
}

TEST_F(LibraryFile, ALibraryNotReadWholeIsReportedAndNeverWrittenBack)
{
    std::string tooMany;
    // 3500 types against room for 3398 leave the 102 named in the report.
    for (int i = 0; i < 3500; ++i)
        tooMany += TypeText("t" + std::to_string(i));
    // The USER line has 5 + 3 * 120 + 2 = 367 characters and is therefore cut at 299.
    const std::string longUser = "USER " + std::string(120, 'A') + " " + std::string(120, 'B') +
                                 " " + std::string(120, 'C') + "\n" + TypeText("r1");
    struct Case
    {
        std::string text;
        const char* report;
    };
    const Case cases[] = {
        {tooMany, "102 types not read (room for 3398), 0 lines cut"},
        {longUser, "0 types not read (room for 3398), 1 lines cut at 299 characters"},
    };
    for (const Case& c : cases)
    {
        // Cleared so that a report from the previous case cannot satisfy this one.
        console.clear();
        // Written directly, so that the exact text is known and can be compared after the load.
        Write("data/dizovid.dat", c.text);
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
        EXPECT_NE(console.find(c.report), std::string::npos) << console;
        EXPECT_EQ(Read("data/dizovid.dat"), c.text);
        EXPECT_FALSE(library_read_whole);
        // Nor by a later save.
        library_changed = 1;
        EXPECT_EQ(save_library_if_changed(), 0);
        EXPECT_EQ(save_component_library(), -1);
        EXPECT_EQ(Read("data/dizovid.dat"), c.text);
    }
    // These are r1 and the added default type from the last case, so the order of the cases
    // matters here.
    EXPECT_EQ(n_dev_types, 2) << "the types that were read are used";

    // A library read whole is written back again.
    LoadLibrary(TypeText("r1"));
    EXPECT_TRUE(library_read_whole);
    EXPECT_NE(Read("data/dizovid.dat").find("DEVICE    r1"), std::string::npos);
}

TEST_F(LibraryFile, ValuesBeyondIntAndDerivedLimitsDoNotOverflow)
{
    LoadLibrary(TypeText("r1", "SEARCH 3000000000 7\n") +
                TypeText("p1", "THRESH 1 2 3 4 -2147483648 2147483647 2147483647\n"
                               "PASTE 1 2 3 4 5 -2147483648 2147483647 8\n"));
    EXPECT_EQ(Type("r1").params[0], 100) << "a number int cannot hold ends the line";
    EXPECT_EQ(Type("r1").params[1], 200);
    const DeviceTypeRecord& p = Type("p1");
    // Limits beyond the range of int are held at its ends. The fifth value gives 100 +
    // (-2147483648), which fits, but 100 - (-2147483648) = 2147483748 does not, so params[97]
    // becomes 2147483647.
    EXPECT_EQ(p.params[100], -2147483648LL + 100);
    EXPECT_EQ(p.params[97], 2147483647);
    EXPECT_EQ(p.params[102], 2147483647);
    EXPECT_EQ(p.params[99], -2147483547);
    EXPECT_EQ(p.params[101], 2147483647);
    EXPECT_EQ(p.params[98], -2147483648LL);
}

} // namespace
