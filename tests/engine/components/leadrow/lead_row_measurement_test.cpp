// The lead-row measurement's validation, modes and windows, default results,
// lead points, band pitch estimators and marks, on small known cases.

#include "ComponentsFixture.h"

#include "engine/components/leadrow/measurement/LeadRowMeasurement.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{

class LeadRow : public ComponentsTest
{
protected:
    LeadRow() : ComponentsTest(400, 300) {}

    // A row along x in orientation 0 over this picture.
    std::unique_ptr<CLeadRowMeasurement> Row(int x0, int y0, int x1, int y1, int leads,
                                             int pitchTenths, int leadWidth = 3,
                                             int leadLength = 10, int bandSize = 0,
                                             int bandOffset = 0, int band = 0)
    {
        return std::make_unique<CLeadRowMeasurement>(
            x0, y0, x1, y1, 0, 1, 1, 0, XS, YS, red_.data(), green_.data(), leadWidth, leadLength,
            pitchTenths, leads, bandSize, bandOffset, band);
    }
};

TEST(RoundHalfDown, HalvesGoDown)
{
    struct Case
    {
        double value;
        int expected;
    };
    const Case cases[] = {{2.5, 2},   {-2.5, -3}, {2.51, 3}, {-2.49, -2},        {0.5, 0},
                          {-0.5, -1}, {7, 7},     {-7, -7},  {1e300, 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(round_half_down(c.value), c.expected) << c.value;
}

TEST_F(LeadRow, ValidationBounds)
{
    struct Case
    {
        int leads, pitchTenths, leadLength;
        bool measure, pitch;
    };
    // Box 300 x 100: along 300, across 100; lead width 3 (1 for the long rows).
    const Case cases[] = {
        {2, 40, 10, false, false},  {3, 40, 10, true, false},   {4, 40, 10, true, true},
        {127, 22, 10, true, true},  {128, 22, 10, true, false}, {129, 22, 10, false, false},
        {5, 5, 10, false, true},    // pitch 0.5: refused, or 20.0 for learning
        {5, 40, 100, false, false}, // the lead length of the whole box across
        {5, 40, 0, true, true},     // a lead length of 0 becomes 3
        {5, 25, 10, false, true},   // a pitch (2.5) not above the lead width
    };
    for (const Case& c : cases)
    {
        const int width = c.leads > 100 ? 1 : 3;
        auto measure = Row(0, 0, 300, 100, c.leads, c.pitchTenths, width, c.leadLength);
        auto learn = Row(0, 0, 300, 100, c.leads, c.pitchTenths, width, c.leadLength);
        EXPECT_EQ(measure->Validate(), c.measure) << c.leads << " leads, " << c.pitchTenths;
        EXPECT_EQ(learn->ValidateForPitch(), c.pitch) << c.leads << " leads, " << c.pitchTenths;
        if (c.pitchTenths == 5)
        {
            EXPECT_DOUBLE_EQ(learn->NominalPitch(), 20.0);
        }
    }
}

TEST_F(LeadRow, ModesAndWindows)
{
    Fill(red_, XS, [](int x, int y) { return y > 200 && (x / 6) % 2 == 0 ? 200 : 50; });
    struct Case
    {
        int leads;
        int mode;
        int windows;
    };
    for (const Case c : {Case{5, 0, 1}, Case{6, 1, 2}, Case{17, 1, 2}, Case{18, 2, 3}})
    {
        auto row = Row(20, 160, 260, 260, c.leads, 120);
        ASSERT_EQ(row->Measure(), 1) << c.leads;
        EXPECT_EQ(row->Mode(), c.mode) << c.leads;
        const CLeadRowMeasurement::Window& first = row->WindowAt(0);
        EXPECT_EQ(first.xStart, 20);
        EXPECT_EQ(first.yStart, 210); // across: the half at the scan edge
        EXPECT_EQ(first.yEnd, 259);
        if (c.leads == 6) // split at the box's middle
        {
            EXPECT_EQ(first.xEnd, 140);
            EXPECT_EQ(row->WindowAt(1).xStart, 140);
            EXPECT_EQ(row->WindowAt(1).xEnd, 259);
        }
        if (c.mode == 0)
        {
            EXPECT_EQ(first.xEnd, 259);
            EXPECT_EQ(row->GetRowOffsetX(), 0);
            EXPECT_EQ(row->GetRowOffsetY(), 0);
        }
        if (c.mode == 2)
        {
            const double p = row->GlobalPitchValue();
            EXPECT_EQ(row->WindowAt(2).xStart, static_cast<int>(140 - 2 * p));
            EXPECT_EQ(row->WindowAt(2).xEnd, static_cast<int>(140 + 2 * p));
        }
        EXPECT_EQ(row->GetLeadX(0), 0);
        EXPECT_EQ(row->GetLeadX(129), 0);
        EXPECT_EQ(row->GetLeadY(-3), 0);
    }
}

TEST_F(LeadRow, RowOffsetsByOrientation)
{
    // Box 100 x 60: half extents 50 and 30; lead starts 4 and 6 and length 10
    // put the leads' far end s = 15 lines from the scan edge; the bottom row
    // centre lies at 52.25 along the row.
    struct Case
    {
        int sideFlag, verticalRow, x, y;
    };
    const Case cases[] = {
        {1, 0, 225, 1500},  // 0: along x, offsets upward
        {0, 0, 225, -1500}, // 1: along x, offsets downward
        {0, 1, -3500, 225}, // 2: along y, offsets rightward
        {1, 1, 3500, 225},  // 3: along y, offsets leftward
    };
    for (const Case& c : cases)
    {
        const int alongBox = c.verticalRow != 0 ? 60 : 100;
        CLeadRowMeasurement row(10, 20, 110, 80, 0, 1, c.sideFlag, c.verticalRow, XS, YS,
                                red_.data(), red_.data(), 3, 10, 100, 8, 0, 0, 0);
        row.SetModeValue(1);
        row.SetLeadStarts(4, 6, 0);
        row.SetRowCentres(0, alongBox / 2.0 + 2.25);
        EXPECT_EQ(row.GetRowOffsetX(), c.x) << row.Orientation();
        EXPECT_EQ(row.GetRowOffsetY(), c.y) << row.Orientation();
        row.SetModeValue(0);
        EXPECT_EQ(row.GetRowOffsetX(), 0);
        EXPECT_EQ(row.GetRowOffsetY(), 0);
    }
}

TEST_F(LeadRow, FailedValidationGivesTheNominalRowCentredInTheBox)
{
    // The pitch (10) is fine; the lead length reaches across the box.
    auto refused = Row(0, 50, 100, 90, 4, 100, 3, 40);
    EXPECT_EQ(refused->Measure(), 0);
    EXPECT_EQ(refused->Mode(), 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ(refused->BottomPoint(i).x, 35 + 10 * i) << i;
        EXPECT_DOUBLE_EQ(refused->BottomPoint(i).y, 90 - 40) << i;
    }
    EXPECT_EQ((std::vector<int>{refused->GetLeadX(1), refused->GetLeadX(2), refused->GetLeadX(3),
                                refused->GetLeadX(4)}),
              (std::vector<int>{-1500, -500, 500, 1500}));
    // Drawn in the failure colour (4).
    ASSERT_FALSE(display_->lines.empty());
    EXPECT_EQ(display_->lines.front().colour, 4);

    // A row longer than the points hold stays within them.
    auto tooMany = Row(0, 0, 400, 100, 500, 20, 1, 10);
    EXPECT_EQ(tooMany->Measure(), 0);
    EXPECT_EQ(tooMany->GetLeadX(128), round_half_down((tooMany->BottomPoint(127).x - 200) * 100));
}

TEST_F(LeadRow, LeadStartsAlongTheRow)
{
    auto row = Row(0, 0, 200, 100, 8, 100);
    row->SetDefaults();
    row->SetModeValue(1);
    row->SetLeadStarts(10, 14, 0);
    row->SetRowCentres(100, 100);
    row->SetBandPitches(10, 10);
    row->ComputeLeadPoints();
    const double expected[] = {9.2, 10, 10.8, 11.6, 12.4, 13.2, 14, 14.8};
    for (int i = 0; i < 8; ++i)
    {
        // Orientation 0: offsets count upward from the window's bottom (100).
        EXPECT_NEAR(100 - row->TopPoint(i).y, expected[i], 1e-12) << i;
        EXPECT_NEAR(100 - row->BottomPoint(i).y, expected[i] + 10, 1e-12) << i;
        EXPECT_DOUBLE_EQ(row->TopPoint(i).x, 100 - 35 + 10 * i) << i;
    }

    auto single = Row(0, 0, 200, 100, 1, 100);
    single->SetDefaults();
    single->SetRowCentres(50, 50);
    single->ComputeLeadPoints(); // mode 0 with one lead: no points
    EXPECT_DOUBLE_EQ(single->BottomPoint(0).x, 0);
}

TEST_F(LeadRow, PlausibilityAgainstTheNominalPitch)
{
    auto row = Row(0, 0, 200, 100, 8, 100);
    EXPECT_DOUBLE_EQ(row->PlausiblePitch(10.2), 10.2);
    EXPECT_DOUBLE_EQ(row->PlausiblePitch(10.4), 10);
    EXPECT_DOUBLE_EQ(row->PlausiblePitch(9.6), 10);
    EXPECT_DOUBLE_EQ(row->PlausiblePitch(0), 10); // no measurement
    EXPECT_DOUBLE_EQ(row->PlausiblePitch(std::nan("")), 10);
}

TEST_F(LeadRow, FftPitchOfProfiles)
{
    auto row = Row(0, 0, 200, 100, 8, 160);
    const auto comb = [](int n, double pitch, int first)
    {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            v[static_cast<std::size_t>(i)] =
                i >= first && std::fmod(i - first, pitch) < pitch / 2 ? 200 : 40;
        return v;
    };
    CProfile p;
    p.SetFromDoubles(comb(63, 16, 0).data(), 63);
    EXPECT_EQ(row->FftPitch(p), 0); // too short: no transform
    EXPECT_EQ(p.At(7), 200);        // and not smoothed
    EXPECT_EQ(p.At(8), 40);
    p.SetFromDoubles(comb(64, 16, 0).data(), 64);
    EXPECT_NEAR(row->FftPitch(p), 16, 0.5);
    p.SetFromDoubles(comb(512, 16, 0).data(), 512);
    EXPECT_NEAR(row->FftPitch(p), 16, 0.05);

    // 700 samples: the middle 512 from sample 94 are transformed. A strong
    // period of 5 outside them leaves the pitch of 16 inside.
    std::vector<double> mixed = comb(700, 16, 0);
    for (int i = 0; i < 700; ++i)
        if (i < 94 || i >= 606)
            mixed[static_cast<std::size_t>(i)] = i % 5 < 2 ? 255 : 0;
    p.SetFromDoubles(mixed.data(), 700);
    EXPECT_NEAR(row->FftPitch(p), 16, 0.3);

    // The peak at bin 40 with 80 % of it at bin 20: the peak was the second
    // harmonic, the pitch doubles; with 60 % it stays.
    for (const double share : {0.8, 0.6})
    {
        std::vector<double> two(512);
        for (int i = 0; i < 512; ++i)
            two[static_cast<std::size_t>(i)] = 100 + 50 * std::cos(2 * M_PI * 40 * i / 512) +
                                               share * 50 * std::cos(2 * M_PI * 20 * i / 512);
        p.SetFromDoubles(two.data(), 512);
        EXPECT_NEAR(row->FftPitch(p), share > 0.7 ? 25.6 : 12.8, 0.01) << share;
    }
    const std::vector<double> dark(256, 0);
    p.SetFromDoubles(dark.data(), 256);
    EXPECT_EQ(row->FftPitch(p), 0); // a flat spectrum: no period
}

TEST_F(LeadRow, RowPeakPrefersAnAlmostAsHighPeakNearerTheMiddle)
{
    for (const double share : {0.85, 0.8})
    {
        std::vector<double> s(100, 0);
        // The main peak at 20, a second at 52, near the middle (50).
        for (int k = -4; k <= 4; ++k)
        {
            s[static_cast<std::size_t>(20 + k)] = 100 - 20 * std::abs(k);
            s[static_cast<std::size_t>(52 + k)] = share * (100 - 20 * std::abs(k));
        }
        CProfile scores;
        scores.SetFromDoubles(s.data(), 100);
        EXPECT_DOUBLE_EQ(CLeadRowMeasurement::ChooseRowPeak(scores), share > 0.8 ? 52 : 20)
            << share;
    }
}

TEST_F(LeadRow, MarksAndBandContrast)
{
    // Lead width 5: half 2.5, the bracket's sides at x - 3 and x + 2.
    auto row = Row(0, 0, 200, 100, 8, 100, 5);
    row->DrawLeadBracket(3, 50, 60, 0, 1);
    EXPECT_EQ(display_->lines, (std::vector<RecordingDisplay::Line>{
                                   {1, 47, 60, 52, 60}, {1, 47, 60, 47, 57}, {1, 52, 60, 52, 57}}));
    display_->lines.clear();
    row->DrawLeadBox(2, 50, 60, 2, 3);
    EXPECT_EQ(
        display_->lines,
        (std::vector<RecordingDisplay::Line>{
            {2, 50, 57, 50, 62}, {2, 50, 57, 52, 57}, {2, 50, 62, 52, 62}, {2, 52, 57, 52, 62}}));

    // Band means: bright ends, a darker middle.
    Fill(red_, XS, [](int, int y) { return y < 40 ? 180 : y < 50 ? 60 : 200; });
    EXPECT_DOUBLE_EQ(row->BandMean(nullptr, 3, 10, 10, 0), 0);
    auto banded = Row(10, 20, 110, 80, 6, 150, 3, 30, 6, 10, 1);
    banded->SetBandWidths();
    EXPECT_TRUE(banded->UserBandEnabled());
    EXPECT_EQ(banded->TopBandWidth(), 10);
    EXPECT_EQ(banded->BottomBandWidth(), 14);
    auto plain = Row(10, 20, 110, 80, 6, 150, 3, 30);
    plain->Measure();
    EXPECT_EQ(plain->GetBandContrast(), 0); // no user band: no contrast
    auto user = Row(10, 20, 110, 80, 6, 150, 3, 30, 4, 2, 1);
    user->SetBandWidths();
    EXPECT_EQ(user->TopBandWidth(), 2);
    display_->lines.clear();
    user->SetDefaults();
    user->ComputeLeadPoints();
    user->MarkLeads(nullptr, true);
    // Top boxes of size max(2, 3) - 1 = 2 in colour 1, user boxes in colour 2.
    ASSERT_GE(display_->lines.size(), 4u);
    const RecordingDisplay::Line& side = display_->lines[1];
    EXPECT_EQ(std::abs(side.y1 - side.y0), 2);
    EXPECT_EQ(side.colour, 1);
    EXPECT_EQ(display_->lines[8].colour, 2);
}

} // namespace
