// Lead-to-pad outline geometry and coverage, the overlaps checked against an
// independent polygon clipping oracle (Sutherland-Hodgman in doubles, with
// the leads turned exactly rather than to whole microns).

#include "engine/board/legacy/footprint/LeadPadGeometry.h"
#include "engine/board/legacy/footprint/PackageLibrary.h"
#include "engine/board/legacy/footprint/PackageLibraryFlat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

struct P
{
    double x, y;
};
using Poly = std::vector<P>;

// The subject clipped to the left side of every edge of the convex clip
// polygon (corners counter-clockwise).
Poly Clip(Poly subject, const Poly& clip)
{
    for (std::size_t i = 0; i < clip.size() && !subject.empty(); ++i)
    {
        const P a = clip[i], b = clip[(i + 1) % clip.size()];
        const auto side = [&](P p)
        { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        Poly out;
        for (std::size_t j = 0; j < subject.size(); ++j)
        {
            const P cur = subject[j], next = subject[(j + 1) % subject.size()];
            const double sc = side(cur), sn = side(next);
            if (sc >= 0)
                out.push_back(cur);
            if ((sc >= 0) != (sn >= 0))
            {
                const double t = sc / (sc - sn);
                out.push_back({cur.x + t * (next.x - cur.x), cur.y + t * (next.y - cur.y)});
            }
        }
        subject = out;
    }
    return subject;
}

double Area(const Poly& p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        s += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return std::abs(s) / 2;
}

// A rectangle from its centre and half sizes, counter-clockwise, turned by
// angle radians about the origin.
Poly Box(double cx, double cy, double hw, double hh, double angle = 0)
{
    Poly p = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}};
    for (P& c : p)
        c = {c.x * std::cos(angle) - c.y * std::sin(angle),
             c.x * std::sin(angle) + c.y * std::cos(angle)};
    return p;
}

