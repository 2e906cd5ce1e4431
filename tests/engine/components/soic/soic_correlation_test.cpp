// The SOIC correlation search: painted SOICs in the four area modes found by
// the whole run, the comb templates and their normalisation, the valley
// search on given profiles, the skew rules, the channel choice, the bounds of
// the scan, and the run as the SOIC inspection calls it.

#include "ComponentsFixture.h"
#include "PaintedSoic.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/components/soic/AlgSoicCor.h"
#include "engine/components/soic/SoicCorrelationRun.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

class SoicCorrelation : public ComponentsTest
{
protected:
    std::unique_ptr<AlgSoicCor> Search(PaintedSoic& part, const SoicCase& c, int fast = 1,
                                       int channel = 0, unsigned char* plane2 = nullptr)
    {
        return std::make_unique<AlgSoicCor>(
            part.X1(), part.Y1(), part.X2(), part.Y2(), fast, part.Orientation(), part.Width(),
            part.Height(), part.Pixels(), plane2 != nullptr ? plane2 : part.Pixels(), c.leads1,
            c.leads2, c.skip1, c.skip2, part.PitchTenths(), part.LeadLenX(), part.LeadLenY(),
            part.BodyLenX(), part.BodyLenY(), channel, *profiles_);
    }
    // A search of a given geometry on no image (for single steps).
    std::unique_ptr<AlgSoicCor> Geometry(int leads1, int leads2, int body, int leadLength,
                                         int across = 400, int along = 300)
    {
        return std::make_unique<AlgSoicCor>(0, 0, across, along, 1, 0, 0, 0, nullptr, nullptr,
                                            leads1, leads2, 0, 0, 127, leadLength, 6, body, 0, 0,
                                            *profiles_);
    }

    std::unique_ptr<SoicCorrelationProfiles> profiles_ =
        std::make_unique<SoicCorrelationProfiles>();
};

struct ModeCase
{
    const char* name;
    SoicCase soic;
    int mode;
};

// Rows of 3 and 12 with a skip of 4, 12 and 10, 3 and 14, 10 and 10 with a
// short body, 3 and 3 with a short body; each with rows along y and along x.
const ModeCase kModeCases[] = {
    {"3_12_skip4", {true, 3, 12, 0, 4, 12.7, 6, 14, 60, 0, 0.3, 0.2}, 1},
    {"12_10", {true, 12, 10, 0, 0, 12.7, 6, 14, 60, 0, -0.4, 0.35}, 2},
    {"3_14", {true, 3, 14, 0, 0, 10.2, 5, 12, 56, 0, 0.1, -0.3}, 1},
    {"10_10_short", {true, 10, 10, 0, 0, 12.7, 6, 14, 34, 0, 0.25, 0.45}, 3},
    {"3_3_short", {true, 3, 3, 0, 0, 12.7, 6, 14, 34, 0, -0.2, 0.1}, 0},
};

// The rows' across positions lie up to about 1.2 pixels inside the painted
// rows (the 3-pixel scan line scores a row as long as it touches a lead;
// less with more noise); their middle and the along positions hold half a
// pixel.
constexpr double kRowAcrossLimit = 1.25;

TEST_F(SoicCorrelation, PaintedPartsInEveryAreaModeAreFoundWithinHalfAPixel)
{
    for (const ModeCase& m : kModeCases)
        for (const bool vertical : {true, false})
            for (const double shift : {0.0, 0.5})
            {
                SoicCase c = m.soic;
                c.vertical = vertical;
                c.shiftAcross += shift;
                c.shiftAlong -= shift / 2;
                PaintedSoic part(c);
                const auto search = Search(part, c);
                SCOPED_TRACE(std::string(m.name) + (vertical ? " vertical " : " horizontal ") +
                             std::to_string(shift));
                EXPECT_EQ(search->Inspect(), 0);
                EXPECT_EQ(search->AreaMode(), m.mode);
                const double row1 = search->GetRow1Across() / 100.0;
                const double row2 = search->GetRow2Across() / 100.0;
                EXPECT_NEAR((row1 + row2) / 2, (part.Row1Across() + part.Row2Across()) / 2, 0.5);
                EXPECT_NEAR(row1, part.Row1Across(), kRowAcrossLimit);
                EXPECT_NEAR(row2, part.Row2Across(), kRowAcrossLimit);
                EXPECT_NEAR(search->GetRow1Along() / 100.0, part.CombAlong(), 0.5);
                EXPECT_NEAR(search->GetRow2Along() / 100.0, part.CombAlong(), 0.5);
                EXPECT_EQ(search->GetSlope100(), 0);
                EXPECT_EQ(search->Extension(), 7);
                EXPECT_GT(search->Robustness(), 0);
                // The run's profiles are given back.
                EXPECT_EQ(profiles_->score1.Size(), 0);
                EXPECT_EQ(profiles_->max1.Size(), 0);
            }
}

