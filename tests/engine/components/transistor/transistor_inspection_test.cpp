// Transistor inspection on painted three-lead parts: the window search's
// estimates, the lead location methods at the four orientations (offsets,
// presence and skew against the painted truth), the centre lead's side
// turning the orientation, the hand-over to the pin statistics, the body
// edge offsets, the presence retry, a fresh object between the right
// angles, and the joint checks (bridges over several boxes, the pad blobs
// on each side, a wave-solder joint with a low pad and a solder ball).

#include "ComponentsFixture.h"
#include "PaintedTransistor.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/transistor/Algtr.h"
#include "engine/components/transistor/TransistorInspector.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int kPartX = 100, kPartY = 100, kPartHalf = 25;
constexpr int kUntouched = 7777;

class TransistorInspectionTest : public ComponentsTest
{
protected:
    TransistorInspectionTest() : ComponentsTest(200, 200) {}

    void SetUp() override
    {
        ComponentsTest::SetUp();
        previousApplication_ = get_current_application();
        set_dsp_reg_for_row(kPartX - kPartHalf, kPartY - kPartHalf, kPartX + kPartHalf,
                            kPartY + kPartHalf);
    }
    void TearDown() override
    {
        set_current_application(previousApplication_);
        scan_context().scan.fast = 0;
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        ComponentsTest::TearDown();
    }

    // Paints the part into every plane and the display.
    void Paint(const PaintedTransistorShape& s, int blur = 1)
    {
        kyv::sim::PartPainter painter(width_, height_);
        PaintedTransistor(s, kPartX, kPartY).Paint(painter);
        painter.SetBlur(blur).Paint(red_.data(), width_);
        green_ = red_;
        blue_ = red_;
        screen_ = red_;
    }

    // The same with the display 10 greys lighter: the leads' contrast score
    // falls below 100, so that a presence of 100 after a retry is the
    // trusted value, not the score.
    void PaintOnALighterBoard(const PaintedTransistorShape& s)
    {
        Paint(s);
        for (unsigned char& p : screen_)
            p = static_cast<unsigned char>(std::min(255, p + 10));
    }

    // The type of the painted shape as the inspection sees it at the
    // shape's orientation.
    static TransistorType Type(const PaintedTransistorShape& s)
    {
        const bool across = s.orientation == 90 || s.orientation == 270;
        TransistorType t;
        t.bodyLenX = across ? 2 * s.by : 2 * s.bx;
        t.bodyLenY = across ? 2 * s.bx : 2 * s.by;
        t.leadLenX = static_cast<int>(across ? s.leadH : s.leadW);
        t.leadLenY = static_cast<int>(across ? s.leadW : s.leadH);
        t.leadOfsX = 4;
        t.leadOfsY = 2 * s.by; // the rows' distance: the skew's base
        t.padLenX = static_cast<int>(across ? s.padH : s.padW);
        t.padLenY = static_cast<int>(across ? s.padW : s.padH);
        t.padOfsX = across ? static_cast<int>(2 * s.padOut) : 0;
        t.padOfsY = across ? 0 : static_cast<int>(2 * s.padOut);
        return t;
    }

    // The type put into the dispatch geometry the entry reads.
    static void SetGeometry(const TransistorType& t, std::array<int, 4> procs,
                            std::array<int, 4> sides = {})
    {
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g = CurTypeGeometry{};
        g.bodyLengthX = t.bodyLenX;
        g.bodyLengthY = t.bodyLenY;
        g.leads = {t.leadLenX, t.leadLenY, t.leadOfsX, t.leadOfsY, t.leadPitch};
        g.pads = {t.padLenX, t.padLenY, t.padOfsX, t.padOfsY, t.padPitch};
        g.padValue6 = t.padSpan;
        g.camdata = procs;
        g.filter = t.filter;
        g.numPins = sides;
        g.presenceLimit = t.presenceLimit;
    }

    AlgResults Inspect(int angle)
    {
        AlgResults r{};
        r[kResultSolderJoint] = kUntouched;
        EXPECT_EQ(inspect_transistor(kPartX - kPartHalf, kPartY - kPartHalf, kPartX + kPartHalf,
                                     kPartY + kPartHalf, 0, angle, r),
                  1);
        return r;
    }

