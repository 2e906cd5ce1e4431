// The SOIC inspection (letters 's' and 'z') on painted SOICs: offsets and
// skew against the painted truth with rows along x and y, skipped middle
// leads and rows of different counts; the sides each orientation takes, the
// skip counts, the label totals of the checks, presence limits, the
// row-by-row try and its retry, four-sided parts, and the axes exchange.

#include "ComponentsFixture.h"
#include "PaintedSoic.h"
#include "TenMicronScales.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/leadrow/SoicBridgeCheck.h"
#include "engine/components/soic/SoicInspection.h"
#include "engine/components/soic/SoicSides.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/ResultAxes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace
{

constexpr double kPi = 3.14159265358979323846;

// A SOIC of 20 + 20 leads at a pitch of 10 pixels, leads 5 x 15 on pads
// 7 x 23 reaching 5 pixels beyond the lead, the rows 60 apart.
SoicCase Soic(bool vertical, int leads1 = 20, int leads2 = 20)
{
    SoicCase c{vertical, leads1, leads2, 0, 0, 10.0, 5, 15, 60};
    c.noise = 4;
    c.padLength = 23;
    c.padWidth = 7;
    c.padOutward = 5;
    return c;
}

// The row checks' bridge question answered by the components' bridge check,
// as the engine program answers it.
struct BridgeChecks final : OlderClassifierLink
{
    int SoicBridgeCheck(const ClassifierBox& box, int threshold, int dsp, int direction,
                        int flag) override
    {
        return soic_bridge_check(box.x1, box.y1, box.x2, box.y2, threshold, dsp, direction, flag);
    }
};

class SoicInspection : public ComponentsTest
{
protected:
    SoicInspection() : ComponentsTest(360, 360) {}
    void SetUp() override
    {
        ComponentsTest::SetUp();
        // 10 microns a pixel: a pitch of 100 microns is 10 pixels.
        scales_.emplace();
        reset_skew_corrections();
        installed_.emplace(install_older_classifier_link(bridges_));
    }
    void TearDown() override
    {
        installed_.reset();
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scales_.reset();
        older_config().soicSetting = 0;
        ComponentsTest::TearDown();
    }

    // Paints the part into the picture (board grey elsewhere) and sets the
    // current geometry for it: rows along y are the east and west leads at
    // 0 degrees (or north and south at 90), rows along x north and south.
    void Place(const SoicCase& c, int ori = 0)
    {
        part_ = std::make_unique<PaintedSoic>(c);
        Fill(red_, width_, [](int, int) { return 60; });
        for (int y = 0; y < part_->Height() && y < height_; ++y)
            for (int x = 0; x < part_->Width() && x < width_; ++x)
                Grey(x, y) = part_->Pixels()[static_cast<std::size_t>(y) *
                                                 static_cast<std::size_t>(part_->Width()) +
                                             static_cast<std::size_t>(x)];
        green_ = red_;
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g = CurTypeGeometry{};
        const bool rowsAlongY = c.vertical;
        g.leads = {rowsAlongY ? c.leadLength : c.leadWidth, rowsAlongY ? c.leadWidth : c.leadLength,
                   0, 0, static_cast<int>(std::lround(c.pitch * 10))};
        g.pads = {rowsAlongY ? c.padLength : c.padWidth, rowsAlongY ? c.padWidth : c.padLength, 0,
                  0, 0};
        const double padShift = c.padOutward; // pad centre outward of the lead
        if (rowsAlongY)
            g.pads[2] = -static_cast<int>(padShift);
        else
            g.pads[3] = -static_cast<int>(padShift);
        g.bodyLengthX = rowsAlongY ? c.body : 0;
        g.bodyLengthY = rowsAlongY ? 0 : c.body;
        const bool turned = ori == 90 || ori == 270;
        if (rowsAlongY != turned)
            g.numPins = {0, 0, c.leads1, c.leads2};
        else
            g.numPins = {c.leads1, c.leads2, 0, 0};
        g.presenceLimit = 20;
    }
    // The dispatch sets the row registers to the box before every component.
    int Inspect(AlgResults& r, int ori = 0, const std::string& name = "U1")
    {
        set_dsp_reg_for_row(part_->X1(), part_->Y1(), part_->X2(), part_->Y2());
        return proc_soic(part_->X1(), part_->Y1(), part_->X2(), part_->Y2(), 0, ori, name, "s20",
                         r);
    }
    CurTypeGeometry& Geometry() { return scan_context().road.dispatch.geometry; }

    // The truth in the results' units: the box centre less the part's
    // centre along and across (hundredths; pixel i covers [i, i + 1)).
    double AlongTruth(const SoicCase& c) const
    {
        const int along1 = c.vertical ? part_->Y1() : part_->X1();
        const int along2 = c.vertical ? part_->Y2() : part_->X2();
        const double centre = along1 + part_->CombAlong() + (c.leads1 - 1) * c.pitch / 2;
        return 100 * ((along1 + along2) / 2.0 - centre);
    }
    double AcrossTruth(const SoicCase& c) const
    {
        const int across1 = c.vertical ? part_->X1() : part_->Y1();
        const int across2 = c.vertical ? part_->X2() : part_->Y2();
        const double centre = across1 + part_->Row1Across() + c.body / 2.0;
        return 100 * ((across1 + across2) / 2.0 - centre);
    }
    // The texts drawn while inspecting (the older log records each).
    std::vector<std::string> InspectForLabels(AlgResults& r, int ori = 0)
    {
        std::filesystem::remove("labels.log");
        log_open("labels.log");
        Inspect(r, ori);
        log_close();
        std::vector<std::string> texts;
        const std::string log = ReadText("labels.log");
        for (std::size_t at = log.find("str= <"); at != std::string::npos;
             at = log.find("str= <", at + 1))
            texts.push_back(log.substr(at + 6, log.find('>', at) - at - 6));
        return texts;
    }

    std::unique_ptr<PaintedSoic> part_;
    BridgeChecks bridges_;
    std::optional<LinkInstallation<OlderClassifierLink>> installed_;
    std::optional<TenMicronScales> scales_;
};

double SkewDegrees(const AlgResults& r)
{
    return r[kResultSkew] / get_skew_precision();
}

struct PaintedCase
{
    const char* name;
    SoicCase soic;
    int ori;
};

TEST_F(SoicInspection, PaintedPartsGiveTheirOffsetsWithinHalfAPixelAndTheirSkewWithinHalfADegree)
{
    auto make = [](bool vertical, double along, double across, double angle, int skip1 = 0,
                   int skip2 = 0, int leads2 = 20)
    {
        SoicCase c = Soic(vertical, 20, leads2);
        c.shiftAlong = along;
        c.shiftAcross = across;
        c.angleDegrees = angle;
        c.skip1 = skip1;
        c.skip2 = skip2;
        return c;
    };
    const PaintedCase cases[] = {
        {"centred rows along y at 90", make(true, 0, 0, 0), 90},
        {"shifted rows along y", make(true, 2.3, -1.6, 0), 90},
        {"shifted rows along x", make(false, -3.4, 2.2, 0), 0},
        {"turned rows along x", make(false, 0.4, 0.3, 2.0), 0},
        {"turned rows along y", make(true, -0.5, 0.2, -1.5), 90},
        {"skipped middle leads", make(false, 1.2, -0.7, 1.0, 4, 4), 0},
        {"procs 3 = 104", make(true, 0.6, 0.6, 0, 4, 0), 90},
        {"rows of 20 and 16", make(false, 1.5, 0.5, 0, 0, 0, 16), 0},
    };
    for (const PaintedCase& pc : cases)
    {
        SCOPED_TRACE(pc.name);
        Place(pc.soic, pc.ori);
        Geometry().camdata[2] = pc.soic.skip1 == pc.soic.skip2 ? pc.soic.skip1
                                : pc.soic.skip2 == 0           ? 100 + pc.soic.skip1
                                                               : 200 + pc.soic.skip2;
        AlgResults r{};
        EXPECT_EQ(Inspect(r, pc.ori), 0);
        const double along = AlongTruth(pc.soic);
        const double across = AcrossTruth(pc.soic);
        EXPECT_NEAR((r[kResultEndOffset1] + r[kResultEndOffset2]) / 2.0, along, 50);
        EXPECT_NEAR(r[kResultAcrossOffset], across, 50);
        // The skew helper's sign: a part turned clockwise on the picture
        // (y down) reports a negative skew.
        EXPECT_NEAR(SkewDegrees(r), -pc.soic.angleDegrees, 0.5);
        EXPECT_GT(r[kResultPresence], Geometry().presenceLimit);
    }
}

TEST_F(SoicInspection, EvenLeadSizesPlaceTheRowsAndLeadsAsOddSizesDo)
{
    // A running sum of an even width stands half a sample off its centre:
    // leads 6 x 16 pixels, their pads 8 x 24, must be found where they lie.
    for (const bool vertical : {false, true})
        for (const auto& [along, across] : {std::pair{0.0, 0.0}, std::pair{1.3, -0.8}})
        {
            SCOPED_TRACE(testing::Message() << (vertical ? "rows along y" : "rows along x")
                                            << " shifted " << along << ", " << across);
            SoicCase c = Soic(vertical);
            c.leadWidth = 6;
            c.leadLength = 16;
            c.padWidth = 8;
            c.padLength = 24;
            c.noise = 0;
            c.shiftAlong = along;
            c.shiftAcross = across;
            const int ori = vertical ? 90 : 0;
            Place(c, ori);
            AlgResults r{};
            EXPECT_EQ(Inspect(r, ori), 0);
            EXPECT_NEAR((r[kResultEndOffset1] + r[kResultEndOffset2]) / 2.0, AlongTruth(c), 20);
            EXPECT_NEAR(r[kResultAcrossOffset], AcrossTruth(c), 20);
        }
}

TEST_F(SoicInspection, EastAndWestRowsAreReportedWithTheirAxesExchanged)
{
    SoicCase c = Soic(true);
    c.shiftAlong = 2.0;
    c.shiftAcross = -3.0;
    Place(c, 0);
    AlgResults r{};
    EXPECT_EQ(Inspect(r, 0), 0);
    EXPECT_NEAR(r[kResultAcrossOffset], AlongTruth(c), 50);
    EXPECT_NEAR(r[kResultEndOffset1], AcrossTruth(c), 50);
    EXPECT_NEAR(r[kResultEndOffset2], AcrossTruth(c), 50);
}

TEST_F(SoicInspection, ABoxWithoutThePartFailsPresenceAndLeavesTheOffsetsUntouched)
{
    SoicCase c = Soic(false);
    c.leadsMissing = true;
    Place(c, 0);
    AlgResults r{};
    r.fill(-7);
    set_dsp_reg_for_row(part_->X1(), part_->Y1(), part_->X2(), part_->Y2());
    EXPECT_EQ(inspect_2_sided_soic(part_->X1(), part_->Y1(), part_->X2(), part_->Y2(), 0, 0, "U1",
                                   "s20", r),
              0);
    EXPECT_LT(r[kResultPresence], Geometry().presenceLimit);
    EXPECT_EQ(r[kResultEndOffset1], -7);
    EXPECT_EQ(r[kResultAcrossOffset], -7);
    EXPECT_EQ(r[kResultSkew], -7);
}

TEST_F(SoicInspection, PresenceLimitsBelowZeroInvertTheTest)
{
    Place(Soic(false), 0);
    Geometry().presenceLimit = 0;
    AlgResults r{};
    ASSERT_EQ(Inspect(r), 0);
    const int presence = r[kResultPresence];
    ASSERT_GT(presence, 1);
    struct Case
    {
        int limit;
        bool passes;
    };
    for (const Case& c : {Case{presence, true}, Case{presence + 1, false}, Case{-presence, true},
                          Case{-(presence - 1), false}})
    {
        Geometry().presenceLimit = c.limit;
        AlgResults s{};
        s[kResultSkew] = -7;
        const int code = inspect_2_sided_soic(part_->X1(), part_->Y1(), part_->X2(), part_->Y2(), 0,
                                              0, "U1", "s20", s);
        EXPECT_EQ(code != 0, c.passes) << c.limit;
        EXPECT_EQ(s[kResultSkew] != -7, c.passes) << c.limit;
    }
}

TEST_F(SoicInspection, SkippedLeadsAndRowsOfOtherCountsSetTheLabelTotals)
{
    struct Case
    {
        const char* name;
        SoicCase soic;
        int ori, procs3;
        const char* bridges;
        int joints;
    };
    SoicCase skipped = Soic(true);
    skipped.skip1 = 4;
    const Case cases[] = {
        // procs 3 = 104: the first row skips its 4 middle leads.
        {"procs 3 = 104", skipped, 90, 104, "V Br 34 OK", 36},
        {"rows of 20 and 16", Soic(false, 20, 16), 0, 0, "H Br 34 OK", 36},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Place(c.soic, c.ori);
        // A joint grey threshold of 200: the pad beside each lead end counts
        // dark.
        Geometry().camdata = {2 | 4, 200, c.procs3, 0};
        AlgResults r{};
        const std::vector<std::string> labels = InspectForLabels(r, c.ori);
        EXPECT_NE(std::find(labels.begin(), labels.end(), c.bridges), labels.end());
        EXPECT_NE(
            std::find(labels.begin(), labels.end(), std::string(c.bridges).substr(0, 1) + " J  OK"),
            labels.end());
        // Each joint checked writes its count of dark rows.
        EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                                [](const std::string& l) {
                                    return !l.empty() &&
                                           l.find_first_not_of("0123456789") == std::string::npos;
                                }),
                  c.joints);
        EXPECT_EQ(r[kResultBridging], 0);
    }
}