TEST_F(SoicCorrelation, APartTurnedByThreeDegreesGivesItsSlope)
{
    // Clockwise on the screen: rows along y give a negative slope, rows along
    // x a positive one (the slope is negated for them).
    const double slope = 100 * std::sin(3 * 3.14159265358979323846 / 180);
    for (const ModeCase& m : kModeCases)
        for (const bool vertical : {true, false})
        {
            SoicCase c = m.soic;
            c.vertical = vertical;
            c.angleDegrees = 3;
            PaintedSoic part(c);
            const auto search = Search(part, c);
            SCOPED_TRACE(std::string(m.name) + (vertical ? " vertical" : " horizontal"));
            EXPECT_EQ(search->Inspect(), 0);
            EXPECT_NEAR(search->GetSlope100(), vertical ? -slope : slope, 1.0);
        }
}

TEST_F(SoicCorrelation, LeadsAsWideAsThePitchRunNoSearch)
{
    SoicCase c = kModeCases[1].soic;
    c.leadWidth = 13; // the pitch, 12.7, taken to whole tenths: 127
    c.pitch = 13;
    PaintedSoic part(c);
    const auto search = Search(part, c, 0);
    EXPECT_EQ(search->Inspect(), -1);
    EXPECT_EQ(search->GetRow1Across(), 0);
    EXPECT_EQ(search->GetRow2Across(), c.body * 100);
    EXPECT_EQ(search->GetRow1Along(), 0);
    EXPECT_EQ(search->GetRow2Along(), 0);
    EXPECT_EQ(search->GetSlope100(), 0);
    EXPECT_TRUE(display_->boxes.empty()); // no search areas drawn
}

TEST_F(SoicCorrelation, SearchAreasAreDrawnUnlessTheFastFlagIsSet)
{
    for (const int fast : {0, 1})
    {
        display_->boxes.clear();
        display_->lines.clear();
        SoicCase c = kModeCases[1].soic;
        PaintedSoic part(c);
        const auto search = Search(part, c, fast);
        search->Inspect();
        if (fast != 0)
        {
            EXPECT_TRUE(display_->boxes.empty());
            EXPECT_TRUE(display_->lines.empty());
            continue;
        }
        ASSERT_EQ(display_->boxes.size(), 4u);
        for (int k = 0; k < 4; ++k)
        {
            const AlgSoicCor::Area& a = search->AreaAt(k);
            EXPECT_EQ(
                display_->boxes[static_cast<std::size_t>(k)],
                (RecordingDisplay::Line{2, a.acrossStart, a.alongStart, a.acrossEnd, a.alongEnd}));
        }
        EXPECT_FALSE(display_->lines.empty()); // rows and combs
    }
}

TEST_F(SoicCorrelation, AVerboseRunDrawsTheBandGraphsAndMeasuresAlike)
{
    // Channel setting 10: red with the verbose display (area mode 2: both
    // band analysers' graphs, at y 220 and 480).
    SoicCase c = kModeCases[1].soic;
    PaintedSoic part(c);
    const auto quiet = Search(part, c);
    ASSERT_EQ(quiet->Inspect(), 0);
    const auto verbose = Search(part, c, 0, 10);
    ASSERT_EQ(verbose->Display(), 2);
    ASSERT_EQ(verbose->Inspect(), 0);
    EXPECT_EQ(verbose->GetRow1Across(), quiet->GetRow1Across());
    EXPECT_EQ(verbose->GetRow2Across(), quiet->GetRow2Across());
    EXPECT_EQ(verbose->GetRow1Along(), quiet->GetRow1Along());
    EXPECT_EQ(verbose->GetRow2Along(), quiet->GetRow2Along());
    EXPECT_EQ(verbose->Robustness(), quiet->Robustness());
    for (const int y : {220, 480})
        EXPECT_TRUE(std::any_of(display_->lines.begin(), display_->lines.end(),
                                [y](const RecordingDisplay::Line& l)
                                { return l.colour == 4 && l.y0 == y && l.y1 == y + 128; }))
            << y;
}