    CTransistorInspector Object(const TransistorType& t, int angle, AlgResults& r, int application)
    {
        CTransistorInspector o(
            {kPartX - kPartHalf, kPartY - kPartHalf, kPartX + kPartHalf, kPartY + kPartHalf}, angle,
            0, r, t);
        o.application = application;
        return o;
    }

    int previousApplication_ = 0;
};

TEST(TransistorWindowSearch, TwoEqualWindowsApartAnswerBySelector)
{
    // Two bright windows of 4 samples, 10 samples apart.
    std::vector<int> v(40, 10);
    for (int i = 8; i < 12; ++i)
        v[static_cast<std::size_t>(i)] = 200;
    for (int i = 22; i < 26; ++i)
        v[static_cast<std::size_t>(i)] = 200;
    std::vector<int> work(80);
    const WindowEstimates e = find_window_estimates(v, 4, work);
    EXPECT_TRUE(e.apart);
    EXPECT_EQ(e.forward, 1000); // the first window's middle
    EXPECT_EQ(e.backward, 2400);
    EXPECT_EQ(e.mean, (e.forward + e.backward) / 2);

    AlgResults r{};
    CTransistorInspector o({0, 0, 40, 40}, 0, 0, r, TransistorType{});
    std::copy(v.begin(), v.end(), o.workB.begin());
    EXPECT_EQ(o.FindWindow(40, 4, 1), 1000);
    EXPECT_EQ(o.windowStrength, 0); // unchanged when the estimates disagree
    EXPECT_EQ(o.FindWindow(40, 4, 2), 2400);
    EXPECT_EQ(o.FindWindow(40, 4, 0), 1700);
    EXPECT_GT(o.windowStrength, 20000);
    // Too narrow a window copies the profile and answers 0.
    EXPECT_EQ(o.FindWindow(40, 1, 0), 0);
    EXPECT_EQ(o.workA[10], 200);
}

TEST(TransistorWindowSearch, EstimatesTwoSamplesApartAgreeAndThreeApartDoNot)
{
    // Bright samples on a dark profile; the forward estimate takes the first
    // window of 4, the backward one the last.
    const auto estimates = [](std::initializer_list<int> bright)
    {
        std::vector<int> v(40, 10);
        for (const int i : bright)
            v[static_cast<std::size_t>(i)] = 200;
        std::vector<int> work(80);
        return find_window_estimates(v, 4, work);
    };
    EXPECT_FALSE(estimates({6, 7, 10, 11}).apart) << "2 samples apart";
    EXPECT_TRUE(estimates({6, 10}).apart) << "3 samples apart";
}

struct LocationCase
{
    int application;
    int method; // Proc4
    int orientation;
    double dx, dy;
};