TEST_F(SoicInspection, ABridgeAcrossOneGapIsCountedAndLabelled)
{
    SoicCase c = Soic(false);
    c.bridgeRow = 1;
    c.bridgeGap = 6;
    Place(c, 0);
    Geometry().camdata = {2, 0, 0, 0};
    AlgResults r{};
    const std::vector<std::string> labels = InspectForLabels(r);
    EXPECT_EQ(r[kResultBridging], 1);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "H Br  1/38 Fail"), labels.end());
    // The bridged gap is boxed, between leads 6 and 7 of the second row.
    ASSERT_EQ(error_boxes().count, 1);
    const ErrorBox& box = error_boxes().boxes[0];
    EXPECT_EQ(std::string(box.label.data()), "Bridge");
    const double gapX = part_->X1() + part_->CombAlong() + 6.5 * 10 + 0.5;
    EXPECT_NEAR((box.x1 + box.x2) / 2.0, gapX, 1.5);
    EXPECT_GT(box.y1, (part_->Y1() + part_->Y2()) / 2);
}

TEST_F(SoicInspection, WithTheTweezeCheckTheResultCentreIsStillTheRowsCentre)
{
    SoicCase c = Soic(false);
    c.shiftAlong = 1.4;
    c.shiftAcross = -2.1;
    Place(c, 0);
    AlgResults plain{};
    Inspect(plain);
    const int x = get_result_x_position();
    const int y = get_result_y_position();
    EXPECT_NEAR(x, 100 * (part_->X1() + part_->CombAlong() + 9.5 * 10), 50);
    Geometry().camdata = {8, 0, 0, 0};
    AlgResults tweezed{};
    Inspect(tweezed);
    EXPECT_EQ(get_result_x_position(), x);
    EXPECT_EQ(get_result_y_position(), y);
}