TEST_F(SoicCorrelation, CombTemplatesLeaveTheSkippedTeethEmpty)
{
    CProfile t;
    make_soic_comb_template(t, 12, 4, 12.7, 6, 4);
    ASSERT_EQ(t.Size(), 153); // 11 x 12.7 + 8 + 6, truncated
    for (int i = 0; i < 12; ++i)
    {
        const int first = static_cast<int>(i * 12.7 + 4);
        const double expected = i >= 4 && i <= 7 ? 0 : 255;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(t.At(first + k), expected) << "tooth " << i;
        EXPECT_EQ(t.At(first + 6), 0) << "tooth " << i;
    }
    make_soic_comb_template(t, 3, 0, 12.7, 6, 4);
    ASSERT_EQ(t.Size(), 39);
    double sum = 0;
    for (int i = 0; i < t.Size(); ++i)
        sum += t.At(i);
    EXPECT_EQ(sum, 3 * 6 * 255);
    // A skip that would leave no tooth at an end is no skip.
    make_soic_comb_template(t, 5, 4, 12.7, 6, 4);
    sum = 0;
    for (int i = 0; i < t.Size(); ++i)
        sum += t.At(i);
    EXPECT_EQ(sum, 5 * 6 * 255);
}

TEST_F(SoicCorrelation, TeethAndSameTemplatesPerAreaMode)
{
    struct Case
    {
        int leads1, leads2, skip2, body, mode, teeth1, teeth2;
        bool same;
    };
    const Case cases[] = {
        {3, 12, 4, 60, 1, 3, 12, false}, {3, 3, 0, 60, 1, 3, 3, true},
        {3, 3, 2, 60, 1, 3, 3, false},   {12, 10, 0, 60, 2, 3, 3, true},
        {6, 5, 0, 60, 2, 3, 2, true},    {10, 10, 0, 34, 3, 3, 3, true},
        {3, 3, 0, 34, 0, 3, 3, true},
    };
    for (const Case& c : cases)
    {
        auto search = std::make_unique<AlgSoicCor>(0, 0, 200, 300, 1, 0, 0, 0, nullptr, nullptr,
                                                   c.leads1, c.leads2, 0, c.skip2, 127, 14, 6,
                                                   c.body, 0, 0, *profiles_);
        search->SetSearchAreas();
        SCOPED_TRACE(std::to_string(c.leads1) + "/" + std::to_string(c.leads2));
        EXPECT_EQ(search->AreaMode(), c.mode);
        EXPECT_EQ(search->TemplateTeeth(0), c.teeth1);
        EXPECT_EQ(search->TemplateTeeth(1), c.teeth2);
        EXPECT_EQ(search->SameTemplates(), c.same);
    }
}

double MinOf(const CProfile& p)
{
    double position = 0;
    return p.Min(position);
}

double MaxOf(const CProfile& p)
{
    double position = 0;
    return p.Max(position);
}

TEST_F(SoicCorrelation, ScoresAreNormalisedAloneOrTogetherByAreaMode)
{
    struct Case
    {
        SoicCase soic;
        int mode;
    };
    const Case cases[] = {
        {kModeCases[0].soic, 1},                  // 3 / 12 skip 4: alone
        {{true, 3, 3, 0, 0, 12.7, 6, 14, 60}, 1}, // same templates
        {kModeCases[1].soic, 2},                  // 12 / 10: together
        {kModeCases[3].soic, 3},                  // 10 / 10 short
        {kModeCases[4].soic, 0},                  // 3 / 3 short
    };
    for (const Case& c : cases)
    {
        PaintedSoic part(c.soic);
        const auto search = Search(part, c.soic);
        CImage image;
        image.AttachRows(part.Width(), part.Height(), part.Pixels(), part.Width(), IMAGE_GRAY_8U);
        search->SetSearchAreas();
        ASSERT_EQ(search->AreaMode(), c.mode);
        search->ScanAreas(&image);
        const CProfile& s1 = profiles_->score1;
        const CProfile& s2 = profiles_->score2;
        SCOPED_TRACE(c.mode);
        const int lines = search->AreaAt(0).acrossEnd - search->AreaAt(0).acrossStart + 1;
        EXPECT_EQ(profiles_->position1.Size(), s1.Size());
        switch (c.mode)
        {
        case 0:
            EXPECT_EQ(s1.Size(), lines);
            EXPECT_EQ(s2.Size(), 0);
            EXPECT_EQ(MinOf(s1), 0);
            EXPECT_NEAR(MaxOf(s1), 255, 1e-9);
            break;
        case 1:
            EXPECT_EQ(s1.Size(), 2 * lines);
            EXPECT_EQ(s2.Size(), lines);
            if (search->SameTemplates())
            {
                // Normalised once, after joining; row 2's own scores raw.
                EXPECT_EQ(MinOf(s1), 0);
                EXPECT_NEAR(MaxOf(s1), 255, 1e-9);
                EXPECT_LE(MaxOf(s2), 100);
            }
            else
            {
                // Each area normalised before joining (then smoothed).
                EXPECT_GT(MaxOf(s2), 200);
                for (int i = 0; i < lines - 1; ++i)
                    EXPECT_NEAR(s1.At(lines + i), s2.At(i), i == 0 ? 255 : 1e-9);
            }
            break;
        default:
            EXPECT_EQ(s2.Size(), s1.Size());
            EXPECT_EQ(std::min(MinOf(s1), MinOf(s2)), 0);
            EXPECT_NEAR(std::max(MaxOf(s1), MaxOf(s2)), 255, 1e-9);
            EXPECT_GE(std::min(MinOf(s1), MinOf(s2)), 0);
            break;
        }
    }
}

