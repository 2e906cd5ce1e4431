// Judgement of measured values against the type's limits, the summary
// counters, and the defect priority.

#include "PasteFixture.h"

#include "engine/paste/measure/DepositMeasure.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/results/ResultRecord.h"

using namespace pastetest;
namespace col = PasteColumn;

namespace
{
class Judgement : public ::testing::Test
{
protected:
    Judgement() : measure(world.services)
    {
        loc.paste.upperArea = 150; // per mille limits 1500 / 500
        loc.paste.lowerArea = 50;
        loc.paste.upperXOffset = 2.0; // 200 hundredths
        loc.paste.lowerXOffset = -2.0;
        loc.paste.upperYOffset = 2.0;
        loc.paste.lowerYOffset = -2.0;
        loc.paste.upperHeight = 300;
        loc.paste.lowerHeight = 100;
        loc.paste.upperVolume = 150;
        loc.paste.lowerVolume = 50;
        measure.SetLocation(&loc);
    }

    // Judges area, X, Y, height, volume and bridge as given.
    ResultRecord& Judge(int area, int x, int y, int height, int volume, int bridge)
    {
        ResultRecord& r = measure.Result();
        r.Int(col::Area) = area;
        r.Int(col::OffsetX) = x;
        r.Int(col::OffsetY) = y;
        r.Int(col::Height) = height;
        r.Int(col::Volume) = volume;
        r.Int(col::Bridge) = bridge;
        measure.Judge();
        return r;
    }