TEST_F(SoicInspection, AWhiteBodyIsLocatedInsteadOfTheLeads)
{
    // The dark body (mode 0x02) of 110 x 185 pixels between rows of 10
    // leads 200 apart (wide enough that the body's rulers stay off the
    // leads), found along and across; its offsets are reported as the
    // leads' would be.
    SoicCase c = Soic(true, 10, 10);
    c.body = 200;
    c.shiftAlong = 2.0;
    c.shiftAcross = -1.5;
    Place(c, 90);
    Geometry().bodyFlags = 0x20 | 0x02;
    Geometry().bodyLengthX = c.body - c.leadLength;
    Geometry().bodyLengthY = 11 * c.pitch;
    Geometry().presenceLimit = 0;
    AlgResults r{};
    EXPECT_EQ(Inspect(r, 90), 0);
    EXPECT_NEAR(r[kResultEndOffset1], AlongTruth(c), 50);
    EXPECT_NEAR(r[kResultEndOffset2], AlongTruth(c), 50);
    EXPECT_NEAR(r[kResultAcrossOffset], AcrossTruth(c), 50);
    EXPECT_NEAR(r[kResultPresence], 30, 6); // the body's grey
}

TEST_F(SoicInspection, TheBridgeBoxesFollowATurnedRow)
{
    // Turned 3 degrees, the end gaps lie 5 pixels across from the row's
    // middle: the boxes move with the measured slope and still meet a bridge
    // there, on either row.
    for (const int row : {0, 1})
    {
        SoicCase c = Soic(false);
        c.angleDegrees = 3;
        c.bridgeRow = row;
        c.bridgeGap = row == 0 ? 17 : 1;
        Place(c, 0);
        Geometry().camdata = {2, 0, 0, 0};
        AlgResults r{};
        Inspect(r);
        EXPECT_EQ(r[kResultBridging], 1) << row;
    }
}