TEST_F(TransistorInspectionTest, LeadLocationFindsOffsetsAtFourOrientations)
{
    // Placement: quadrants (1), the lead inspection (2) and the template
    // scan (3); after reflow the lead inspection (1) and the joint
    // inspection (2).
    for (const LocationCase c : {LocationCase{3, 1, 0, 2, -1},    LocationCase{3, 1, 90, -1.5, 2},
                                 LocationCase{3, 2, 0, 2, -1},    LocationCase{3, 2, 90, -1.5, 2},
                                 LocationCase{3, 2, 180, 1, 1.5}, LocationCase{3, 2, 270, -2, -1},
                                 LocationCase{3, 1, 180, 1, 1.5}, LocationCase{3, 1, 270, -2, -1},
                                 LocationCase{3, 3, 0, 2, -1},    LocationCase{3, 3, 90, -1, 2},
                                 LocationCase{3, 3, 180, 1, 1},   LocationCase{3, 3, 270, -2, -1},
                                 LocationCase{9, 1, 0, 2, -1},    LocationCase{9, 1, 90, -1, 2},
                                 LocationCase{9, 1, 180, 1, 1},   LocationCase{9, 1, 270, -2, -1},
                                 LocationCase{9, 2, 0, 2, -1},    LocationCase{9, 2, 90, -1, 2},
                                 LocationCase{12, 2, 180, 1, 1},  LocationCase{12, 2, 270, -2, -1}})
    {
        SCOPED_TRACE(testing::Message() << "application " << c.application << " method " << c.method
                                        << " orientation " << c.orientation);
        set_current_application(c.application);
        PaintedTransistorShape s;
        s.orientation = c.orientation;
        s.dx = c.dx;
        s.dy = c.dy;
        Paint(s);
        SetGeometry(Type(s), {0, 0, 0, c.method});
        set_result_x_position(kUntouched);
        set_result_y_position(kUntouched);
        const AlgResults r = Inspect(c.orientation);
        const bool across = c.orientation == 90 || c.orientation == 270;
        const double along = across ? c.dy : c.dx;
        const double acrossShift = across ? c.dx : c.dy;
        EXPECT_NEAR(r[kResultEndOffset1], -100 * along, 50);
        EXPECT_NEAR(r[kResultEndOffset2], -100 * along, 50);
        EXPECT_NEAR(r[kResultAcrossOffset], -100 * acrossShift, 50);
        // Tenths of a degree; the joint inspection places its leads on a
        // thresholded copy of the pads and may tilt them by a few tenths.
        EXPECT_NEAR(r[kResultSkew], 0, c.method == 2 ? 8 : 5);
        EXPECT_GT(r[kResultPresence], 40);
        if (c.application == kApplicationGeneral)
        {
            EXPECT_EQ(r[kResultSolderJoint], kUntouched);
        }
        // The part's place in the picture, each axis from its own offsets.
        EXPECT_NEAR(get_result_x_position(), 100 * (kPartX + c.dx), 50);
        EXPECT_NEAR(get_result_y_position(), 100 * (kPartY + c.dy), 50);
    }
}

TEST_F(TransistorInspectionTest, ATurnedPartGivesItsSkewAndAMissingLeadLowersPresence)
{
    set_current_application(kApplicationGeneral);
    PaintedTransistorShape s;
    s.angle = 4;
    Paint(s);
    SetGeometry(Type(s), {0, 0, 0, 1});
    const AlgResults turned = Inspect(0);
    EXPECT_NEAR(std::abs(turned[kResultSkew]), 40, 5);

    s.angle = 0;
    Paint(s);
    const int present = Inspect(0)[kResultPresence];
    s.missingLead3 = true;
    Paint(s);
    EXPECT_LT(Inspect(0)[kResultPresence], present - 5);
}

TEST_F(TransistorInspectionTest, TheCentreLeadEastTurnsTheOrientationAndSharesTheOffsets)
{
    set_current_application(kApplicationGeneral);
    // The part as the camera sees it at 90 degrees; the type says its single
    // lead is east of the pair, and the placement angle is 0.
    PaintedTransistorShape s;
    s.orientation = 90;
    s.dx = 2;
    s.dy = -1;
    Paint(s);
    SetGeometry(Type(s), {0, 0, 0, 1}, {0, 0, 1, 0});
    const AlgResults r = Inspect(0);
    // Measured at 90: [1], [2] along y (100), [3] across (-200); the
    // shares: [3] the mean of the two, [1] and [2] half the across offset.
    EXPECT_NEAR(r[kResultAcrossOffset], 100, 50);
    EXPECT_NEAR(r[kResultEndOffset1], -100, 25);
    EXPECT_EQ(r[kResultEndOffset1], r[kResultEndOffset2]);

    AlgResults unused{};
    TransistorType t = Type(s);
    t.sideEast = 1;
    EXPECT_EQ(Object(t, 0, unused, kApplicationGeneral).orientation, 90);
    t.sideNorth = 1; // north holds 1: the angle alone
    EXPECT_EQ(Object(t, 0, unused, kApplicationGeneral).orientation, 0);
    t = Type(s);
    t.sideWest = 2; // no side holds exactly 1
    EXPECT_EQ(Object(t, 450, unused, kApplicationGeneral).orientation, 90);
}