    PasteWorld world;
    InspectionLocation loc;
    DepositMeasure measure;
};

struct JudgeCase
{
    int area, x, y, height, volume, bridge;
    int bits;
    const char* texts;
};

TEST_F(Judgement, ValuesAgainstLimits)
{
    const JudgeCase cases[] = {
        {1000, 0, 0, 200, 1000, 0, 0, "  "},
        {1500, 200, 200, 300, 1500, 0, 0, "  "}, // limits themselves pass
        {500, -200, -200, 100, 500, 0, 0, "  "}, // the lower ones too
        {1501, 0, 0, 200, 1000, 0, kPasteHighArea, "  >Area."},
        {499, 0, 0, 200, 1000, 0, kPasteLowArea, "  <Area."},
        {1000, 201, 0, 200, 1000, 0, kPasteHighX, "  >XOffset."},
        {1000, -201, 0, 200, 1000, 0, kPasteLowX, "  <XOffset."},
        {1000, 0, 201, 200, 1000, 0, kPasteHighY, "  >YOffset."},
        {1000, 0, -201, 200, 1000, 0, kPasteLowY, "  <YOffset."},
        {1000, 0, 0, 301, 1000, 0, kPasteHighHeight, "  >Height."},
        {1000, 0, 0, 99, 1000, 0, kPasteLowHeight, "  <Height."},
        {1000, 0, 0, 200, 1501, 0, kPasteHighVolume, "  >Volume."},
        {1000, 0, 0, 200, 499, 0, kPasteLowVolume, "  <Volume."},
        {1000, 0, 0, 200, 1000, 1, kPasteBridging, "  Bridging."},
        {0, 0, 0, 0, 0, 1, kPasteLowArea | kPasteLowHeight | kPasteLowVolume | kPasteBridging,
         "  <Area.<Height.<Volume.Bridging."},
    };
    for (const JudgeCase& c : cases)
    {
        const ResultRecord& r = Judge(c.area, c.x, c.y, c.height, c.volume, c.bridge);
        EXPECT_EQ(r.Int(col::ErrorBits), c.bits) << c.texts;
        EXPECT_EQ(r.String(col::FailureTexts), c.texts);
        EXPECT_EQ(r.String(col::PriorityFailure), "  ");
    }
}

TEST_F(Judgement, CountsFailuresInTheSummary)
{
    Judge(1000, 0, 0, 200, 1000, 0);
    Judge(1501, 300, 0, 200, 1000, 1);
    EXPECT_EQ(world.summary.Get(CResultsSummary::Passed), 1);
    EXPECT_EQ(world.summary.Get(CResultsSummary::Failed), 1);
    EXPECT_EQ(world.summary.Get(CResultsSummary::HighArea), 1);
    EXPECT_EQ(world.summary.Get(CResultsSummary::HighX), 1);
    EXPECT_EQ(world.summary.Get(CResultsSummary::Bridge), 1);
    world.summary.Hold();
    Judge(1501, 0, 0, 200, 1000, 0);
    EXPECT_EQ(world.summary.Get(CResultsSummary::HighArea), 1);
}

// A lower limit above the upper one: area can fail both ways, an offset only
// upwards.
TEST_F(Judgement, CrossedLimits)
{
    loc.paste.lowerArea = 120;
    loc.paste.upperArea = 80;
    loc.paste.lowerXOffset = 3.0;
    loc.paste.upperXOffset = 1.0;
    const ResultRecord& r = Judge(1000, 200, 0, 200, 1000, 0);
    EXPECT_EQ(r.Int(col::ErrorBits), kPasteHighArea | kPasteLowArea | kPasteHighX);
    EXPECT_EQ(r.String(col::FailureTexts), "  >Area.<Area.>XOffset.");
}

TEST_F(Judgement, PriorityNamesTheMostImportantFailure)
{
    PasteSettings settings;
    settings.defectPriority = DefectPrioritySettings{true, 0, 0, 0, 2, 1, 0}; // Volume 1, Height 2
    measure.Initialise(settings);
    const ResultRecord& r = Judge(1000, 0, 0, 50, 1600, 0);
    EXPECT_EQ(r.String(col::FailureTexts), "  <Height.>Volume.");
    EXPECT_EQ(r.String(col::PriorityFailure), "  >Volume.");
    // A failure whose category has no rank is not named.
    EXPECT_EQ(Judge(1000, 300, 0, 200, 1000, 0).String(col::PriorityFailure), "  ");
}

TEST_F(Judgement, PriorityOffLeavesTheTextEmpty)
{
    PasteSettings settings;
    settings.defectPriority = DefectPrioritySettings{false, 1, 2, 3, 4, 5, 6};
    measure.Initialise(settings);
    EXPECT_EQ(Judge(0, 0, 0, 0, 0, 1).String(col::PriorityFailure), "  ");
}

// Ranks fill the inspection unit's table in the order Area, OffsetX, OffsetY,
// Height, Volume, Bridging: with a shared rank the later category wins; a
// rank of 0 or above 6 takes no position.
TEST_F(Judgement, RankTable)
{
    PasteSettings settings;
    settings.defectPriority = DefectPrioritySettings{true, 1, 7, 0, 1, 3, 2};
    measure.Initialise(settings);
    EXPECT_EQ(world.unit.GetDefectPriority(0), kDefectHeight);
    EXPECT_EQ(world.unit.GetDefectPriority(1), kDefectBridging);
    EXPECT_EQ(world.unit.GetDefectPriority(2), kDefectVolume);
    for (int position = 3; position < 6; ++position)
        EXPECT_EQ(world.unit.GetDefectPriority(position), kDefectNone);
    EXPECT_EQ(world.unit.GetDefectPriority(6), kDefectNone);
    // Area has lost its position: an area and a bridge failure name the bridge.
    EXPECT_EQ(Judge(2000, 0, 0, 200, 1000, 1).String(col::PriorityFailure), "  Bridging.");

    // Every rank from 1 to 6 takes its position, the sixth the last one.
    settings.defectPriority = DefectPrioritySettings{true, 6, 5, 4, 3, 2, 1};
    measure.Initialise(settings);
    const int reversed[] = {kDefectBridging, kDefectVolume,  kDefectHeight,
                            kDefectOffsetY,  kDefectOffsetX, kDefectArea};
    for (int position = 0; position < 6; ++position)
        EXPECT_EQ(world.unit.GetDefectPriority(position), reversed[position]) << position;
    EXPECT_EQ(Judge(2000, 0, 0, 200, 1000, 0).String(col::PriorityFailure), "  >Area.");
}

TEST_F(Judgement, RejudgeComparesOffsetsInMicrons)
{
    ResultRecord stored;
    stored.Int(col::Area) = 1000;
    stored.Int(col::OffsetX) = 600;  // 6 pixels = 120 um
    stored.Int(col::OffsetY) = -300; // 3 lines = -60 um
    stored.Int(col::Height) = 200;
    stored.Int(col::Volume) = 1000;
    stored.String(col::PriorityFailure) = "  kept";
    measure.Rejudge(stored, 100, 300, 50, 150, 50, 150, -100, 100, -100, 100);
    EXPECT_EQ(stored.Int(col::ErrorBits), kPasteHighX);
    EXPECT_EQ(stored.String(col::FailureTexts), "  >XOffset.");
    EXPECT_EQ(stored.String(col::PriorityFailure), "  kept");
    measure.Rejudge(stored, 100, 300, 50, 150, 50, 150, -100, 150, -50, 100);
    EXPECT_EQ(stored.Int(col::ErrorBits), kPasteLowY);
}

// Each stored limit of a rejudgement in its own place and scale: a value
// at the limit passes, the limit one step past the value fails.
TEST_F(Judgement, RejudgePassesEachLimitItselfAndFailsOnePast)
{
    ResultRecord stored;
    stored.Int(col::Area) = 1000; // per mille: the limits' 100 %
    stored.Int(col::OffsetX) = 0;
    stored.Int(col::OffsetY) = 0;
    stored.Int(col::Height) = 200;
    stored.Int(col::Volume) = 1000;
    const struct
    {
        int lowerHeight, upperHeight, lowerVolume, upperVolume, lowerArea, upperArea;
        int bits;
    } cases[] = {
        {200, 200, 100, 100, 100, 100, 0},
        {201, 300, 50, 150, 50, 150, kPasteLowHeight},
        {100, 199, 50, 150, 50, 150, kPasteHighHeight},
        {100, 300, 101, 150, 50, 150, kPasteLowVolume},
        {100, 300, 50, 99, 50, 150, kPasteHighVolume},
        {100, 300, 50, 150, 101, 150, kPasteLowArea},
        {100, 300, 50, 150, 50, 99, kPasteHighArea},
    };
    for (const auto& c : cases)
    {
        measure.Rejudge(stored, c.lowerHeight, c.upperHeight, c.lowerVolume, c.upperVolume,
                        c.lowerArea, c.upperArea, -100, 100, -100, 100);
        EXPECT_EQ(stored.Int(col::ErrorBits), c.bits)
            << c.lowerHeight << " " << c.upperHeight << " " << c.lowerVolume << " " << c.upperVolume
            << " " << c.lowerArea << " " << c.upperArea;
    }
}

// X offsets are pixels and Y offsets scan lines: with 20 um pixels and 10 um
// lines, 600 hundredths of a pixel are 120 um and -300 of a line -30 um.
TEST_F(Judgement, RejudgeTakesEachAxisInItsOwnScale)
{
    set_scan_resolution(10);
    ResultRecord stored;
    stored.Int(col::Area) = 1000;
    stored.Int(col::OffsetX) = 600;
    stored.Int(col::OffsetY) = -300;
    stored.Int(col::Height) = 200;
    stored.Int(col::Volume) = 1000;
    struct Case
    {
        double lowerX, upperX, lowerY, upperY;
        int bits;
    } cases[] = {
        {-100, 119, -100, 100, kPasteHighX}, {-100, 120, -100, 100, 0},
        {-100, 150, -29, 100, kPasteLowY},   {-100, 150, -30, 100, 0},
        {121, 150, -100, 100, kPasteLowX},   {-100, 150, -100, -31, kPasteHighY},
    };
    for (const Case& c : cases)
    {
        measure.Rejudge(stored, 100, 300, 50, 150, 50, 150, c.lowerX, c.upperX, c.lowerY, c.upperY);
        EXPECT_EQ(stored.Int(col::ErrorBits), c.bits)
            << c.lowerX << " " << c.upperX << " " << c.lowerY << " " << c.upperY;
    }
}

TEST(ErrorTables, TwelveBitsTextsAndColoursForPaste)
{
    const std::vector<int> bits = PasteMeasure::GetErrorBits(2);
    const std::vector<std::string> texts = PasteMeasure::GetErrorTexts(2);
    const std::vector<unsigned> colours = PasteMeasure::GetErrorColours(2);
    ASSERT_EQ(bits.size(), 12u);
    ASSERT_EQ(texts.size(), 12u);
    ASSERT_EQ(colours.size(), 12u);
    EXPECT_TRUE(std::is_sorted(bits.begin(), bits.end()));
    EXPECT_EQ(texts[9], "Bridging ");
    EXPECT_EQ(texts[10], ">XOffset");
    EXPECT_EQ(colours[1], 0x0000FFu);
    EXPECT_TRUE(PasteMeasure::GetErrorTexts(1).empty());
    EXPECT_TRUE(PasteMeasure::GetErrorColours(3).empty());
}
} // namespace