TEST_F(SoicInspection, ATweezedLeadIsCountedAndSkippedLeadsAreNot)
{
    struct Case
    {
        const char* name;
        int skip1;
        int tweezeLead; // of the first row; -1 none
        bool tweezed;
    };
    // procs 3 = 104: the first row's leads 8 to 11 left out; its leads
    // either side of them are judged as two runs.
    const Case cases[] = {
        {"clean", 0, -1, false},
        {"clean, 4 middle leads skipped", 4, -1, false},
        {"lead 8 tweezed", 0, 8, true},
        {"lead 2 tweezed before the skipped leads", 4, 2, true},
        {"lead 14 tweezed after the skipped leads", 4, 14, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        SoicCase c = Soic(false);
        c.skip1 = k.skip1;
        c.tweezeRow = k.tweezeLead >= 0 ? 0 : -1;
        c.tweezeLead = k.tweezeLead;
        c.tweezeShift = 3.5;
        Place(c, 0);
        Geometry().camdata = {8, 0, k.skip1 > 0 ? 100 + k.skip1 : 0, 0};
        AlgResults r{};
        Inspect(r);
        if (k.tweezed)
            EXPECT_GT(r[kResultTweeze], 0);
        else
            EXPECT_EQ(r[kResultTweeze], 0);
    }
}

TEST_F(SoicInspection, ThePartsSidesFollowTheOrientation)
{
    struct Case
    {
        std::array<int, 4> sides;
        int ori, code;
        std::array<int, 2> counts;
    };
    const Case cases[] = {
        {{8, 6, 0, 0}, 0, kSoicRowsHorizontal, {8, 6}},
        {{0, 6, 0, 0}, 180, kSoicRowsHorizontal, {6, 0}},
        {{0, 0, 5, 7}, 90, kSoicRowsHorizontal | kSoicEastWestSide, {5, 7}},
        {{0, 0, 0, 7}, 270, kSoicRowsHorizontal | kSoicEastWestSide, {7, 0}},
        {{8, 6, 0, 0}, 90, 0, {8, 6}},
        {{0, 0, 5, 7}, 0, kSoicEastWestSide, {5, 7}},
        // Not a multiple of 90: the east or west side, none on this part.
        {{8, 8, 0, 0}, 45, kSoicEastWestSide, {0, 0}},
    };
    for (const Case& c : cases)
    {
        std::array<int, 2> counts{-1, -1};
        EXPECT_EQ(soic_sides_for(c.sides, c.ori, counts), c.code) << c.ori;
        EXPECT_EQ(counts, c.counts) << c.ori;
    }
}

TEST_F(SoicInspection, APartAtAnOddAngleWithOnlyNorthAndSouthLeadsHasNoLeads)
{
    Place(Soic(false), 0);
    kyv::testing::ConsoleCapture console;
    AlgResults r{};
    r[kResultPresence] = 99;
    EXPECT_EQ(Inspect(r, 45), 0);
    EXPECT_EQ(r[kResultPresence], 0);
    const auto& lines = console.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("Soic Algorithm Error: Number of Leads = 0") !=
                                       std::string::npos;
                            }));
}