TEST_F(SoicCorrelation, ChannelSettingAndDisplay)
{
    struct Case
    {
        int fast, setting, channel, display;
    };
    const Case cases[] = {{1, 11, 0, 0}, {0, 11, 1, 2}, {0, 10, 0, 2}, {0, 12, 2, 2},
                          {1, 1, 1, 0},  {1, 2, 2, 0},  {0, 5, 0, 1},  {0, 0, 0, 1}};
    for (const Case& c : cases)
    {
        AlgSoicCor search(0, 0, 200, 300, c.fast, 0, 0, 0, nullptr, nullptr, 3, 3, 0, 0, 127, 14, 6,
                          60, 0, c.setting, *profiles_);
        EXPECT_EQ(search.GetChannel(), c.channel) << c.setting << " fast " << c.fast;
        EXPECT_EQ(search.Display(), c.display) << c.setting << " fast " << c.fast;
    }
}

// A black plane: the sum of it and the part's plane is the part's plane.
std::vector<unsigned char> BlackPlane(const PaintedSoic& part)
{
    return std::vector<unsigned char>(static_cast<std::size_t>(part.Width()) *
                                      static_cast<std::size_t>(part.Height()));
}

TEST_F(SoicCorrelation, TheChannelOfTheClearerRowsIsChosen)
{
    SoicCase c = kModeCases[1].soic;
    PaintedSoic part(c);
    // Both planes alike: equal robustness, red.
    auto search = Search(part, c, 0);
    search->LearnChannel();
    EXPECT_EQ(search->GetChannel(), 0);
    // The part in green only, red black: green (red + green is the same, no
    // clearer; red gives no coefficient, which keeps the start value 0).
    std::vector<unsigned char> flat = BlackPlane(part);
    std::vector<unsigned char> green(part.Pixels(), part.Pixels() + flat.size());
    search = std::make_unique<AlgSoicCor>(
        part.X1(), part.Y1(), part.X2(), part.Y2(), 0, part.Orientation(), part.Width(),
        part.Height(), flat.data(), green.data(), c.leads1, c.leads2, 0, 0, part.PitchTenths(),
        part.LeadLenX(), part.LeadLenY(), part.BodyLenX(), part.BodyLenY(), 0, *profiles_);
    display_->boxes.clear();
    search->LearnChannel();
    EXPECT_EQ(search->GetChannel(), 1);
    EXPECT_EQ(search->Display(), 1);
    EXPECT_TRUE(display_->boxes.empty()); // learning is quiet
    EXPECT_EQ(profiles_->score1.Size(), 0);
    // The measuring run on green finds the rows.
    EXPECT_EQ(search->Inspect(), 0);
    EXPECT_NEAR(search->GetRow1Along() / 100.0, part.CombAlong(), 0.5);
}