TEST_F(TransistorInspectionTest, MethodZeroHandsTheShiftedBoxToThePinStatistics)
{
    set_current_application(kApplicationGeneral);
    PaintedTransistorShape s;
    s.dx = 2;
    Paint(s);
    TransistorType t = Type(s);
    t.bodyOfsX = 3;
    SetGeometry(t, {0, 0, 0, 0});
    scan_context().road.dispatch.geometry.bodyOffsetX = 3;
    const AlgResults handed = Inspect(0);
    SetGeometry(t, {0, 0, 0, 0});
    scan_context().road.dispatch.geometry.bodyOffsetX = 3;
    AlgResults direct{};
    direct[kResultSolderJoint] = kUntouched;
    algtr(kPartX - kPartHalf + 3, kPartY - kPartHalf, kPartX + kPartHalf + 3, kPartY + kPartHalf, 0,
          0, direct);
    EXPECT_EQ(handed, direct);

    // A body shift that turns the box over, and sizes of nothing.
    SetGeometry(t, {0, 0, 0, 1});
    AlgResults r{};
    r[kResultPresence] = kUntouched;
    EXPECT_EQ(inspect_transistor(kPartX + 20, kPartY - 20, kPartX - 20, kPartY + 20, 0, 0, r), 1);
    EXPECT_EQ(r[kResultPresence], kUntouched);
    scan_context().road.dispatch.geometry.bodyLengthX = 0.5;
    EXPECT_EQ(inspect_transistor(kPartX - 20, kPartY - 20, kPartX + 20, kPartY + 20, 0, 0, r), 0);
    EXPECT_EQ(r[kResultPresence], kUntouched);
}

TEST_F(TransistorInspectionTest, AFreshObjectBetweenTheRightAnglesMeasuresNothing)
{
    PaintedTransistorShape s;
    Paint(s);
    for (const std::array<int, 2> c :
         {std::array{kApplicationGeneral, 1}, std::array{kApplicationGeneral, 2},
          std::array{kApplicationPost, 1}, std::array{kApplicationWave, 2}})
    {
        set_current_application(c[0]);
        SetGeometry(Type(s), {0, 0, 0, c[1]});
        AlgResults r{};
        r.fill(kUntouched);
        EXPECT_EQ(inspect_transistor(kPartX - kPartHalf, kPartY - kPartHalf, kPartX + kPartHalf,
                                     kPartY + kPartHalf, 0, 45, r),
                  1);
        EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](int v) { return v == kUntouched; }));
    }

    AlgResults unused{};
    CTransistorInspector o = Object(Type(s), 45, unused, kApplicationGeneral);
    o.SetNominalLeads();
    o.SetNominalPads();
    EXPECT_EQ(o.leads, LeadSet{});
    EXPECT_EQ(o.pads, LeadSet{});
    EXPECT_EQ(o.leadScore, (std::array<int, 3>{}));
    EXPECT_EQ(o.bodyEdge1, 0);
}

TEST_F(TransistorInspectionTest, BodyEdgeOffsetsAreLeftAloneOrClearedByThePadMean)
{
    PaintedTransistorShape s;
    Paint(s);
    TransistorType t = Type(s);
    t.filter[1] = 1; // offsets from the body edges
    struct Case
    {
        int filter0;
        int presence;
        bool cleared;
        int presenceAfter;
    };
    for (const Case c :
         {Case{0, 200, false, 200}, Case{255, 200, true, 201}, Case{255, 150, true, 150}})
    {
        t.filter[0] = c.filter0;
        AlgResults r{};
        r.fill(kUntouched);
        r[kResultPresence] = c.presence;
        CTransistorInspector o = Object(t, 0, r, kApplicationPost);
        o.SetNominalPads();
        // Implausible body edges (result 1): stored with 1, which writes
        // nothing, or cleared.
        o.DecideOffsets(o.PadMean(), 1);
        EXPECT_EQ(r[kResultEndOffset1], c.cleared ? 0 : kUntouched);
        EXPECT_EQ(r[kResultSkew], c.cleared ? 0 : kUntouched);
        EXPECT_EQ(r[kResultPresence], c.presenceAfter);
    }
    // Plausible edges with Filter1 exactly 1 store them whatever the mean.
    t.filter[0] = 255;
    AlgResults r{};
    r.fill(kUntouched);
    CTransistorInspector o = Object(t, 0, r, kApplicationPost);
    o.bodyEdge1 = 100 * (kPartX - kPartHalf) + 250;
    o.bodyEdge2 = 100 * (kPartX + kPartHalf) - 150;
    o.DecideOffsets(0, 0);
    EXPECT_EQ(r[kResultEndOffset1], 250);
    EXPECT_EQ(r[kResultEndOffset2], 150);
    EXPECT_EQ(r[kResultAcrossOffset], t.leadOfsY);
}

