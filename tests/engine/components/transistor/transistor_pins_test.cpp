// Transistor pin and pad statistics on painted three-pin parts: the offsets
// of a shifted part, the orientation turned by the centre pin's side, the
// centre pin's window, presence limits of either sign, the pin-position
// features of both variants and the feature names.

#include "ChipTypeLibrary.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/transistor/Algtr.h"
#include "engine/components/transistor/PinPadFeatures.h"
#include "engine/components/transistor/TransistorFeatures.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "platform/sim/scene/PartPainter.h"

#include <cstdio>

namespace
{

constexpr int kBoxX1 = 70, kBoxY1 = 105, kBoxX2 = 130, kBoxY2 = 155;
constexpr double kCx = 100, kCy = 130;
// Between the pins along their side, and between the two sides.
constexpr double kAlong = 30, kAcross = 24;
constexpr double kLeadAlong = 6, kLeadAcross = 8;

class TransistorPinsTest : public ChipTypeTest
{
protected:
    void SetUp() override
    {
        ChipTypeTest::SetUp();
        scan_context().road.component.name = "Q1";
        scan_context().road.component.type = "tsot23";
        set_dsp_reg_for_row(kBoxX1, kBoxY1, kBoxX2, kBoxY2);
        // Classifying: the classifier sees every vector, and answers an
        // unknown type with the presence it was given.
        reset_mvc_classification_state();
        store_mvc_training_mode(3);
    }
    void TearDown() override
    {
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        scan_context().road.component = CurrentComponent{};
        store_mvc_training_mode(0);
        reset_mvc_classification_state();
        ChipTypeTest::TearDown();
    }

    // A transistor shifted by (dx, dy) from the box centre: pins along x
    // above and below the body (upright) or along y left and right of it,
    // the centre pin on the first side (top or left), `centreShift` along
    // its side from the middle; each pin on a wider pad. No centre lead when
    // missingCentre.
    void Paint(bool upright, double dx, double dy, double centreShift = 0,
               bool missingCentre = false)
    {
        kyv::sim::PartPainter painter(width_, height_);
        const auto at = [&](double along, double across)
        {
            return upright ? std::pair{kCx + dx + along, kCy + dy + across}
                           : std::pair{kCx + dx + across, kCy + dy + along};
        };
        const double lw = upright ? kLeadAlong : kLeadAcross;
        const double lh = upright ? kLeadAcross : kLeadAlong;
        const std::pair<double, double> pins[3] = {at(centreShift, -kAcross / 2),
                                                   at(-kAlong / 2, kAcross / 2),
                                                   at(kAlong / 2, kAcross / 2)};
        for (const auto& [x, y] : pins)
            painter.AddPad(x, y, lw + 8, lh + 8);
        const auto [bx, by] = at(0, 0);
        painter.AddBody(bx, by, upright ? kAlong + 10 : kAcross - 8,
                        upright ? kAcross - 8 : kAlong + 10);
        for (int i = missingCentre ? 1 : 0; i < 3; ++i)
            painter.AddLead(pins[i].first, pins[i].second, lw, lh);
        painter.SetBlur(3).Paint(red_.data(), width_);
        Geometry(upright);
    }

    // The type's values (algtr halves the lengths: set again before each
    // run).
    CurTypeGeometry& Geometry(bool upright)
    {
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g = CurTypeGeometry{};
        g.bodyLengthX = upright ? kAlong : kAcross;
        g.bodyLengthY = upright ? kAcross : kAlong;
        g.leads[0] = static_cast<int>(upright ? kLeadAlong : kLeadAcross);
        g.leads[1] = static_cast<int>(upright ? kLeadAcross : kLeadAlong);
        g.pads[0] = g.leads[0] + 8;
        g.pads[1] = g.leads[1] + 8;
        return g;
    }