double Overlap(const Poly& pad, const Poly& lead)
{
    return Area(Clip(lead, pad));
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

struct Move
{
    int dx, dy;
    double degrees;
};

const std::vector<Move> kMoves = {{0, 0, 0},      {100, 0, 0}, {0, 150, 0}, {-80, 60, 5},
                                  {30, -40, -12}, {0, 0, 45},  {0, 0, 90},  {250, -300, 3},
                                  {2000, 0, 0},   {-7, 3, 179}};

// Turned corners lose up to a micron each: the overlap may differ from the
// exact one by about a perimeter's worth of microns.
constexpr double kTolerance = 2 * (2 * (800 + 600)) + 10;

TEST(LeadPadGeometry, TwoLeadOverlapMatchesTheClippingOracle)
{
    for (const Move& m : kMoves)
    {
        const double a = Radians(m.degrees);
        const double exact =
            std::min(Overlap(Box(0, 1000, 400, 300), Box(m.dx, m.dy + 900, 350, 250, a)),
                     Overlap(Box(0, -1000, 400, 300), Box(m.dx, m.dy - 900, 350, 250, a)));
        EXPECT_NEAR(TwoLeadOverlap(600, 800, 2000, 500, 700, 1800, m.dx, m.dy, a), exact,
                    kTolerance)
            << m.dx << "," << m.dy << "," << m.degrees;
    }
}

TEST(LeadPadGeometry, ThreeLeadOverlapMatchesTheClippingOracle)
{
    for (const Move& m : kMoves)
    {
        const double a = Radians(m.degrees);
        const std::vector<P> padCentres = {{-1000, 600}, {-1000, -600}, {1000, 0}};
        const std::vector<P> leadCentres = {{-900, 500}, {-900, -500}, {900, 0}};
        double exact = 1e18;
        for (std::size_t k = 0; k < 3; ++k)
            exact = std::min(
                exact, Overlap(Box(padCentres[k].x, padCentres[k].y, 400, 300),
                               Box(leadCentres[k].x + m.dx, leadCentres[k].y + m.dy, 350, 250, a)));
        EXPECT_NEAR(ThreeLeadOverlap(800, 600, 2000, 1200, 700, 500, 1800, 1000, m.dx, m.dy, a),
                    exact, kTolerance)
            << m.dx << "," << m.dy << "," << m.degrees;
    }
}

// The first and last pad of each side of a four-sided package, as the oracle
// builds them: rows N and S along x at y = +-rowX/2, columns E and W along
// y at x = +-rowY/2.
std::vector<Poly> MultiBoxes(const MultiLeadSides& s, double dx, double dy, double angle)
{
    std::vector<Poly> out;
    const int pins[4] = {s.nPins, s.sPins, s.ePins, s.wPins};
    const int pitch[4] = {s.nPitch, s.sPitch, s.ePitch, s.wPitch};
    const double across[4] = {s.rowXDistance / 2.0, -s.rowXDistance / 2.0, s.rowYDistance / 2.0,
                              -s.rowYDistance / 2.0};
    for (int side = 0; side < 4; ++side)
    {
        const double span = static_cast<double>(pitch[side]) * (pins[side] - 1);
        for (const double along : {-span / 2, span / 2})
        {
            if (side < 2)
                out.push_back(
                    Box(dx + along, dy + across[side], s.width / 2.0, s.depth / 2.0, angle));
            else
                out.push_back(
                    Box(dx + across[side], dy + along, s.depth / 2.0, s.width / 2.0, angle));
        }
    }
    return out;
}

MultiLeadSides Quad(int width, int depth, int pitch, int pins, int rowDistance)
{
    MultiLeadSides s;
    s.width = width;
    s.depth = depth;
    s.nPitch = s.sPitch = s.ePitch = s.wPitch = pitch;
    s.nPins = s.sPins = s.ePins = s.wPins = pins;
    s.rowXDistance = s.rowYDistance = rowDistance;
    return s;
}

TEST(LeadPadGeometry, MultiLeadOverlapMatchesTheClippingOracle)
{
    const MultiLeadSides pads = Quad(300, 1200, 500, 8, 6000);
    const MultiLeadSides leads = Quad(250, 1000, 500, 8, 5800);
    for (const Move& m : kMoves)
    {
        const double a = Radians(m.degrees);
        const std::vector<Poly> p = MultiBoxes(pads, 0, 0, 0), l = MultiBoxes(leads, m.dx, m.dy, a);
        double exact = 1e18;
        for (std::size_t k = 0; k < 8; ++k)
            exact = std::min(exact, Overlap(p[k], l[k]));
        EXPECT_NEAR(MultiLeadOverlap(pads, leads, m.dx, m.dy, a), exact, kTolerance)
            << m.dx << "," << m.dy << "," << m.degrees;
    }
}

TEST(LeadPadGeometry, AMultiLeadPackageWithLeadsOnlyNorthAndSouthIgnoresEastAndWest)
{
    MultiLeadSides pads = Quad(300, 1200, 500, 8, 6000);
    MultiLeadSides leads = Quad(250, 1000, 500, 8, 5800);
    leads.ePins = leads.wPins = 0;
    // Pads east and west far off: they would give 0 if they counted.
    pads.rowYDistance = 100000;
    set_best_outline_index(0);
    const std::int32_t northSouth = MultiLeadOverlap(pads, leads, 40, 30, 0.0);
    EXPECT_GT(northSouth, 0);
    const std::vector<Poly> p = MultiBoxes(pads, 0, 0, 0), l = MultiBoxes(leads, 40, 30, 0);
    double exact = 1e18;
    for (std::size_t k = 0; k < 4; ++k)
        exact = std::min(exact, Overlap(p[k], l[k]));
    EXPECT_NEAR(northSouth, exact, 1.0);
    EXPECT_GE(get_best_outline_index(), 1);
    EXPECT_LE(get_best_outline_index(), 4);
}

TEST(LeadPadGeometry, TheEdgeCasesOfTheOverlaps)
{
    // A lead equal to its pad covers the pad's area; a pad size of 7 is a
    // rectangle 6 wide.
    EXPECT_EQ(TwoLeadOverlap(800, 7, 2000, 800, 7, 2000, 0, 0, 0.0), 6 * 800);
    EXPECT_EQ(ThreeLeadOverlap(400, 300, 2000, 1000, 400, 300, 2000, 1000, 0, 0, 0.0), 400 * 300);
    // A lead beside its pad covers nothing, so the package covers nothing.
    EXPECT_EQ(TwoLeadOverlap(600, 800, 2000, 600, 800, 2000, 900, 0, 0.0), 0);
    // Without offset and angle the best outline stays.
    set_best_outline_index(5);
    TwoLeadOverlap(600, 800, 2000, 500, 700, 2000, 0, 0, 0.0);
    EXPECT_EQ(get_best_outline_index(), 5);
    // Equal overlaps: pair 2. The shifted lead overlaps pad 1 less: pair 1.
    TwoLeadOverlap(600, 800, 2000, 600, 800, 2000, 50, 0, 0.0);
    EXPECT_EQ(get_best_outline_index(), 2);
    TwoLeadOverlap(600, 800, 2000, 600, 800, 2100, 0, 0, 0.0);
    EXPECT_EQ(get_best_outline_index(), 2); // no offset: kept
    TwoLeadOverlap(600, 800, 2000, 600, 800, 2100, 0, 50, 0.0);
    EXPECT_EQ(get_best_outline_index(), 1);
    // Equal smallest overlaps take the highest pair: leads moved down lose
    // the same on all three pads, leads moved up too.
    ThreeLeadOverlap(400, 300, 2000, 1000, 400, 300, 2000, 1000, 0, -100, 0.0);
    EXPECT_EQ(get_best_outline_index(), 3);
    ThreeLeadOverlap(400, 300, 2000, 1000, 400, 300, 2000, 1000, 0, 100, 0.0);
    EXPECT_EQ(get_best_outline_index(), 3);
    // Leads spread apart in y: pads 1 and 2 lose, pad 3 keeps all.
    ThreeLeadOverlap(400, 300, 2000, 1000, 400, 300, 2000, 1100, 0, 10, 0.0);
    EXPECT_EQ(get_best_outline_index(), 1);
    // Values far beyond any package stay defined (held coordinates).
    EXPECT_GE(TwoLeadOverlap(INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN,
                             INT32_MAX, INT32_MIN, 1e300),
              0);
    MultiLeadSides huge = Quad(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN);
    EXPECT_GE(MultiLeadOverlap(huge, huge, INT32_MIN, INT32_MAX, 0.5), 0);
}

TEST(LeadPadGeometry, ThePrimitives)
{
    OutlinePoint crossing;
    EXPECT_EQ(SegmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, &crossing), 1);
    EXPECT_EQ(crossing.x, 5);
    EXPECT_EQ(crossing.y, 5);
    // Nearest integer point: (0,0)-(3,1) meets x = 2 at y = 2/3.
    EXPECT_EQ(SegmentIntersection({0, 0}, {3, 1}, {2, -5}, {2, 5}, &crossing), 1);
    EXPECT_EQ(crossing.x, 2);
    EXPECT_EQ(crossing.y, 1);
    EXPECT_EQ(SegmentIntersection({0, 0}, {10, 0}, {0, 1}, {10, 1}, &crossing), 0);
    EXPECT_EQ(SegmentIntersection({0, 0}, {10, 0}, {5, 0}, {15, 0}, &crossing), 2);
    EXPECT_EQ(SegmentIntersection({0, 0}, {4, 4}, {5, 0}, {5, 10}, &crossing), 0);

    const OutlineDoublePoint square[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_EQ(PointInPolygon(square, 4, {5, 5}), 1);
    EXPECT_EQ(PointInPolygon(square, 4, {15, 5}), 0);
    EXPECT_EQ(PointInPolygon(square, 4, {5, -1}), 0);

    OutlineRect r = {OutlinePoint{-10, 5}, {10, 5}, {10, -5}, {-10, -5}};
    RotateRectangle(r, std::numbers::pi / 2);
    // (10, 5) turned a quarter: (-4.99.., 10.0..), truncated toward zero.
    EXPECT_EQ(r[1].x, -4);
    EXPECT_EQ(r[1].y, 10);

    OutlineWorkspace work;
    IntersectRectangles(work, {OutlinePoint{0, 10}, {10, 10}, {10, 0}, {0, 0}},
                        {OutlinePoint{5, 15}, {15, 15}, {15, 5}, {5, 5}});
    EXPECT_EQ(work.count, 4);
    EXPECT_EQ(PolygonArea(work), 25);
    OutlineWorkspace empty;
    EXPECT_EQ(PolygonArea(empty), 0);
}

PadInfo Record(const char* name, const char* packageClass, std::array<std::int32_t, 15> v)
{
    PadInfo r;
    r.SetName(PadInfo::kComponentName, name);
    r.SetName(PadInfo::kKey, package_key(name));
    r.SetName(PadInfo::kPackageClass, packageClass);
    r.SetValues(v);
    return r;
}

LeadInfo AsLead(const PadInfo& r)
{
    LeadInfo lead;
    static_cast<PadInfo&>(lead) = r;
    return lead;
}

// SizeX, SizeY, Pitch, PitchX, PitchY, N/S/E/W pitch, N/S/E/W pins, row X, row Y.
constexpr std::array<std::int32_t, 15> kPadValues = {600, 800, 2000, 2000, 1200, 500,  500, 500,
                                                     500, 8,   8,    8,    8,    6000, 6000};
constexpr std::array<std::int32_t, 15> kLeadValues = {500, 700, 1800, 1800, 1000, 500,  500, 500,
                                                      500, 8,   8,    8,    8,    5800, 5800};

class Coverage : public ::testing::Test
{
protected:
    void SetUp() override { set_coverage_orientation(0); }
    void TearDown() override { set_coverage_orientation(0); }

    void Add(const char* name, const char* packageClass)
    {
        library_.ReplacePad(Record(name, packageClass, kPadValues));
        library_.ReplaceLead(AsLead(Record(name, packageClass, kLeadValues)));
    }

    PackageLibrary library_;
};

TEST_F(Coverage, ZeroOffsetIsAHundredPercentForEveryClassHandledAndOtherClassesGiveZero)
{
    for (const char* cls : {"2Lead", "3Lead", "Multi", "TWO", "THREE", "MULTIPLE"})
    {
        Add(cls, cls);
        EXPECT_DOUBLE_EQ(library_.PadCoverage(cls, 0, 0, 0), 100.0) << cls;
        EXPECT_LT(library_.PadCoverage(cls, 120, 80, 4), 100.0) << cls;
    }
    Add("odd", "Quad");
    EXPECT_EQ(library_.PadCoverage("odd", 0, 0, 0), 0.0);
    // A pad record without a lead record gives 0.
    library_.ReplacePad(Record("padonly", "2Lead", kPadValues));
    EXPECT_EQ(library_.PadCoverage("padonly", 0, 0, 0), 0.0);
    // Pads and leads that never meet: no coverage rather than a division by 0.
    library_.ReplacePad(Record("apart", "2Lead", kPadValues));
    std::array<std::int32_t, 15> far = kLeadValues;
    far[2] = 40000;
    library_.ReplaceLead(AsLead(Record("apart", "2Lead", far)));
    EXPECT_EQ(library_.PadCoverage("apart", 10, 10, 1), 0.0);
}

TEST_F(Coverage, TheOrientationDecidesTheAxesOfTheOffset)
{
    Add("c1", "2Lead");
    const double nominal = TwoLeadOverlap(600, 800, 2000, 500, 700, 1800, 0, 0, 0.0);
    set_coverage_orientation(90);
    const double turned = library_.PadCoverage("c1", 10, 0, 0);
    EXPECT_DOUBLE_EQ(turned,
                     TwoLeadOverlap(600, 800, 2000, 500, 700, 1800, 0, 10, 0.0) / nominal * 100.0);
    EXPECT_LT(turned, 100.0);
    set_coverage_orientation(0);
    EXPECT_DOUBLE_EQ(library_.PadCoverage("c1", 10, 0, 0), 100.0); // along x the lead stays on
    // The measured run sets the best outline; the nominal one keeps it.
    set_best_outline_index(0);
    library_.PadCoverage("c1", 0, -60, 0);
    EXPECT_EQ(get_best_outline_index(), 1);

    Add("t1", "3Lead");
    const double three = ThreeLeadOverlap(600, 800, 2000, 1200, 500, 700, 1800, 1000, 0, 0, 0.0);
    for (const auto& [ori, x, y] : std::vector<std::tuple<int, int, int>>{
             {0, -20, 30}, {180, -20, 30}, {90, 30, 20}, {270, -30, 20}})
    {
        set_coverage_orientation(ori);
        EXPECT_DOUBLE_EQ(library_.PadCoverage("t1", 30, 20, 2),
                         ThreeLeadOverlap(600, 800, 2000, 1200, 500, 700, 1800, 1000, x, y,
                                          2 * 0.017453292519943295) /
                             three * 100.0)
            << ori;
    }
}

TEST_F(Coverage, TheFlatCoverageOfRecordsTakesTheirValuesAndTheMultiOffsetTurned)
{
    PadInfoRecord pad{};
    LeadInfoRecord lead{};
    pad_info_to_record(Record("m1", "Multi", kPadValues), pad);
    lead_info_to_record(AsLead(Record("m1", "Multi", kLeadValues)), lead);
    const MultiLeadSides pads = Quad(600, 800, 500, 8, 6000);
    const MultiLeadSides leads = Quad(500, 700, 500, 8, 5800);
    const double nominal = MultiLeadOverlap(pads, leads, 0, 0, 0.0);
    set_coverage_orientation(90);
    // (a, b) = (40, 70): offset (-b, -a), y turned back at 90: (-70, 40).
    EXPECT_DOUBLE_EQ(record_pad_coverage(&pad, &lead, 40, 70, 0),
                     MultiLeadOverlap(pads, leads, -70, 40, 0.0) / nominal * 100.0);
    // The library's own check takes (a, b), y turned at 90: (40, -70).
    library_.ReplacePad(pad_info_from_record(pad));
    library_.ReplaceLead(lead_info_from_record(lead));
    EXPECT_DOUBLE_EQ(library_.PadCoverage("m1", 40, 70, 0),
                     MultiLeadOverlap(pads, leads, 40, -70, 0.0) / nominal * 100.0);
}

} // namespace