// A skew from valid body edges is kept up to the type's skew limit and
// cleared past it; at 0 degrees its magnitude counts, whatever its sign.
TEST_F(TransistorInspectionTest, ASkewFromTheBodyEdgesIsClearedPastItsLimit)
{
    PaintedTransistorShape s;
    Paint(s);
    TransistorType t = Type(s);
    t.filter[0] = 255;
    t.filter[1] = 1; // offsets from the body edges
    const auto skewWith = [&](int limit, int edge1)
    {
        t.skewLimit = limit;
        AlgResults r{};
        CTransistorInspector o = Object(t, 0, r, kApplicationPost);
        o.edgesValid = 1;
        o.bodyEdge1 = 100 * (kPartX - kPartHalf) + edge1;
        o.bodyEdge2 = 100 * (kPartX + kPartHalf) - 150;
        o.DecideOffsets(0, 0);
        return r[kResultSkew];
    };
    for (const int edge1 : {250, 50})
    {
        SCOPED_TRACE(edge1);
        const int skew = skewWith(1000000, edge1);
        ASSERT_GT(std::abs(skew), 1);
        EXPECT_EQ(skewWith(std::abs(skew), edge1), skew);
        EXPECT_EQ(skewWith(std::abs(skew) - 1, edge1), 0);
    }
}

TEST_F(TransistorInspectionTest, AFailedPresenceRetriesOnTheDisplayAndTrustsBrightLeads)
{
    PaintedTransistorShape s;
    s.dx = 1;
    // The retried rows lie 27 apart, plausibly 2 from a body 25 long.
    PaintOnALighterBoard(s);
    TransistorType t = Type(s);
    t.bodyLenY = 25;
    t.presenceLimit = 1000; // no score reaches it
    AlgResults r{};
    CTransistorInspector o = Object(t, 0, r, kApplicationPost);
    EXPECT_EQ(o.RetryLeadLocation(), 100);
    EXPECT_EQ(r[kResultPresence], 100);

    // The same geometry with dull leads is not trusted.
    for (unsigned char& p : screen_)
        if (p > 200)
            p = 120;
    AlgResults dull{};
    CTransistorInspector d = Object(t, 0, dull, kApplicationPost);
    EXPECT_NE(d.RetryLeadLocation(), 100);

    // The whole joint inspection: the weak presence retried, 100 stored.
    PaintOnALighterBoard(s);
    set_current_application(kApplicationPost);
    SetGeometry(t, {0, 0, 0, 2});
    EXPECT_EQ(Inspect(0)[kResultPresence], 100);
}

// The retry's own score stands when it reaches the limit; one below it,
// bright leads in plausible places are trusted with 100. On the lighter board
// the score is 92 and the retried rows lie 27 pixels apart: 2 from a body 25
// long, under its eighth; 3 from a body 24 long, not under its eighth.
TEST_F(TransistorInspectionTest, TheRetrysScoreAtTheLimitStandsAndPlausibleLeadsBelowItGive100)
{
    PaintedTransistorShape s;
    s.dx = 1;
    PaintOnALighterBoard(s);
    TransistorType t = Type(s);
    const auto retryWith = [&](int limit, double bodyLenY)
    {
        t.presenceLimit = limit;
        t.bodyLenY = bodyLenY;
        AlgResults r{};
        CTransistorInspector o = Object(t, 0, r, kApplicationPost);
        return o.RetryLeadLocation();
    };
    const int score = retryWith(-1000, 25);
    ASSERT_GT(score, 0);
    ASSERT_NE(score, 100);
    EXPECT_EQ(retryWith(score, 25), score);
    EXPECT_EQ(retryWith(score + 1, 25), 100);
    EXPECT_EQ(retryWith(score + 1, 24), score);
}