TEST_F(SoicInspection, SkipCountsOfProcs3)
{
    struct Case
    {
        int procs3, skip1, skip2;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{4, 4, 4}, Case{100, 100, 100}, Case{104, 4, 0},
                          Case{200, 0, 0}, Case{204, 0, 4}, Case{-3, 0, 0}})
    {
        int s1 = -1, s2 = -1;
        get_soic_skip_counts(c.procs3, &s1, &s2);
        EXPECT_EQ(s1, c.skip1) << c.procs3;
        EXPECT_EQ(s2, c.skip2) << c.procs3;
    }
}

TEST_F(SoicInspection, TheRowByRowTryRetriesWithTheTwoRowSearchUnlessItPassed)
{
    Place(Soic(false), 0);
    struct Case
    {
        int limit, noRetrySetting;
        bool finished;
    };
    // A limit of -1000 passes any presence: no retry, the mode restored. A
    // limit of 1000 fails the rows and then the retry's presence test, which
    // leaves bit 0x10 cleared until the next component; the no-retry
    // setting finishes after the first try.
    // A row-by-row presence equal to the limit finishes too; one below it
    // is retried.
    Geometry().bodyFlags = 0x10;
    Geometry().presenceLimit = -1000;
    AlgResults first{};
    inspect_2_sided_soic(part_->X1(), part_->Y1(), part_->X2(), part_->Y2(), 0, 0, "U1", "s20",
                         first);
    const int rows = first[kResultPresence];
    ASSERT_EQ(first[kResultSolderJoint], 0);
    for (const Case& c : {Case{-1000, 0, true}, Case{1000, 0, false}, Case{1000, 1, true},
                          Case{rows, 0, true}, Case{rows + 1, 0, false}})
    {
        Geometry().bodyFlags = 0x10;
        Geometry().presenceLimit = c.limit;
        older_config().soicSetting = c.noRetrySetting;
        AlgResults r{};
        const int code = inspect_2_sided_soic(part_->X1(), part_->Y1(), part_->X2(), part_->Y2(), 0,
                                              0, "U1", "s20", r);
        EXPECT_EQ(code != 0, c.finished) << c.limit;
        EXPECT_EQ(Geometry().bodyFlags, c.finished ? 0x10 : 0) << c.limit;
    }
}

