// Pad-and-pin ('f'), fiducial centre ('e') and colour ('v') entries: four
// painted leads on their pads found and compared (turned images alike, a
// lead-row spacing below a pixel without skew), the presence limit, a
// painted disc located by the fiducial correlation, and the colour entry's
// training grid and name matching over a pick list of the test's own.

#include "RoadFixture.h"

#include "engine/inspection/legacy/algorithms/AlgorithmEntriesForEngine.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/correlation/CorrelationForFrame.h"
#include "engine/inspection/legacy/padpin/PadPinEntries.h"
#include "engine/inspection/links/ColourPickLink.h"
#include "engine/lighting/legacy/LightModes.h"

#include <array>
#include <cstdlib>
#include <vector>

class PadPinTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        Geometry() = CurTypeGeometry{};
        reset_colour_inspect_training();
    }
    void TearDown() override
    {
        Geometry() = CurTypeGeometry{};
        reset_colour_inspect_training();
        RoadFixture::TearDown();
    }
    static CurTypeGeometry& Geometry() { return scan_context().road.dispatch.geometry; }

    // Leads (4 x 4, grey 200) on pads (8 x 8, grey 100) centred at
    // (lu, lv), (lu + 20, lv), (lu + shift, lv + 16), (lu + shift + 20, lv + 16)
    // along the rows; turned: the image transposed.
    void PaintLeads(int lu, int lv, int shift, bool turned)
    {
        Fill(0, 0, kW, kH, 40);
        const std::array<std::array<int, 2>, 4> centres = {
            {{lu, lv}, {lu + 20, lv}, {lu + shift, lv + 16}, {lu + shift + 20, lv + 16}}};
        for (const auto& c : centres)
        {
            const int x = turned ? c[1] : c[0];
            const int y = turned ? c[0] : c[1];
            Fill(x - 4, y - 4, x + 4, y + 4, 100);
            Fill(x - 2, y - 2, x + 2, y + 2, 200);
        }
    }
    void LeadGeometry(bool turned, double rowSpacing = 16)
    {
        CurTypeGeometry& g = Geometry();
        g.leads[0] = g.leads[1] = 4;
        g.pads[0] = g.pads[1] = 8;
        g.bodyLengthX = turned ? rowSpacing : 20;
        g.bodyLengthY = turned ? 20 : rowSpacing;
        // The first scan's range (a third of the box) covers the first row only.
        g.camdata = {1, 3, 0, 0};
    }
    AlgResults RunPadPin(bool turned)
    {
        AlgResults r{};
        if (turned)
            pad_pin_stats_entry(20, 20, 70, 80, 0, 90, r);
        else
            pad_pin_stats_entry(20, 20, 80, 70, 0, 0, r);
        return r;
    }
};

TEST_F(PadPinTest, FourLeadsAreFoundAndComparedWithTheirPads)
{
    for (const bool turned : {false, true})
    {
        SCOPED_TRACE(turned ? "turned" : "upright");
        // The lead pair's centre 45 against the box centre 50, the first row
        // at 35 where the body puts it at 37.
        PaintLeads(35, 35, 0, turned);
        LeadGeometry(turned);
        const AlgResults r = RunPadPin(turned);
        // The box statistics give 156 over each lead box and 110 over each pad box.
        EXPECT_EQ(r[0], 4 * 156 - 4 * 110);
        EXPECT_NEAR(r[1], 500, 50);
        EXPECT_NEAR(r[2], 500, 50);
        EXPECT_NEAR(r[3], 200, 50);
        EXPECT_EQ(r[4], 0);

        // The second row four pixels further along: skewed by -400 x 10 / 16.
        PaintLeads(35, 35, 4, turned);
        const AlgResults skewed = RunPadPin(turned);
        EXPECT_NEAR(skewed[2] - skewed[1], -400, 50);
        EXPECT_EQ(skewed[4], (skewed[2] - skewed[1]) * 10 / 16);
    }
}