// A presence equal to the limit stands; one below it is retried on the
// display, where the bright leads are trusted with 100.
TEST_F(TransistorInspectionTest, APresenceAtTheLimitIsNotRetried)
{
    PaintedTransistorShape s;
    s.dx = 1;
    set_current_application(kApplicationPost);
    TransistorType t = Type(s);
    const auto presenceWith = [&](int limit)
    {
        Paint(s);
        t.presenceLimit = limit;
        SetGeometry(t, {0, 0, 0, 2});
        return Inspect(0)[kResultPresence];
    };
    const int presence = presenceWith(0);
    ASSERT_GT(presence, 0);
    ASSERT_NE(presence, 100);
    EXPECT_EQ(presenceWith(presence), presence);
    EXPECT_EQ(presenceWith(presence + 1), 100);
}

TEST_F(TransistorInspectionTest, AnyBridgedBoxFailsTheComponent)
{
    // Pads as narrow as the leads, so the boxes beside lead 3 lie on the
    // board.
    PaintedTransistorShape s;
    s.padW = 6;
    Paint(s);
    // Solder across the gap between pads 1 and 2: only the first box of
    // mode 5 sees it, the two boxes checked after it are clean.
    for (int y = 112; y < 118; ++y)
        for (int x = 86; x < 115; ++x)
            Grey(x, y) = 250;
    TransistorType t = Type(s);
    t.padSpan = 6;
    t.padPitch = 4;
    t.filter[3] = 200; // brighter than the pads
    for (const int mode : {1, 5})
    {
        SCOPED_TRACE(mode);
        t.filter[2] = mode;
        AlgResults r{};
        CTransistorInspector o = Object(t, 0, r, kApplicationPost);
        o.SetNominalPads();
        o.CheckBridges();
        EXPECT_EQ(r[kResultBridging], 1);
    }
    // Without the solder no box is bridged.
    Paint(s);
    t.filter[2] = 5;
    AlgResults clean{};
    CTransistorInspector o = Object(t, 0, clean, kApplicationPost);
    o.SetNominalPads();
    o.CheckBridges();
    EXPECT_EQ(clean[kResultBridging], 0);
}

TEST_F(TransistorInspectionTest, APadBlobIsPairedWithTheToeOfItsOwnSide)
{
    for (const int orientation : {0, 180})
    {
        SCOPED_TRACE(orientation);
        std::fill(red_.begin(), red_.end(), 40);
        green_ = blue_ = screen_ = red_;
        PaintedTransistorShape s;
        s.orientation = orientation;
        TransistorType t = Type(s);
        t.leadOfsX = 4;
        t.leadOfsY = 4;
        AlgResults r{};
        CTransistorInspector o = Object(t, 0, r, kApplicationPost);
        o.orientation = orientation;
        o.SetNominalLeads();
        o.SetNominalPads();
        // Pad 1 bright in the grey plane only: a blob.
        const int px = LeadX(o.pads, 0), py = LeadY(o.pads, 0);
        for (int y = py - 6; y < py + 6; ++y)
            for (int x = px - 5; x < px + 5; ++x)
                Grey(x, y) = 200;
        // Toe boxes: the lead nearer pad 1 dark, the other bright.
        const int own = std::abs(LeadX(o.leads, 0) - px) < std::abs(LeadX(o.leads, 1) - px) ? 0 : 1;
        o.toeBoxes = {20, 60, 20, 20, 100, 20};
        LeadX(o.toeBoxes, own) = 20;
        LeadX(o.toeBoxes, 1 - own) = 60;
        for (int y = 20; y < 24; ++y)
            for (int x = 60; x < 64; ++x)
                Grey(x, y) = 200;
        o.CheckPadBlobs(100);
        EXPECT_EQ(r[kResultSolderJoint], 1);
    }
}

