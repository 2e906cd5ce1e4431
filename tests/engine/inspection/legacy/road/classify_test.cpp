// The classification of AlgResults into error bits and the error names.

#include "RoadFixture.h"

#include "engine/inspection/legacy/algorithms/Classify.h"

// Checks how an array of algorithm results becomes a mask of error bits and how the mask becomes
// text. The limits come from the scan context, so tests set them there before classifying, while
// component name and type choose the rules that apply. The type also picks the name table, whose
// first entries a text file can replace.
class Classification : public RoadFixture
{
protected:
    int Classify(const AlgResults& r, const std::string& type = "c1",
                 const std::string& name = "1:r1")
    {
        return classify_component_results(r, name, 0, 0, type);
    }
    ClassifyLimits& Limits() { return scan_context().road.limits; }
};

TEST_F(Classification, LimitsTurnResultsIntoBits)
{
    struct Case
    {
        const char* what;
        int presenceLimit;
        int skewLimit;
        const char* type;
        AlgResults results;
        int mask;
    };
    // Fills the first five results; the others start at zero, so they raise no bits of their own.
    const auto R = [](int p, int t, int b, int h, int skew)
    {
        AlgResults r{};
        r[0] = p;
        r[1] = t;
        r[2] = b;
        r[3] = h;
        r[4] = skew;
        return r;
    };
    AlgResults counts = R(60, 0, 0, 0, 0);
    counts[9] = 1;
    counts[22] = 2;
    // A negative presence limit is a maximum: with -50, 60 fails and 40 passes. The failed
    // presence yields 0x1 alone, although the offset of 900 is large too; once presence passes,
    // all three offsets are reported. A skew limit of 1 marks a part expected to be absent, so 10
    // passes and 30 gives 0x40.
    const Case cases[] = {
        {"below the minimum", 20, 500, "c1", R(19, 0, 0, 0, 0), 0x1},
        {"at the minimum", 20, 500, "c1", R(20, 0, 0, 0, 0), 0},
        {"above a maximum", -50, 500, "c1", R(60, 900, 0, 0, 0), 0x1},
        {"below a maximum", -50, 500, "c1", R(40, 900, -900, 700, 0), 0x2 | 0x4 | 0x8},
        {"reversed part", 20, 500, "c1", R(30, 0, 0, 0, 1800), 0x1000},
        {"skewed", 20, 500, "c1", R(30, 0, 0, 0, 1810), 0x400},
        {"paste above the skew limit", 20, 500, "pb1", R(501, 0, 0, 0, 0), 0x10},
        {"counts", 20, 500, "c1", counts, 0x200 | 0x40000},
        {"expected absent and absent", 20, 1, "d1", R(10, 0, 0, 0, 0), 0},
        {"expected absent but there", 20, 1, "d1", R(30, 0, 0, 0, 0), 0x40},
    };
    for (const Case& c : cases)
    {
        // Starts each case from default limits, so nothing carries over from the case before.
        Limits() = ClassifyLimits{};
        Limits().presence = c.presenceLimit;
        Limits().skew = c.skewLimit;
        EXPECT_EQ(Classify(c.results, c.type), c.mask) << c.what;
    }
    // The paste maximum is always the skew limit.
    EXPECT_EQ(Limits().pasteMaximum, 1);
}

TEST_F(Classification, ReverseLogicFailsWhatIsPresent)
{
    scan_context().road.reverseLogic = 1;
    AlgResults r{};
    r[0] = 30;
    r[3] = 5000; // no offset test with reverse logic
    EXPECT_EQ(Classify(r), 0x1);
    // The verdict is turned round: 30 failed as present, while 10 passes as absent.
    r[0] = 10;
    EXPECT_EQ(Classify(r), 0);
}

TEST_F(Classification, SplitPartsAreJudgedByTheirCountsOnly)
{
    AlgResults r{};
    r[0] = 0;
    EXPECT_EQ(Classify(r, "c1", "1:u1_a"), 0);
    r[10] = 1;
    EXPECT_EQ(Classify(r, "c1", "1:u1_a"), 0x100);
    // r[10] is still 1 here, so the zero comes from the type n0000, not from the results.
    EXPECT_EQ(classify(r, 5, "1:r1", 0, "n0000"), 0);
    EXPECT_EQ(classify(r, 3, "1:r1", 0, "c1"), 0); // not an inspection command
}

TEST_F(Classification, NamesOfTheMask)
{
    // 0x401 is bits 0 and 10; the same bits read differently for the type pb1, which uses the
    // paste table.
    EXPECT_EQ(error_mask_text(0, "c1"), "[OK]");
    EXPECT_EQ(error_mask_text(0x401, "c1"), "  Missing  Skew");
    EXPECT_EQ(error_mask_text(0x401, "pb1"), "  <Area  >XOffset");
    select_error_name_table("c1");
    EXPECT_STREQ(first_error_name(0x10), " XS Paste");
    EXPECT_EQ(first_error_name(0), nullptr);
    EXPECT_STREQ(first_error_name_or_ok(0), "OK");
    std::string text;
    format_error_mask(AlgResults{}, 0x1f, text);
    // Bit 3 of the paste table has no name: a blank stands for it.
    EXPECT_EQ(text, "  1f,   <Area,  <XOffset\n  <YOffset, \n");
}

TEST_F(Classification, ReplacementNamesStopBeforeBitEighteen)
{
    EXPECT_EQ(load_error_names(), -1);
    std::string text = "x comment\n";
    for (int i = 0; i < 20; ++i)
        text += "n name" + std::to_string(i) + (i == 1 ? "_longer_than_fourteen" : "") + "\n";
    Write("data/error_names.txt", text);
    // Of the twenty names only 0 to 17 are taken; entry 18 keeps its built-in name. Names are cut
    // to 14 characters and stored behind a blank.
    EXPECT_EQ(load_error_names(), 18);
    const ErrorNameTable& t = error_name_table();
    EXPECT_EQ(t.names[0][0], " name0");
    EXPECT_EQ(t.names[0][1], " name1_longer_t");
    EXPECT_EQ(t.names[0][17], " name17");
    EXPECT_EQ(t.names[0][18], " WrongCol");
    EXPECT_EQ(t.names[2][0], " Missing"); // only table 0 is replaced
}