TEST_F(PadPinTest, ARowSpacingBelowAPixelHasNoSkew)
{
    PaintLeads(35, 35, 4, false);
    LeadGeometry(false, 0.9);
    const AlgResults r = RunPadPin(false);
    EXPECT_EQ(r[4], 0);
    EXPECT_NE(r[0], 0);
}

TEST_F(PadPinTest, ProcsAreClampedAndAShortRangeLeavesTheFirstPositionAtTheEdge)
{
    PaintLeads(35, 35, 0, false);
    LeadGeometry(false);
    Geometry().camdata = {1, 3, 0, 0};
    const AlgResults one = RunPadPin(false);
    Geometry().camdata = {0, 3, 0, 0}; // works as 1
    AlgResults r = RunPadPin(false);
    EXPECT_EQ(Geometry().camdata[0], 1); // the clamped value stays
    EXPECT_EQ(r, one);
    Geometry().camdata = {10, 30, 0, 0}; // step 20 over a range of 1: never measured
    r = RunPadPin(false);
    EXPECT_EQ(Geometry().camdata[1], 10);
    EXPECT_EQ(r[1], 2000); // the box edge: (2 x 30 - 20) x 50 - 0
}

TEST_F(PadPinTest, PresenceMeasuresAndLimits)
{
    PaintLeads(35, 35, 0, false);
    LeadGeometry(false);
    const int dm = RunPadPin(false)[0];
    ASSERT_EQ(dm, 184);
    struct Case
    {
        int procs4, limit;
        bool offsets;
    };
    for (const Case& c : {Case{0, -150, false}, Case{0, 185, false}, Case{0, 184, true},
                          Case{0, -184, true}, Case{2, 0, true}})
    {
        Geometry().camdata[3] = c.procs4;
        Geometry().presenceLimit = c.limit;
        const AlgResults r = RunPadPin(false);
        EXPECT_EQ(r[1] != 0, c.offsets) << c.procs4 << " " << c.limit;
    }
    // Sigma differences: by procs 4 = 1 the sigmas alone, by 3 the means less them.
    Geometry().presenceLimit = 0;
    Geometry().camdata[3] = 1;
    const int ds = RunPadPin(false)[0];
    Geometry().camdata[3] = 3;
    EXPECT_EQ(RunPadPin(false)[0], dm - ds);
    Geometry().camdata[3] = 2;
    EXPECT_EQ(RunPadPin(false)[0], dm + ds);
}

// A colour fiducial is acquired by the colour view acquisition lit as
// application 0; the application in use comes back after.
TEST_F(PadPinTest, AColourFiducialIsAcquiredLitAsApplicationZero)
{
    CorrelationForFiducials search;
    const auto installed = install_fiducial_search_link(search);
    const int keptApplication = get_current_application();
    set_current_application(9);
    std::vector<int> litAs;
    scan_context().lighting.hooks.primary = [&litAs]
    {
        litAs.push_back(get_current_application());
        return 0;
    };
    EXPECT_EQ(fiducial_search_link().AcquireColourFiducialImage(), 0);
    EXPECT_EQ(litAs, std::vector<int>{0});
    EXPECT_EQ(get_current_application(), 9);
    set_current_application(keptApplication);
}

TEST_F(PadPinTest, TheFiducialCentreIsFoundByCorrelation)
{
    CorrelationForFiducials search;
    const auto installed = install_fiducial_search_link(search);
    Fill(0, 0, kW, kH, 40);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if ((x - 54) * (x - 54) + (y - 43) * (y - 43) < 8 * 8)
                image_[static_cast<std::size_t>(y * kW + x)] = 200;
    CurTypeGeometry& g = Geometry();
    g.bodyLengthX = g.bodyLengthY = 8; // the template's half sizes
    g.camdata = {40, 40, 200, 0};
    scan_context().road.component.rowXySize = {4000, 3000};
    AlgResults r{};
    EXPECT_EQ(fiducial_centre_entry(20, 20, 80, 70, 0, 0, r), 0);
    EXPECT_GT(r[0], 0);
    EXPECT_NEAR(r[1], 4000 - 5400, 100); // half the row size from the box corner
    EXPECT_EQ(r[2], r[1]);
    EXPECT_NEAR(r[3], 3500 - 4300, 100);
    EXPECT_EQ(r[4], 0);
    // Body flags 99: the correlation's expected centre, the box centre.
    g.bodyFlags = 99;
    fiducial_centre_entry(20, 20, 80, 70, 0, 0, r);
    EXPECT_NEAR(r[1], 5000 - 5400, 100);
    EXPECT_NEAR(r[3], 4500 - 4300, 100);
}