TEST_F(TransistorInspectionTest, AWaveJointWithALowPadAndABallIsABall)
{
    PaintedTransistorShape s;
    s.padW = s.padH = 24;
    s.padOut = 6;
    Paint(s);
    TransistorType t = Type(s);
    t.proc[0] = 0x10; // the ball compared with the display
    t.lowLevel = 100;
    t.ballLevel = 2;
    t.toeLevel = 0;
    // Running fast: no overlay drawn into the display the ball is compared
    // with.
    scan_context().scan.fast = 1;
    AlgResults r{};
    CTransistorInspector o = Object(t, 0, r, kApplicationWave);
    o.SetNominalLeads();
    o.SetNominalPads();
    // Pad 1 dark in the third plane: low solder.
    const int p1x = LeadX(o.pads, 0), p1y = LeadY(o.pads, 0);
    for (int y = p1y - 12; y < p1y + 12; ++y)
        for (int x = p1x - 12; x < p1x + 12; ++x)
            blue_[static_cast<std::size_t>(y * width_ + x)] = 50;
    o.CheckJoints();
    EXPECT_EQ(r[kResultSolderJoint], 3);

    // A ball on pad 2: a wide bright ring round a duller middle.
    const int bx = LeadX(o.pads, 1), by = LeadY(o.pads, 1);
    for (int y = by - 10; y < by + 10; ++y)
        for (int x = bx - 10; x < bx + 10; ++x)
        {
            const int d = std::max(std::abs(2 * (x - bx) + 1), std::abs(2 * (y - by) + 1));
            const int grey = d < 3 ? 201 : d < 7 ? 210 : 255;
            for (auto* plane : {&red_, &green_, &blue_, &screen_})
                (*plane)[static_cast<std::size_t>(y * width_ + x)] =
                    static_cast<unsigned char>(grey);
        }
    AlgResults ball{};
    CTransistorInspector b = Object(t, 0, ball, kApplicationWave);
    b.SetNominalLeads();
    b.SetNominalPads();
    b.CheckJoints();
    EXPECT_EQ(ball[kResultSolderJoint], 2);
    scan_context().scan.fast = 0;
}

TEST_F(TransistorInspectionTest, AMissingToeFailsUnlessTheToeCheckIsQuiet)
{
    PaintedTransistorShape s;
    Paint(s);
    TransistorType t = Type(s);
    t.leadOfsY = 4;
    t.toeLevel = 1000; // more dark pixels than any toe box holds
    for (const int proc3 : {0, 32})
    {
        SCOPED_TRACE(proc3);
        t.proc[2] = proc3;
        AlgResults r{};
        r[kResultSolderJoint] = kUntouched;
        CTransistorInspector o = Object(t, 0, r, kApplicationPost);
        o.SetNominalLeads();
        o.SetNominalPads();
        o.CheckJoints();
        EXPECT_EQ(r[kResultSolderJoint], proc3 == 32 ? kUntouched : 1);
    }
}

TEST_F(TransistorInspectionTest, TheSingleLeadSearchTakesTheWindowNearerTheExpectedLead)
{
    // Two lead-sized bright patches in one column of the search box, 28
    // pixels apart: the one expected is found, whichever it is.
    kyv::sim::PartPainter painter(width_, height_);
    painter.AddLead(100, 104, 6, 8).AddLead(100, 132, 6, 8);
    painter.Paint(red_.data(), width_);
    PaintedTransistorShape s;
    for (const int expected : {104, 132})
    {
        SCOPED_TRACE(expected);
        AlgResults r{};
        CTransistorInspector o = Object(Type(s), 0, r, kApplicationGeneral);
        o.measureImage = vram;
        o.LocateSingleLeadRows(80, 96, 120, 140, 100, expected);
        EXPECT_NEAR(o.foundY100, 100 * (expected - 96), 50);
        EXPECT_NEAR(o.foundX100, 100 * (100 - 80), 50);
    }
}

TEST_F(TransistorInspectionTest, TheTriangleOverlapOfAWellPlacedPartIsFull)
{
    PaintedTransistorShape s;
    Paint(s);
    AlgResults r{};
    CTransistorInspector o = Object(Type(s), 0, r, kApplicationGeneral);
    o.SetNominalLeads();
    EXPECT_EQ(o.TriangleOverlapScore(kPartX - kPartHalf, kPartY - kPartHalf), 100);
    // Lead 1 pulled in by the half the body's width: a smaller overlap.
    LeadX(o.leads100, 0) += 500;
    const int shifted = o.TriangleOverlapScore(kPartX - kPartHalf, kPartY - kPartHalf);
    EXPECT_LT(shifted, 90);
    EXPECT_GT(shifted, 50);
}

} // namespace
