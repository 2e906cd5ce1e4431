// The skew unit, the angle helper and the skew corrections for the board's
// rotation, the global angle and the SOIC end shift.

#include "RoadFixture.h"

#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"

namespace
{

// Tests how angles become skew units and how a skew result is then corrected for the board's
// rotation, the global angle and the SOIC end shift. Precision, correction mode and global angle
// outlive a call, so every test begins and ends with a reset. The panel rotation is saved and
// restored separately. Each test sets the rotation or precision it needs before it measures.
class SkewCorrectionsTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        reset_skew_corrections();
        savedRotation_ = get_panel_rotation();
    }
    void TearDown() override
    {
        set_panel_rotation_raw(savedRotation_);
        reset_skew_corrections();
        RoadFixture::TearDown();
    }
    double savedRotation_ = 0;
};

TEST_F(SkewCorrectionsTest, Atan2DegreesInSkewUnits)
{
    EXPECT_EQ(atan2_degrees(1, 0), 0.0);
    // 45 degrees at the precision of 10 left by the reset: 45 x 10 = 450.
    EXPECT_NEAR(atan2_degrees(1, 1), 450.0, 1e-4);
    set_skew_precision(100, -1);
    EXPECT_NEAR(atan2_degrees(-1, 1), -4500.0, 1e-3);
    // The older factor, slightly above 180 / pi.
    EXPECT_DOUBLE_EQ(atan2_degrees(1, 1), std::atan2(1.0, 1.0) * 100 * 57.295780490442965);
}

TEST_F(SkewCorrectionsTest, PrecisionTakesOnlyTenHundredOrThousand)
{
    set_skew_precision(50, -1);
    EXPECT_EQ(get_skew_precision(), 10);
    EXPECT_EQ(can_correct_skew(), 0);
    set_skew_precision(1000, 2);
    EXPECT_EQ(get_skew_precision(), 1000);
    EXPECT_EQ(can_correct_skew(), 2);
    // A refused precision keeps the last accepted one, here 1000, and -1 leaves the correction
    // mode at 2.
    set_skew_precision(7, -1);
    EXPECT_EQ(get_skew_precision(), 1000);
    EXPECT_EQ(can_correct_skew(), 2);
}

TEST_F(SkewCorrectionsTest, RotationCorrectionSparesTheReversedPartButNotTheGlobalAngle)
{
    set_panel_rotation_raw(0.01); // 0.573 degrees: 5 skew units at precision 10
    set_global_theta(3);
    struct Case
    {
        int can;
        int skew;
        // Modes 1 and 3 subtract the rotation's 5 units, mode 2 adds them and mode 0 ignores them.
        // A skew of 1800 loses only the global 3, giving 1797.
        int expected;
    } cases[] = {
        {1, 100, 100 - 5 - 3}, {2, 100, 100 + 5 - 3}, {3, 100, 100 - 5 - 3},
        {0, 100, 100 - 3},     {1, 1800, 1800 - 3},
    };
    for (const Case& c : cases)
    {
        set_skew_precision(10, c.can);
        int skew = c.skew;
        EXPECT_EQ(correct_skew_for_board_rotation(&skew), c.can);
        EXPECT_EQ(skew, c.expected) << "can " << c.can << " skew " << c.skew;
    }
}

TEST_F(SkewCorrectionsTest, SoicShiftMovesTheEndsApart)
{
    set_panel_rotation_raw(0.01);
    AlgResults r{};
    r[1] = 100;
    r[2] = 200;
    soicskew_shift(r, 40, 1); // tan(0.01) x 50 x 40 = 20.0007
    EXPECT_EQ(r[1], 80);
    EXPECT_EQ(r[2], 220);
    // A last argument of 0 reverses the shift: 80 + 20 and 220 - 20 give the starting values back.
    soicskew_shift(r, 40, 0);
    EXPECT_EQ(r[1], 100);
    EXPECT_EQ(r[2], 200);
}

} // namespace