namespace
{

struct PickList final : ColourPickLink
{
    std::vector<std::array<int, 4>> trained;
    int colour = 0;
    std::array<int, 4> named{};
    std::optional<int> TrainColourPickEntry(int cx, int cy, int w, int h) override
    {
        trained.push_back({cx, cy, w, h});
        return static_cast<int>(trained.size());
    }
    std::optional<int> NameBoxColour(int cx, int cy, int w, int h) override
    {
        named = {cx, cy, w, h};
        return colour;
    }
};

} // namespace

TEST_F(PadPinTest, ColourEntryTrainsAGridAndMatchesNamedColours)
{
    PickList picks;
    const auto installed = install_colour_pick_link(picks);
    AlgResults r{};
    // Untrained: a colour error with presence 100.
    colour_inspect_entry(20, 20, 70, 45, 0, "v1", "l1", r);
    EXPECT_EQ(r[kColourErrorResult], 1);
    EXPECT_EQ(r[0], 100);

    Geometry().camdata[0] = 1;
    colour_inspect_entry(70, 45, 20, 20, 0, "v1", "l1", r); // corners either way round
    ASSERT_EQ(picks.trained.size(), 25u);
    EXPECT_EQ(picks.trained[0], (std::array<int, 4>{75, 47, 10, 5}));
    EXPECT_EQ(picks.trained[1], (std::array<int, 4>{85, 47, 10, 5}));
    EXPECT_EQ(picks.trained[5], (std::array<int, 4>{75, 52, 10, 5}));
    EXPECT_EQ(r[kColourErrorResult], 1);

    Geometry().camdata[0] = 0;
    struct Case
    {
        int colour;
        const char* name;
        int error, presence;
    };
    for (const Case& c : {Case{1, "l1", 0, 100}, Case{1, "p1", 1, 100}, Case{2, "p1", 0, 100},
                          Case{3, "b2", 0, 100}, Case{4, "silverlime", 0, 100},
                          Case{5, "silverlime", 1, 100}, Case{5, "silverpink", 0, 100},
                          Case{6, "l1", 1, 100}, Case{0, "l1", 1, 0}, Case{-2, "l1", 1, 0}})
    {
        picks.colour = c.colour;
        AlgResults result{};
        EXPECT_EQ(colour_inspect_entry(20, 20, 70, 45, 0, "v1", c.name, result), 0);
        EXPECT_EQ(result[kColourErrorResult], c.error) << c.colour << " " << c.name;
        EXPECT_EQ(result[0], c.presence) << c.colour << " " << c.name;
        EXPECT_EQ(result[4], c.colour);
    }
    EXPECT_EQ(picks.named, (std::array<int, 4>{45, 32, 50, 25}));
}

TEST_F(PadPinTest, WithoutAPickListNoColourIsNamed)
{
    PickList picks;
    {
        const auto installed = install_colour_pick_link(picks);
        Geometry().camdata[0] = 1;
        AlgResults r{};
        colour_inspect_entry(20, 20, 70, 45, 0, "v1", "l1", r);
    }
    Geometry().camdata[0] = 0;
    AlgResults r{};
    colour_inspect_entry(20, 20, 70, 45, 0, "v1", "l1", r);
    EXPECT_EQ(r[kColourErrorResult], 1);
    EXPECT_EQ(r[0], 0);
}

TEST_F(PadPinTest, TheEntriesRegisterUnderTheirLetters)
{
    EXPECT_FALSE(has_component_algorithm("f1"));
    AlgorithmEntriesForEngine entries;
    for (const char* type : {"f1", "e1", "v1"})
        EXPECT_TRUE(has_component_algorithm(type)) << type;
}