TEST_F(SoicInspection, FourSidedResultsTakeTheSmallerPresenceAndSumTheCounts)
{
    AlgResults results{};
    results.fill(5);
    AlgResults first{};
    first = {90, 11, 12, 13, 14, 0, 0, 0, 0, 2, 3, 4};
    AlgResults second{};
    second = {70, 21, 22, 23, 24, 0, 0, 0, 0, 1, 6, 5};
    merge_four_sided_results(results, first, second);
    EXPECT_EQ(results[kResultPresence], 70);
    EXPECT_EQ(results[kResultEndOffset1], 11);
    EXPECT_EQ(results[kResultEndOffset2], 12);
    EXPECT_EQ(results[kResultSkew], 14);
    EXPECT_EQ(results[kResultAcrossOffset], 23);
    EXPECT_EQ(results[kResultBridging], 3);
    EXPECT_EQ(results[kResultSolderJoint], 9);
    EXPECT_EQ(results[kResultTweeze], 5); // not written
    EXPECT_EQ(results[8], 5);
}

TEST_F(SoicInspection, AFourSidedPartIsInspectedInTwoPasses)
{
    // The north and south rows painted; the east and west counts make it
    // four-sided. The second pass looks for rows that are not there.
    SoicCase c = Soic(false);
    c.bridgeRow = 0;
    c.bridgeGap = 3;
    Place(c, 0);
    Geometry().numPins = {20, 20, 6, 6};
    Geometry().camdata = {2, 0, 0, 0};
    Geometry().presenceLimit = 0;
    AlgResults r{};
    r[kResultTweeze] = 77;
    EXPECT_EQ(Inspect(r), 1);
    EXPECT_EQ(soic_pass(), 0);
    EXPECT_GE(r[kResultBridging], 1);
    EXPECT_EQ(r[kResultTweeze], 77);
    EXPECT_NEAR((r[kResultEndOffset1] + r[kResultEndOffset2]) / 2.0, AlongTruth(c), 50);
    // The north and south counts stay cleared until the next geometry loads.
    EXPECT_EQ(Geometry().numPins, (std::array<int, 4>{0, 0, 6, 6}));
}

TEST_F(SoicInspection, SwappingTheAxesKeepsTheSkewOfTheEnds)
{
    struct Case
    {
        int top, bottom, across;
        int newTop, newBottom, newAcross;
    };
    for (const Case& c :
         {Case{100, 60, 30, 50, 10, 80}, Case{-35, 10, 7, -15, 29, -12}, Case{0, 0, 0, 0, 0, 0}})
    {
        AlgResults r{};
        r[kResultEndOffset1] = c.top;
        r[kResultEndOffset2] = c.bottom;
        r[kResultAcrossOffset] = c.across;
        swap_box_axes(r);
        EXPECT_EQ(r[kResultEndOffset1], c.newTop);
        EXPECT_EQ(r[kResultEndOffset2], c.newBottom);
        EXPECT_EQ(r[kResultAcrossOffset], c.newAcross);
    }
}

} // namespace