// Valley search on given running maxima. Rows of 3 and 3 with a short body
// (34, leads 14 long): area mode 0, no gap, band 20, valley width a = 3
// ((1 - 0.8) x 20 in doubles, truncated), c = 8.
class SoicValley : public SoicCorrelation
{
protected:
    void SetUp() override
    {
        SoicCorrelation::SetUp();
        search_ = Geometry(3, 3, 34, 14);
        search_->SetSearchAreas();
        ASSERT_EQ(search_->AreaMode(), 0);
        ASSERT_EQ(search_->Gap(), 0);
        ASSERT_EQ(search_->ValleyWidth(), 3);
    }
    bool Locate(const std::vector<double>& maxima)
    {
        profiles_->max1.SetFromDoubles(maxima.data(), static_cast<int>(maxima.size()));
        return search_->LocateRowsFlexible();
    }
    std::unique_ptr<AlgSoicCor> search_;
};

TEST_F(SoicValley, APlateauIsSeededAtItsFirstSample)
{
    // Seeded at 10 the walls 9 and 15 are found; seeded at 14 the walk would
    // reach the profile's end after two steps and miss the left wall.
    const std::vector<double> m{255, 255, 255, 255, 255, 255, 255, 255, 255,
                                120, 0,   0,   0,   0,   0,   120, 255};
    ASSERT_TRUE(Locate(m));
    // Level 121 widens the valley beyond 2a: edges at level 80.
    EXPECT_NEAR(search_->RowEdge(0), 9 + 40.0 / 120, 1e-9);
    EXPECT_NEAR(search_->RowEdge(1), (20 - 3) + (15 - 40.0 / 120) - 1, 1e-9);
}

TEST_F(SoicValley, AValleyWiderThanTwiceAAtLevelOneFails)
{
    std::vector<double> m(17, 255);
    std::fill(m.begin() + 4, m.begin() + 13, 0);
    EXPECT_FALSE(Locate(m));
    EXPECT_EQ(search_->RowEdge(0), 0);
}

TEST_F(SoicValley, AValleyNeverWiderThanTwiceAIsLocatedAtLevel173)
{
    // Rows of 3 and 4 leads 20 long, body 280: area mode 1 with a gap, a =
    // 25, c = 5; a profile of 40 samples is never wider than 2a.
    search_ = Geometry(3, 4, 280, 20);
    search_->SetSearchAreas();
    ASSERT_EQ(search_->AreaMode(), 1);
    ASSERT_EQ(search_->ValleyWidth(), 25);
    std::vector<double> m;
    for (int i = 0; i < 40; ++i)
        m.push_back(10.0 * std::abs(i - 20));
    ASSERT_TRUE(Locate(m));
    // Level 173: samples 2 (180) and 38 (180).
    EXPECT_NEAR(search_->RowEdge(0), 2 + 7.0 / 10, 1e-9);
    const int w = static_cast<int>(search_->Band()) - search_->ValleyWidth();
    EXPECT_NEAR(search_->RowEdge(1), search_->Gap() + w + (38 - 7.0 / 10) - 1, 1e-9);
}

TEST_F(SoicValley, WithoutAValleyTheRowsComeFromTheBandContrastTheGapApart)
{
    // Area mode 1 with a gap between the rows, as above. The scores are 0
    // over the band's width and nowhere above 0.5: the running maxima stay
    // below level 1 from end to end, so the valley search fails, while the
    // band's best place is where it lies.
    search_ = Geometry(3, 4, 280, 20);
    search_->SetSearchAreas();
    ASSERT_EQ(search_->AreaMode(), 1);
    ASSERT_GT(search_->Gap(), 0);
    const int width = static_cast<int>(search_->Band());
    const int n = 2 * width + 100;
    const int p = n / 2 - width / 2 + 3;
    std::vector<double> scores(static_cast<std::size_t>(n), 0.5);
    std::fill(scores.begin() + p, scores.begin() + p + width, 0);
    profiles_->score1.SetFromDoubles(scores.data(), n);
    ASSERT_TRUE(search_->BuildMaxProfiles());
    ASSERT_FALSE(search_->LocateRowsFlexible());

    ASSERT_TRUE(search_->LocateRowsByBand());
    search_->RowsFromBand();
    // The band's centre less half the band: half a sample before its first.
    EXPECT_NEAR(search_->RowEdge(0), p - 0.5, 1e-9);
    EXPECT_NEAR(search_->RowEdge(1), search_->Gap() + p - 0.5 + width, 1e-9);
}