    AlgResults Run(int ori)
    {
        AlgResults r{};
        EXPECT_EQ(algtr(kBoxX1, kBoxY1, kBoxX2, kBoxY2, 0, ori, r), 1);
        return r;
    }
};

// A presence equal to the limit passes and gets its offsets; a negative
// limit passes presences up to its magnitude.
TEST_F(TransistorPinsTest, ThePresenceLimitIsPassedAtItsValueAndInvertedBelowZero)
{
    Paint(true, 2, 3);
    const int presence = Run(0)[kResultPresence];
    ASSERT_GT(presence, 1);
    const struct
    {
        int limit;
        bool passes;
    } cases[] = {
        {presence, true}, {presence + 1, false}, {-presence, true}, {-(presence - 1), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.limit);
        Paint(true, 2, 3);
        Geometry(true).presenceLimit = c.limit;
        const AlgResults r = Run(0);
        EXPECT_EQ(r[kResultPresence], presence);
        EXPECT_EQ(r[kResultAcrossOffset] != 0, c.passes);
    }
}

TEST_F(TransistorPinsTest, AShiftedPartGivesItsOffsetsAlongAndAcross)
{
    Paint(true, 2, 3);
    const AlgResults r = Run(0);
    EXPECT_NEAR(r[kResultEndOffset1], -200, 60);
    EXPECT_NEAR(r[kResultEndOffset2], -200, 60);
    EXPECT_NEAR(r[kResultAcrossOffset], -300, 60);
    EXPECT_NEAR(r[kResultSkew], 0, 15); // tenths of a degree
    EXPECT_GT(r[kResultPresence], 40);
    // The leads and pads of the type were halved for the rest of the
    // component.
    EXPECT_EQ(scan_context().road.dispatch.geometry.leads[0], 3);
    EXPECT_EQ(scan_context().road.dispatch.geometry.pads[1], 8);

    // Without the centre lead the pin boxes are darker.
    Paint(true, 2, 3, 0, true);
    EXPECT_LT(Run(0)[kResultPresence], r[kResultPresence] - 5);

    // The classifier modes hand the chip classifier the 18 values, the
    // offsets first and their difference last.
    Paint(true, 2, 3);
    Geometry(true).bodyFlags = 4;
    const AlgResults classified = Run(0);
    const MvcLastVector v = last_mvc_vector();
    EXPECT_EQ(v.component, "Q1");
    EXPECT_EQ(v.values[0], classified[kResultEndOffset1]);
    EXPECT_EQ(v.values[2], classified[kResultAcrossOffset]);
    EXPECT_EQ(v.values[17], v.values[0] - v.values[1]);
    EXPECT_GT(v.values[3], 150); // the centre pin's mean
    EXPECT_LT(v.values[9], 60);  // the dark body
}

TEST_F(TransistorPinsTest, TheCentrePinsSideTurnsTheOrientation)
{
    // No side holds 1: the orientation stays, an upright part is measured
    // as it is.
    Paint(true, 2, 3);
    AlgResults r = Run(0);
    EXPECT_NEAR(r[kResultAcrossOffset], -300, 60);

    // East = 1 turns a part at 0 degrees by 90: measured sideways, centre
    // pin first, then the offsets turned for a centre pin east.
    Paint(false, 2, 3);
    Geometry(false).numPins = {0, 0, 1, 0};
    r = Run(0);
    EXPECT_NEAR(r[kResultAcrossOffset], -300, 60);
    EXPECT_NEAR(r[kResultEndOffset1], -100, 40);
    EXPECT_EQ(r[kResultEndOffset1], r[kResultEndOffset2]);

    // The same part at 90 degrees with no side: measured the same, not
    // turned afterwards.
    Geometry(false);
    const AlgResults at90 = Run(90);
    EXPECT_NEAR(at90[kResultAcrossOffset], -200, 60);
    EXPECT_NEAR(at90[kResultEndOffset1], -300, 60);
    EXPECT_NEAR(at90[kResultEndOffset2], -300, 60);

    // A set method (CAMDATA value 1) keeps the orientation whatever the
    // sides say: measured upright, the sideways part is not found.
    Geometry(false).numPins = {0, 0, 1, 0};
    scan_context().road.dispatch.geometry.camdata[0] = 1;
    r = Run(0);
    EXPECT_GT(std::abs(r[kResultAcrossOffset] + 300), 100);
}

TEST_F(TransistorPinsTest, CamdataThreeInsetsTheCentrePinWindow)
{
    // The centre pin stands 12 pixels from the middle, 3 past the first
    // pin: a window inset by a tenth of the 30 pixels starts on it, one of
    // forty per cent is no inset at all.
    Paint(true, 0, 0, -12);
    const auto run = [&](int k)
    {
        Geometry(true).camdata[2] = k;
        return Run(0);
    };
    const AlgResults none = run(0);
    EXPECT_NEAR(none[kResultEndOffset1], 1200, 100);
    EXPECT_EQ(run(40), none);
    const AlgResults tenth = run(10);
    EXPECT_LT(tenth[kResultEndOffset1], none[kResultEndOffset1] - 100);
    // The window's middle (start plus half its length) stays put.
    EXPECT_EQ(tenth[kResultEndOffset2], none[kResultEndOffset2]);
}

TEST_F(TransistorPinsTest, APresenceLimitOfEitherSignGatesTheOffsets)
{
    Paint(true, 2, 3);
    const int presence = Run(0)[kResultPresence];
    struct Case
    {
        int limit;
        bool offsets;
    };
    for (const Case c : {Case{presence - 20, true}, Case{presence + 20, false},
                         Case{-(presence + 20), true}, Case{-(presence - 20), false}})
    {
        Geometry(true).presenceLimit = c.limit;
        const AlgResults r = Run(0);
        EXPECT_EQ(r[kResultPresence], presence) << c.limit;
        EXPECT_EQ(r[kResultAcrossOffset] != 0, c.offsets) << c.limit;
    }
}

TEST_F(TransistorPinsTest, PinPadFeaturesOfOnePlaneAndOfTwo)
{
    Paint(true, 0, 0);
    const PinPoint p1{15, 37}, p2{45, 37}, p3{30, 13}; // from the box corner
    AlgResults r{};
    EXPECT_EQ(transistor_pin_pad_features(0, 0, 0, kBoxX1, kBoxY1, kBoxX2, kBoxY2, p1, p2, p3, r,
                                          PinPadVariant::SinglePlane),
              0);
    const int onePlane = r[kResultPresence];
    EXPECT_GT(onePlane, 100); // bright leads inside a ring of pad and board
    MvcLastVector v = last_mvc_vector();
    EXPECT_EQ(v.component, "Q1");
    EXPECT_EQ(v.values[0], 0);   // offsets not measured here
    EXPECT_GT(v.values[3], 180); // the centre pin's mean first

    // Two planes: a second plane as dark as the board, and pads whose
    // bright part lies 2 pixels right of each pin.
    std::fill(green_.begin(), green_.end(), 60);
    kyv::sim::PartPainter painter(width_, height_);
    for (const PinPoint p : {p1, p2, p3})
        painter.AddLead(kBoxX1 + p.x + 2.5, kBoxY1 + p.y + 0.5, 6, 8);
    painter.Paint(red_.data(), width_);
    const int previousMask = mvc_feature_mask();
    Geometry(true).extra[4] = 3;
    r = AlgResults{};
    transistor_pin_pad_features(0, 0, 0, 0, 0, 0, 0, {kBoxX1 + p1.x, kBoxY1 + p1.y},
                                {kBoxX1 + p2.x, kBoxY1 + p2.y}, {kBoxX1 + p3.x, kBoxY1 + p3.y}, r,
                                PinPadVariant::TwoPlanes);
    v = last_mvc_vector();
    for (int pin = 0; pin < 3; ++pin)
    {
        EXPECT_NEAR(v.values[static_cast<std::size_t>(12 + 2 * pin)], -200, 30) << pin;
        EXPECT_NEAR(v.values[static_cast<std::size_t>(13 + 2 * pin)], 0, 30) << pin;
        EXPECT_NEAR(v.values[static_cast<std::size_t>(6 + pin)], 60, 1) << pin;
    }
    const auto sum3 = [&](int from)
    {
        const auto at = [&](int i) { return v.values[static_cast<std::size_t>(from + i)]; };
        return (at(0) + at(1) + at(2)) / 3;
    };
    EXPECT_EQ(r[kResultPresence], sum3(0) + sum3(3) - sum3(6));
    EXPECT_EQ(mvc_feature_mask(), previousMask);
}

TEST_F(TransistorPinsTest, FeatureNamesAndMasks)
{
    char name[8] = {};
    get_transistor_feature_name(0, name, sizeof name);
    EXPECT_STREQ(name, "TopO");
    get_transistor_feature_name(17, name, sizeof name);
    EXPECT_STREQ(name, "Skew");
    for (const int outside : {18, -1})
    {
        get_transistor_feature_name(outside, name, sizeof name);
        EXPECT_STREQ(name, "x") << outside;
    }
    get_transistor_feature_name(11, name, 3);
    EXPECT_STREQ(name, "Pd");

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    print_transistor_feature_names(file);
    std::rewind(file);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
    std::fclose(file);
    EXPECT_STREQ(line, "TopO BotO HorO  Pm1  Pm2  Pm3  Ps1  Ps2  Ps3  BMe  BSi Pdm1 Pdm2 Pdm3 "
                       "Pds1 Pds2 Pds3 Skew ");

    EXPECT_EQ(transistor_feature_mask(1), 0xffff);
    EXPECT_EQ(transistor_feature_mask(2), 0xfff | 0x30000);
    EXPECT_EQ(transistor_feature_mask(3), 0xfff);
    EXPECT_EQ(transistor_feature_mask(0), 0x3ffff);
}

} // namespace