namespace
{

// One-row parts: the row box from the type's lead values, its name from the
// side the row faces on the board.
class SingleRowSoic : public SoicInspection
{
protected:
    void SetUp() override
    {
        SoicInspection::SetUp();
        // Leads 50 x 150 microns at a pitch of 100: 5 x 15 pixels at 10.
        std::ofstream("data/dizovid.dat", std::ios::binary)
            << "DEVICE z20\nSEARCH 100 200\nBODY 1 2 3 4 5 6\nLEADS 50 150 0 0 100 0\n\n";
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    }
    void TearDown() override
    {
        forget_current_database();
        SoicInspection::TearDown();
    }
    std::string Log(int ori, const std::array<int, 4>& sides, int x1 = 100, int y1 = 100,
                    int x2 = 300, int y2 = 160)
    {
        Geometry().numPins = sides;
        Geometry().bodyOffsetX = 3;
        log_open("single.log");
        AlgResults r{};
        EXPECT_EQ(proc_single_soic(x1, y1, x2, y2, 0, ori, "U9", "z20", r), 0);
        log_close();
        return ReadText("single.log");
    }
};

TEST_F(SingleRowSoic, TheRowBoxAndNameFollowTheSideTheRowFaces)
{
    // The row: 100 x 21 - 50 = 2050 microns long (102 pixels either side),
    // 300 deep (15 either side), about the box centre (200, 130) moved by
    // the body offset; at 90 degrees the north row faces east and the row
    // runs down the picture.
    const std::string north = Log(0, {20, 0, 0, 0});
    EXPECT_NE(north.find("str= <U9_n20>"), std::string::npos);
    EXPECT_NE(north.find("proc_single_soic 2 =    101    115    305 6d"), std::string::npos);
    const std::string east = Log(90, {20, 0, 0, 0});
    EXPECT_NE(east.find("str= <U9_e20>"), std::string::npos);
    EXPECT_NE(east.find("proc_single_soic 2 =    185     31    215 6d"), std::string::npos);
    // The exchanged body offset stays for the rest of the component.
    EXPECT_EQ(Geometry().bodyOffsetY, 3);
}

TEST_F(SingleRowSoic, ARowOutsideThePictureIsNotJudged)
{
    const std::string outside = Log(0, {20, 0, 0, 0}, 10, 100, 90, 160);
    EXPECT_NE(outside.find("str= <U9_n20>"), std::string::npos);
    EXPECT_EQ(outside.find("proc_single_soic 2"), std::string::npos);
    const std::string none = Log(0, {0, 0, 0, 0});
    EXPECT_EQ(none.find("proc_single_soic 2"), std::string::npos);
}

} // namespace

namespace
{

// ALocation 123 set: the rows come from the correlation search.
class SoicByCorrelation : public SoicInspection
{
protected:
    void SetUp() override
    {
        SoicInspection::SetUp();
        std::ofstream("data/dizovid.dat", std::ios::binary)
            << "DEVICE s20\nSEARCH 100 200\nBODY 1 2 3 4 5 6\nLEADS 50 150 0 0 100 0\n"
               "ALocation_p 1 0 0\n\n";
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
        ASSERT_GE(select_type("s20"), 0);
    }
    void TearDown() override
    {
        forget_current_database();
        char none[] = "";
        set_cur_dev_type_name(none);
        cur_dev_addr = -1;
        SoicInspection::TearDown();
    }
};

TEST_F(SoicByCorrelation, TheCorrelationSearchPlacesTheRows)
{
    for (const bool vertical : {true, false})
    {
        SoicCase c = Soic(vertical);
        c.shiftAlong = 1.5;
        c.shiftAcross = -2.0;
        Place(c, vertical ? 90 : 0);
        AlgResults r{};
        EXPECT_EQ(Inspect(r, vertical ? 90 : 0), 0);
        EXPECT_NEAR((r[kResultEndOffset1] + r[kResultEndOffset2]) / 2.0, AlongTruth(c), 50)
            << vertical;
        EXPECT_NEAR(r[kResultAcrossOffset], AcrossTruth(c), 50) << vertical;
        EXPECT_NEAR(SkewDegrees(r), 0, 0.5) << vertical;
    }
}

} // namespace