// Skew from given outputs: rows along y, across outputs 10800 apart so that
// d = (W - lead length) x 100 + 10800 = 10000 (W = 6, leads 14 long).
class SoicSkew : public SoicCorrelation
{
protected:
    std::unique_ptr<AlgSoicCor> Prepared(int leads1, int leads2, int orientation = 0)
    {
        auto search = std::make_unique<AlgSoicCor>(
            0, 0, 200, 300, 1, orientation, 0, 0, nullptr, nullptr, leads1, leads2, 0, 0, 127,
            orientation == 0 ? 14 : 6, orientation == 0 ? 6 : 14, 60, 60, 0, *profiles_);
        search->SetSearchAreas();
        EXPECT_EQ(search->BandProfileWidth(), 6);
        search->SetAcrossOutputs(0, 10800);
        return search;
    }
};

TEST_F(SoicSkew, SlopeIsRoundedWithHalvesDownAndNegatedForRowsAlongX)
{
    struct Case
    {
        int orientation, along1, along2, slope;
    };
    const Case cases[] = {
        {0, 249, 0, 2},  {0, 251, 0, 3}, {0, 0, 251, -3},  {0, 0, 249, -2},
        {1, 0, 251, -3}, {1, 251, 0, 3}, {0, 400, 400, 0},
    };
    for (const Case& c : cases)
    {
        const auto search = Prepared(3, 3, c.orientation);
        search->SetAlongOutputs(c.along1, c.along2);
        EXPECT_TRUE(search->ComputeSkewAngle());
        EXPECT_EQ(search->GetSlope100(), c.slope) << c.along1 << " " << c.along2;
    }
}

TEST_F(SoicSkew, HalfRowTiltsCountOnlyWithinTenDegreesOfTheMainAngle)
{
    const double degree = 3.14159265358979323846 / 180;
    for (const double tilt : {12.0, 3.0})
    {
        const auto search = Prepared(12, 10);
        ASSERT_EQ(search->AreaMode(), 2);
        search->SetAlongOutputs(175, 0); // main angle asin(0.0175), about 1 degree
        const double across = 100 * std::sin(tilt * degree);
        search->SetRowEdges(30, 70, 30 + across, 70 + across);
        search->SetCombPositions(10, 110, 20, 120);
        ASSERT_TRUE(search->ComputeSkewAngle());
        const double main = std::asin(0.0175);
        const double expected = tilt > 10 ? main : (2 * tilt * degree + 2 * main) / 4;
        EXPECT_NEAR(search->Angle(), expected, 1e-12) << tilt;
    }
}

TEST_F(SoicSkew, AnImpossibleGeometryMeasuresNoSkew)
{
    auto search = Prepared(3, 3);
    search->SetAlongOutputs(20000, 0);
    EXPECT_FALSE(search->ComputeSkewAngle());
    EXPECT_EQ(search->Angle(), 0);
    EXPECT_EQ(search->GetSlope100(), 0);
    // A half-row tilt beyond its comb distance.
    search = Prepared(12, 10);
    search->SetAlongOutputs(0, 0);
    search->SetRowEdges(30, 70, 230, 70);
    search->SetCombPositions(10, 110, 20, 120);
    EXPECT_FALSE(search->ComputeSkewAngle());
    EXPECT_EQ(search->Angle(), 0);
}

TEST_F(SoicCorrelation, AnAreaThatWouldLeaveTheImageIsScannedWithoutItsExtension)
{
    // A box at the image's edges (area mode 2); then one whose row 1 area
    // stays inside with the extension while row 2's (14 leads) does not.
    SoicCase near = kModeCases[1].soic;
    near.imageMargin = 0;
    SoicCase longRow = kModeCases[2].soic;
    longRow.imageMargin = 0;
    for (const SoicCase& c : {near, longRow})
    {
        PaintedSoic part(c);
        const auto search = Search(part, c);
        EXPECT_EQ(search->Inspect(), 0);
        EXPECT_EQ(search->Extension(), 0);
        EXPECT_NEAR(search->GetRow1Along() / 100.0, part.CombAlong(), 0.5);
        EXPECT_NEAR(search->GetRow2Along() / 100.0, part.CombAlong(), 0.5);
        EXPECT_NEAR((search->GetRow1Across() + search->GetRow2Across()) / 200.0,
                    (part.Row1Across() + part.Row2Across()) / 2, 0.5);
    }
}