namespace
{

// Boxes at the image's edge, lengths beyond it or none, and pins outside
// the image read nothing outside the planes (AddressSanitizer watches the
// fixture's exact planes); a box of no size is refused.
TEST_F(TransistorPinsTest, EdgeBoxesAndOddLengthsStayInsideThePlanes)
{
    Paint(true, 0, 0);
    struct Case
    {
        int x1, y1, x2, y2, ori;
        double length;
    };
    for (const Case c : {Case{0, 0, 60, 50, 0, 30}, Case{140, 210, 199, 259, 90, 30},
                         Case{70, 105, 130, 155, 180, 5000}, Case{70, 105, 130, 155, 270, 0}})
    {
        CurTypeGeometry& g = Geometry(true);
        g.bodyLengthX = g.bodyLengthY = c.length;
        g.camdata[1] = 150; // the blob masking too
        g.bodyFlags = 4;
        AlgResults r{};
        EXPECT_EQ(algtr(c.x1, c.y1, c.x2, c.y2, 2, c.ori, r), 1);
    }
    AlgResults r{};
    EXPECT_EQ(algtr(70, 105, 70, 155, 0, 0, r), 0);
    for (const PinPadVariant variant : {PinPadVariant::SinglePlane, PinPadVariant::TwoPlanes})
        transistor_pin_pad_features(0, 0, 0, 190, 250, 199, 259, {-5, -5}, {300, 300}, {9, 9}, r,
                                    variant);
}

} // namespace