TEST_F(SoicCorrelation, AreasAndLinesAreCutToTheProfilesBounds)
{
    // 1501 lines across and lines of 2201 samples along (area mode 0).
    const int width = 1600, height = 2300;
    std::vector<unsigned char> plane(static_cast<std::size_t>(width) * height, 60);
    AlgSoicCor search(0, 0, 1500, 2200, 1, 0, width, height, plane.data(), plane.data(), 3, 3, 0, 0,
                      10000, 14, 6, 34, 0, 0, *profiles_);
    search.SetSearchAreas();
    ASSERT_EQ(search.AreaMode(), 0);
    ASSERT_EQ(search.AreaAt(0).alongEnd - search.AreaAt(0).alongStart + 1, 2201);
    CImage image;
    image.AttachRows(width, height, plane.data(), width, IMAGE_GRAY_8U);
    search.ScanAreas(&image);
    EXPECT_EQ(profiles_->score1.Size(), AlgSoicCor::kMaxAreaLines);
    EXPECT_EQ(profiles_->position1.Size(), AlgSoicCor::kMaxAreaLines);
    EXPECT_EQ(search.Inspect(), 0); // and a whole run ends
}

// The run as the SOIC inspection calls it, with the type library.
class SoicCorrelationRun : public SoicCorrelation
{
protected:
    void LoadLibrary(const std::string& text)
    {
        std::ofstream("data/dizovid.dat", std::ios::binary) << text;
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    }
    const DeviceTypeRecord& Type(const char* name)
    {
        const int index = find_type_index_exact(name);
        EXPECT_GE(index, 0) << name;
        return dev_types[index < 0 ? 0 : index];
    }
};

TEST_F(SoicCorrelationRun, ALearnRequestStoresTheChosenChannel)
{
    LoadLibrary("DEVICE s0001\nSEARCH 100 200\nBODY 1 2 3 4 5 6\n"
                "LEADS 100 200 300 400 500 0\nALocation_p 1 0 1\n\n");
    SoicCase c = kModeCases[1].soic;
    PaintedSoic part(c);
    std::vector<unsigned char> flat = BlackPlane(part);
    int row1 = -1, row2 = -1, along1 = -1, along2 = -1, slope = -1;
    EXPECT_EQ(run_soic_correlation("S0001", part.X1(), part.Y1(), part.X2(), part.Y2(), 1,
                                   part.Orientation(), part.Width(), part.Height(), flat.data(),
                                   part.Pixels(), c.leads1, c.leads2, 0, 0, part.PitchTenths(),
                                   part.LeadLenX(), part.LeadLenY(), part.BodyLenX(),
                                   part.BodyLenY(), 0, &row1, &row2, &along1, &along2, &slope, 1),
              0);
    EXPECT_EQ(Type("s0001").params[124], 1);
    EXPECT_EQ(Type("s0001").params[125], 0);
    // Measured on green.
    EXPECT_NEAR(along1 / 100.0, part.CombAlong(), 0.5);
    EXPECT_NEAR(along2 / 100.0, part.CombAlong(), 0.5);
    EXPECT_NEAR((row1 + row2) / 200.0, (part.Row1Across() + part.Row2Across()) / 2, 0.5);
    EXPECT_EQ(slope, 0);
}

TEST_F(SoicCorrelationRun, AnInvalidGeometryGivesTheStartValues)
{
    SoicCase c = kModeCases[1].soic;
    PaintedSoic part(c);
    int row1 = -1, row2 = -1, along1 = -1, along2 = -1, slope = -1;
    // A box narrower across than body + lead length.
    EXPECT_EQ(run_soic_correlation("s0001", part.X1(), part.Y1(), part.X1() + 70, part.Y2(), 1, 0,
                                   part.Width(), part.Height(), part.Pixels(), part.Pixels(), 12,
                                   10, 0, 0, 127, 14, 6, 60, 0, 0, &row1, &row2, &along1, &along2,
                                   &slope, 0),
              -1);
    EXPECT_EQ(row1, 0);
    EXPECT_EQ(row2, 6000);
    EXPECT_EQ(along1, 0);
    EXPECT_EQ(along2, 0);
    EXPECT_EQ(slope, 0);
    // Null out-values are skipped.
    EXPECT_EQ(run_soic_correlation("s0001", part.X1(), part.Y1(), part.X2(), part.Y2(), 1, 0,
                                   part.Width(), part.Height(), part.Pixels(), part.Pixels(), 12,
                                   10, 0, 0, 127, 14, 6, 60, 0, 0, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, 0),
              0);
}

} // namespace
