// The orientation (polarity) check by brightness and the free-floating
// polarity boxes, on painted images: spots, pages, the centre box, the
// border clamps, the box names, the decision, the boxes made at placement
// load, the navigation walk and the dispatch's step.

#include "RoadFixture.h"

#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/InspAlgFunctionTable.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/polarity/FreeFloatingPolarity.h"
#include "engine/inspection/legacy/polarity/Orientation.h"
#include "engine/inspection/legacy/polarity/PolarityForEngine.h"

#include "engine/image/legacy/analysis/Histograms.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"

#include <map>
#include <sstream>

namespace
{

// The centre of the test's components (pixels); 10 microns a pixel in X,
// 20 in Y.
constexpr int kCx = 64;
constexpr int kCy = 48;

// Whether the function logged since the history was last cleared (the
// history keeps the writing function's name).
bool Logged(const char* function)
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str().find(function) != std::string::npos;
}

std::string Orient(int page, const std::string& values)
{
    return "Orient" + std::to_string(page) + " " + values + "\n";
}

} // namespace

class PolarityFixture : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        // Spot 1 300 microns right (30 px), spot 2 mirrored; half sizes
        // 50 x 100 microns (5 x 5 px); sense 1, threshold 20.
        const std::string spots = "300 0 50 100 0 0 1 20 0 0 0 0 0";
        std::string types;
        types += TypeText("c_plain");
        types += TypeText("c_one", Orient(0, spots));
        types += TypeText("c_two", Orient(0, spots) + Orient(1, "0 0 50 100 0 0 1 200 0 0 0 0 0"));
        // A centre box of 50 microns (5 px).
        types += TypeText("c_centre", Orient(0, "300 0 50 100 50 0 1 20 0 0 0 0 0"));
        types += TypeText("c_skip", Orient(0, "300 0 50 100 0 10 1 20 0 0 0 0 0"));
        types += TypeText("c_four", Orient(0, "300 0 50 100 0 0 1 20 1 0 0 0 0"));
        types += TypeText("c_keep", Orient(0, "300 0 50 100 0 0 1 20 0 0 0 1 0"));
        // Free-floating polarity records: reference box 200 microns right
        // and 100 up, half sizes 50 x 100 microns (5 x 5 px).
        types += TypeText("f_half", Orient(0, "200 100 50 100 0 0 0 10 0 0 0 0 0"));
        types += TypeText("f_all", Orient(0, "200 100 50 100 0 0 0 10 1 0 0 0 0"));
        types += TypeText("f_dark", Orient(0, "200 100 50 100 0 0 1 10 1 0 0 0 0"));
        types += TypeText("f_flat", Orient(0, "200 100 0 100 0 0 0 10 0 0 0 0 0"));
        LoadLibrary(types);
        // The library file drops a record without a half width: it is set
        // in the record itself.
        const int flat = find_dev_type("f_flat");
        ASSERT_GE(flat, 0);
        dev_types[flat].params[dev_param::OrientValue(0, 4)] = 100;
        image_.assign(image_.size(), 40);
    }

    // Fills the spot of half sizes (5, 5) around (x, y).
    void Spot(int x, int y, unsigned char value) { Fill(x - 5, y - 5, x + 5, y + 5, value); }

    int Check(const char* type, int* skew, int ori = 0)
    {
        return check_orientation(kCx, kCy, type, ori, skew);
    }
};

TEST_F(PolarityFixture, CombinedMeasuresByMode)
{
    struct Case
    {
        int a, b, mode, expected;
    };
    for (const Case c : {Case{7, 3, 0, 7}, Case{7, 3, 1, 3}, Case{7, 3, 2, 10}, Case{3, 7, 3, 4},
                         Case{7, 3, 9, 7}})
        EXPECT_EQ(combine_two_measures(c.a, c.b, c.mode), c.expected) << c.mode;
}

TEST_F(PolarityFixture, TypeWithoutPagesPasses)
{
    int skew = 37;
    EXPECT_EQ(Check("c_plain", &skew), 1);
    EXPECT_EQ(skew, 37);
    EXPECT_EQ(Check("no_such_type", &skew), -1);
    EXPECT_EQ(skew, 37);
}

TEST_F(PolarityFixture, ReferenceSpotMustBeBrightestWithinTheThreshold)
{
    struct Case
    {
        unsigned char m0, m1;
        int margin;
        bool turned;
    };
    for (const Case c : {Case{100, 115, -15, false}, Case{100, 125, -25, true},
                         Case{100, 120, -20, false}, Case{200, 40, 160, false}})
    {
        Spot(kCx + 30, kCy, c.m0);
        Spot(kCx - 30, kCy, c.m1);
        int skew = 5;
        EXPECT_EQ(Check("c_one", &skew), 1);
        // No second page: a failed first page turns the part.
        EXPECT_EQ(skew, c.turned ? 1800 : 5) << int(c.m1);
        const OrientationMeasures m = orientation_measures();
        EXPECT_EQ(m[0], c.m0);
        EXPECT_EQ(m[1], c.m1);
        EXPECT_EQ(m[2], 0);
        EXPECT_EQ(m[4], c.margin);
        int fromTable[5] = {};
        get_orientation_measures(fromTable);
        EXPECT_EQ(fromTable[4], c.margin);
    }
}

TEST_F(PolarityFixture, SecondPageCanAcceptWhatTheFirstRefused)
{
    Spot(kCx + 30, kCy, 100);
    Spot(kCx - 30, kCy, 125);
    int skew = 0;
    // Page 1 measures the centre against itself with threshold 200.
    EXPECT_EQ(Check("c_two", &skew), 1);
    EXPECT_EQ(skew, 0);
}

TEST_F(PolarityFixture, DarkCentreJudgesByTheDarkestSpot)
{
    Spot(kCx + 30, kCy, 100);
    Spot(kCx - 30, kCy, 125);
    for (const auto& [centre, turned] : std::map<int, bool>{{100, false}, {200, true}})
    {
        Spot(kCx, kCy, static_cast<unsigned char>(centre));
        int skew = 0;
        EXPECT_EQ(Check("c_centre", &skew), 1);
        EXPECT_EQ(skew, turned ? 1800 : 0) << centre;
    }
    // Judged by the darkest spot, the reference may lie up to the threshold
    // (20) above it.
    Spot(kCx, kCy, 100);
    for (const auto& [reference, turned] : {std::pair{145, false}, std::pair{146, true}})
    {
        Spot(kCx + 30, kCy, static_cast<unsigned char>(reference));
        int skew = 0;
        EXPECT_EQ(Check("c_centre", &skew), 1);
        EXPECT_EQ(skew, turned ? 1800 : 0) << reference;
        EXPECT_EQ(orientation_measures()[4], reference - 125);
    }
}

TEST_F(PolarityFixture, ModeAboveNineIsNoCheck)
{
    Spot(kCx - 30, kCy, 250);
    int skew = 3;
    EXPECT_EQ(Check("c_skip", &skew), 0);
    EXPECT_EQ(skew, 3);
}

TEST_F(PolarityFixture, FourSpotsTakeTheQuarterTurnedPlaces)
{
    // m2 at (cx - dy2, cy + dx2), m3 at (cx + dy2, cy - dx2): 30 pixels
    // below and above the centre.
    Spot(kCx + 30, kCy, 100);
    Spot(kCx - 30, kCy, 60);
    Spot(kCx, kCy + 30, 130);
    int skew = 0;
    EXPECT_EQ(Check("c_four", &skew), 1);
    EXPECT_EQ(skew, 1800);
    const OrientationMeasures m = orientation_measures();
    EXPECT_EQ((std::array<int, 4>{m[0], m[1], m[2], m[3]}), (std::array<int, 4>{100, 60, 130, 40}));
    EXPECT_EQ(m[4], -30);
}

TEST_F(PolarityFixture, CentreFollowsTheMeasuredOffsetsUnlessThePageKeepsIt)
{
    // The mark stands 4 pixels left of where the type puts it: the
    // component was measured 4 pixels left (t = b = 4).
    Spot(kCx + 26, kCy, 200);
    int skew = 0;
    EXPECT_EQ(check_ofs_orientation("c_one", 0, kCx, kCy, 0, 4, 4, &skew, 0), 1);
    EXPECT_EQ(orientation_measures()[0], 200);
    EXPECT_EQ(skew, 0);
    // The offset across the part moves the centre in y at 0 degrees.
    image_.assign(image_.size(), 40);
    Spot(kCx + 30, kCy - 4, 200);
    EXPECT_EQ(check_ofs_orientation("c_one", 0, kCx, kCy, 4, 0, 0, &skew, 0), 1);
    EXPECT_EQ(orientation_measures()[0], 200);
    // Value 12 set: the centre stays, the spot reads the board.
    image_.assign(image_.size(), 40);
    Spot(kCx + 26, kCy, 200);
    EXPECT_EQ(check_ofs_orientation("c_keep", 0, kCx, kCy, 0, 4, 4, &skew, 0), 1);
    EXPECT_LT(orientation_measures()[0], 200);
}

TEST_F(PolarityFixture, SpotBoxesAreClampedAtTheImageBorder)
{
    struct Case
    {
        int x, y, hx, hy, columns, rows;
    };
    // Left edge at most XS - 10, right edge at most XS - 1; the same down.
    for (const Case c :
         {Case{64, 48, 5, 5, 10, 10}, Case{126, 48, 5, 5, 9, 10}, Case{2, 48, 5, 5, 7, 10},
          Case{64, 94, 5, 5, 10, 9}, Case{200, 200, 5, 5, 9, 9}, Case{-20, -20, 5, 5, 0, 0}})
    {
        int histogram[HISTOGRAM_BINS] = {};
        EXPECT_EQ(hist_box_centred(c.x, c.y, c.hx, c.hy, histogram, 1), c.columns * c.rows)
            << c.x << "," << c.y;
    }
}

TEST_F(PolarityFixture, EdgeContrastFindsBrightAndDarkBars)
{
    // A bright blob 6 pixels across: a bright bar in both directions.
    Fill(kCx - 3, kCy - 3, kCx + 3, kCy + 3, 200);
    int bright = 0, dark = 0, sigma = -1;
    spot_measure(kCx, kCy, 15, 15, &bright, &sigma, 1, 4);
    spot_measure(kCx, kCy, 15, 15, &dark, &sigma, 1, 5);
    EXPECT_GT(bright, 20);
    EXPECT_LT(dark, bright / 4);
    EXPECT_EQ(sigma, -1);
    // The same bar dark on a bright board: the odd mode sees it.
    image_.assign(image_.size(), 200);
    Fill(kCx - 3, kCy - 3, kCx + 3, kCy + 3, 40);
    spot_measure(kCx, kCy, 15, 15, &dark, &sigma, 1, 5);
    EXPECT_GT(dark, 20);
}

// ------------------------------------------------------------ polarity boxes

TEST_F(PolarityFixture, BoxKindsComeFromTheirNames)
{
    struct Case
    {
        const char* name;
        int kind, letter, rotation, angle;
    };
    for (const Case c :
         {Case{"u1_ga", 2, 0, 0, 0}, Case{"u1_gc", 2, 2, 0, 0}, Case{"u1_rba", 1, 1, 1, 180},
          Case{"u1_rab", 1, 0, 2, 90}, Case{"u1_rdc", 1, 3, 3, 270}, Case{"u1_rax", 1, 0, 24, 0},
          Case{"u1_ne", 255, -7, -7, -7}, Case{"u1", 255, -7, -7, -7}})
    {
        int letter = -7, rotation = -7, angle = -7;
        EXPECT_EQ(get_box_info_from_name(c.name, &letter, &rotation, &angle), c.kind) << c.name;
        EXPECT_EQ(letter, c.letter) << c.name;
        EXPECT_EQ(rotation, c.rotation) << c.name;
        EXPECT_EQ(angle, c.angle) << c.name;
        EXPECT_EQ(is_ffp_component(c.name), c.kind == 255 ? 0 : 1) << c.name;
    }
}

TEST_F(PolarityFixture, InvalidBoxIsLoggedOnlyWhenLetterAndAngleAreAsked)
{
    int letter = 0, angle = 0;
    ClearLogHistory();
    EXPECT_EQ(get_box_info_from_name("u1_x", &letter, nullptr, nullptr), 255);
    EXPECT_FALSE(Logged("get_box_info_from_name"));
    EXPECT_EQ(get_box_info_from_name("u1_x", &letter, nullptr, &angle), 255);
    EXPECT_TRUE(Logged("get_box_info_from_name"));
}

TEST_F(PolarityFixture, RecordDecidesTheTurn)
{
    struct Case
    {
        const char* type;
        int g, r1, r2, r3, result, skew, difference;
    };
    for (const Case c :
         {// All rotations, the brightest mark: e = 120 - min 90 = 30 > 10.
          Case{"f_all", 120, 100, 130, 90, 1, 1800, 30},
          // The other comparison: e = 120 - max 130 = -10, not below -10.
          Case{"f_dark", 120, 100, 130, 90, 1, 0, -10},
          Case{"f_dark", 119, 100, 130, 90, 1, 1800, -11},
          // A box outside the image (-999) is left out of the minimum...
          Case{"f_all", 120, -999, 115, 118, 1, 0, 5},
          // ... a value of -1 is not.
          Case{"f_all", 120, -1, 115, 118, 1, 1800, 121},
          // Only the half turn: the others do not count.
          Case{"f_half", 120, 115, 10, 10, 1, 0, 5},
          // No record, no size, no such index.
          Case{"c_plain", 120, 10, 10, 10, -1, 0, 0}, Case{"f_flat", 120, 10, 10, 10, 0, 0, 0}})
    {
        int skew = 0;
        const OrientationMeasures before = orientation_measures();
        EXPECT_EQ(evaluate_ffp_polarity(c.g, c.r1, c.r2, c.r3, c.type, 0, &skew), c.result)
            << c.type << " " << c.g;
        EXPECT_EQ(skew, c.skew) << c.type << " " << c.g;
        const OrientationMeasures m = orientation_measures();
        if (c.result > 0)
        {
            EXPECT_EQ(m[0], c.g);
            EXPECT_EQ(m[4], c.difference) << c.type << " " << c.g;
        }
        else
            EXPECT_EQ(m, before);
    }
    int skew = 0;
    EXPECT_EQ(evaluate_ffp_polarity(1, 1, 1, 1, "f_all", 4, &skew), 0);
}

TEST_F(PolarityFixture, SingleBoxMeasuresByItsStatistic)
{
    Spot(kCx, kCy, 90);
    EXPECT_EQ(check_single_ffp_box(kCx, kCy, 5, 5, 2, 0, 0), 90);
    EXPECT_EQ(check_single_ffp_box(kCx, kCy, 5, 5, 1, 0, 1), 0);
    EXPECT_EQ(check_single_ffp_box(kCx, kCy, 5, 5, 1, 0, 2), 90);
    ClearLogHistory();
    EXPECT_EQ(check_single_ffp_box(kCx, kCy, 5, 5, 3, 0, 0), -1);
    EXPECT_TRUE(Logged("check_single_ffp_box"));
}

TEST_F(PolarityFixture, ProductionModeMeasuresTheBoxIntoElementSix)
{
    Spot(kCx, kCy, 150);
    AlgResults r{};
    EXPECT_EQ(check_ffp_orientation(kCx, kCy, "u1_ga", "f_half", r, 0, 0), 1);
    EXPECT_EQ(r[6], 150);
    EXPECT_EQ(check_ffp_orientation(kCx, kCy, "u1_raa", "f_half", r, 0, 0), 1);
    // A quarter-turn box of a record that checks the half turn only.
    r[6] = 7;
    EXPECT_EQ(check_ffp_orientation(kCx, kCy, "u1_rab", "f_half", r, 0, 0), 0);
    EXPECT_EQ(r[6], 7);
    EXPECT_EQ(check_ffp_orientation(kCx, kCy, "u1_rab", "f_all", r, 0, 0), 1);
    EXPECT_EQ(r[6], 150);
    // The record of letter b is missing.
    EXPECT_EQ(check_ffp_orientation(kCx, kCy, "u1_gb", "f_half", r, 0, 0), -1);
    EXPECT_EQ(r[6], -1);
}

class PlacementPolarityFixture : public PolarityFixture
{
protected:
    void SetUp() override
    {
        PolarityFixture::SetUp();
        thePlacementTable = PlacementTable{};
        alloc_plx_buffers();
    }
    void TearDown() override
    {
        thePlacementTable = PlacementTable{};
        PolarityFixture::TearDown();
    }
    dev Component(const char* name, const char* type, int angle)
    {
        dev d;
        d.x = 10000;
        d.y = 20000;
        d.angle = angle;
        d.name = name;
        d.type = type;
        d.part_number = "PN";
        d.feeder = "f1";
        d.parent = name;
        d.shape = "S1";
        return d;
    }
};

TEST_F(PlacementPolarityFixture, SplitComponentGetsItsReferenceAndRotatedBoxes)
{
    EXPECT_EQ(setup_free_floating_polarity(Component("u1", "f_all", 0)), 1);
    ASSERT_EQ(thePlacementTable.d_count, 4);
    struct Expected
    {
        const char* name;
        int x, y, angle;
    };
    // Reference (X + 200, Y - 100); half turn (X - 200, Y + 100); quarter
    // (X + 100, Y + 200); three quarters (X - 100, Y - 200).
    const Expected expected[4] = {{"u1_ga", 10200, 19900, 0},
                                  {"u1_raa", 9800, 20100, 180},
                                  {"u1_rab", 10100, 20200, 90},
                                  {"u1_rac", 9900, 19800, 270}};
    for (int i = 0; i < 4; ++i)
    {
        const dev& d = thePlacementTable.devs[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.name, expected[i].name);
        EXPECT_EQ(d.x, expected[i].x) << d.name;
        EXPECT_EQ(d.y, expected[i].y) << d.name;
        EXPECT_EQ(d.angle, expected[i].angle) << d.name;
        // DX the doubled half height, DY the doubled half width.
        EXPECT_EQ(d.dx, 200) << d.name;
        EXPECT_EQ(d.dy, 100) << d.name;
        EXPECT_EQ(d.type, "f_all");
        EXPECT_EQ(d.part_number, "PN");
    }
    // A record of half size 0 by 100 makes no boxes; a type without records
    // neither.
    EXPECT_EQ(setup_free_floating_polarity(Component("u2", "f_flat", 0)), 0);
    EXPECT_EQ(setup_free_floating_polarity(Component("u3", "c_plain", 0)), 0);
    EXPECT_EQ(thePlacementTable.d_count, 4);
}

TEST_F(PlacementPolarityFixture, TheEditorsPreparationBuildsTheBoxesFromTheEditedRecords)
{
    add_plx_device(10000, 20000, 500, 500, 0, "u1", "f_all", "PN", "f1", "u1", "S1");
    ASSERT_EQ(setup_free_floating_polarity(thePlacementTable.devs[0]), 1);
    ASSERT_EQ(thePlacementTable.d_count, 5);
    EXPECT_EQ(build_ffp_boxes(0), -1) << "no polarity name set yet";
    // The record edited: its reference box 300 right and 150 up, half sizes
    // 60 x 120; record 1 gets a size too.
    const int type = find_dev_type("f_all");
    ASSERT_GE(type, 0);
    int* params = dev_types[type].params;
    params[dev_param::OrientValue(0, 1)] = 300;
    params[dev_param::OrientValue(0, 2)] = 150;
    params[dev_param::OrientValue(0, 3)] = 60;
    params[dev_param::OrientValue(0, 4)] = 120;
    for (int v = 1; v <= 4; ++v)
        params[dev_param::OrientValue(1, v)] = params[dev_param::OrientValue(0, v)];
    scan_context().road.component.type = "f_all";
    // The editor's preparation: only a component with a reference box row.
    BoardScanRunLink run;
    EXPECT_EQ(run.PrepareFfpBoxes("u1"), 0);
    EXPECT_EQ(thePlacementTable.d_count, 5);
    AddRow(AddView(0, 0), "u1_ga", "f_all", 0, 0, 10, 10);
    EXPECT_EQ(run.PrepareFfpBoxes("u1"), 1);
    EXPECT_EQ(get_ffp_name(), "u1");
    EXPECT_EQ(get_ffp_flag(), 0) << "the editor inspects with the flag down";
    ASSERT_EQ(thePlacementTable.d_count, 9) << "record 1's four boxes added, record 0's kept";
    const dev& reference =
        thePlacementTable.devs[static_cast<std::size_t>(find_plx_device("u1_ga"))];
    EXPECT_EQ(std::make_pair(reference.x, reference.y), std::make_pair(10300, 19850));
    EXPECT_EQ(std::make_pair(reference.dx, reference.dy), std::make_pair(240, 120));
    const dev& half = thePlacementTable.devs[static_cast<std::size_t>(find_plx_device("u1_raa"))];
    EXPECT_EQ(std::make_tuple(half.x, half.y, half.angle), std::make_tuple(9700, 20150, 180));
    ASSERT_GE(find_plx_device("u1_rbc"), 0);
    // A component outside the placement table has no boxes to build.
    set_ffp_name("u9_ga");
    EXPECT_EQ(build_ffp_boxes(0), -1);
}

TEST_F(PlacementPolarityFixture, BoxSizeFollowsTheRecordAndTheAngle)
{
    // The component's type from its row.
    const int view = AddView(0, 0);
    AddRow(view, "u1", "f_all", 0, 0, 10, 10);
    int w = -1, h = -1;
    EXPECT_EQ(get_ffp_comp_size("u1_ga", 0, &w, &h), 1);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(200, 100));
    EXPECT_EQ(get_ffp_comp_size("u1_rab", 90, &w, &h), 1);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(200, 100));
    // Before the rows exist the placement device names the type.
    thePlacementTable.devs[0] = Component("u7", "f_half", 0);
    thePlacementTable.d_count = 1;
    EXPECT_EQ(get_ffp_comp_size("u7_ga", 180, &w, &h), 1);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(200, 100));
    EXPECT_LT(get_ffp_comp_size("u1_gb", 0, &w, &h), 0);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0, 0));
    ClearLogHistory();
    EXPECT_EQ(get_ffp_comp_size("u1_x", 0, &w, &h), 0);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0, 0));
    EXPECT_TRUE(Logged("get_ffp_comp_size"));
}

// The editor's walk over the boxes: the navigation selects each box (its
// image box becomes the current component's), the marks are painted where
// the boxes stand in the image.
class NavigationPolarityFixture : public PolarityFixture
{
protected:
    void SetUp() override
    {
        PolarityFixture::SetUp();
        const int view = AddView(0, 0);
        for (const auto& [name, centre] : boxes)
            AddRow(view, name.c_str(), "f_dark", 0, 0, 1, 1);
        ffp_navigation().gotoDevice = [this](const std::string& name, int)
        {
            visited.push_back(name);
            const auto it = boxes.find(name);
            if (it == boxes.end())
                return -1;
            CurrentComponent& c = scan_context().road.component;
            c.name = name;
            c.x1 = it->second.first - 5;
            c.x2 = it->second.first + 5;
            c.y1 = it->second.second - 5;
            c.y2 = it->second.second + 5;
            return 1;
        };
    }
    void TearDown() override
    {
        ffp_navigation() = {};
        PolarityFixture::TearDown();
    }
    std::map<std::string, std::pair<int, int>> boxes{
        {"u1_ga", {84, 38}}, {"u1_raa", {44, 58}}, {"u1_rab", {54, 28}}, {"u1_rac", {74, 68}}};
    std::vector<std::string> visited;
};

TEST_F(NavigationPolarityFixture, RotatedBoxesDecideFromTheReferenceBox)
{
    struct Case
    {
        const char* bright;
        int skew;
    };
    for (const Case c : {Case{"u1_ga", 0}, Case{"u1_raa", 1800}, Case{"u1_rac", 1800}})
    {
        image_.assign(image_.size(), 40);
        const auto& at = boxes.at(c.bright);
        Spot(at.first, at.second, 200);
        visited.clear();
        int skew = 0;
        EXPECT_EQ(check_ffp_rotated_boxes("u1_rab", "f_dark", &skew, 0), 1) << c.bright;
        EXPECT_EQ(skew, c.skew) << c.bright;
        // The reference box first, each rotated box, the last again, the
        // reference box.
        EXPECT_EQ(visited, (std::vector<std::string>{"u1_ga", "u1_ga", "u1_raa", "u1_rab", "u1_rac",
                                                     "u1_rac", "u1_ga"}));
    }
}

TEST_F(NavigationPolarityFixture, AllRecordsStopAtATurnAndSkipATurnedPart)
{
    const auto& at = boxes.at("u1_raa");
    Spot(at.first, at.second, 200);
    int skew = 1800;
    visited.clear();
    EXPECT_EQ(check_ffp_all_rotations("u1_ga", "f_dark", &skew, 0), 0);
    EXPECT_TRUE(visited.empty());
    skew = 0;
    EXPECT_EQ(check_ffp_all_rotations("u1_ga", "f_dark", &skew, 0), 1);
    EXPECT_EQ(skew, 1800);
    // Without navigation the walk ends on the first record.
    ffp_navigation() = {};
    skew = 0;
    EXPECT_EQ(check_ffp_all_rotations("u1_ga", "f_dark", &skew, 0), -1);
    EXPECT_EQ(skew, 0);
}

TEST_F(NavigationPolarityFixture, EditorHelpersFindTheReferenceBox)
{
    EXPECT_EQ(ffp_box_exists("u1"), 1);
    EXPECT_EQ(ffp_box_exists("u2"), 0);
    // The characters after '_' are overwritten with "ga", at most one fewer
    // than there are.
    EXPECT_EQ(ffp_box_exists("u1_ra"), 1);
    EXPECT_EQ(ffp_box_exists("u1_rab"), -1);
    std::string name = "u1_rac";
    EXPECT_EQ(set_ffp_box_letter(name, 0), 1);
    EXPECT_EQ(name, "u1_ga");
    EXPECT_EQ(visited, (std::vector<std::string>{"u1_ga", "u1_ga"}));
    scan_context().road.component.name = "u1";
    EXPECT_EQ(select_ffp_reference_box(0), 2);
    EXPECT_EQ(scan_context().road.component.name, "u1_ga");
    // A polarity box itself changes nothing.
    EXPECT_EQ(select_ffp_reference_box(0), 0);
}

TEST_F(PolarityFixture, DispatchStepTurnsAReversedPart)
{
    PolarityForEngine polarity;
    register_component_algorithm("Chip", "c",
                                 [](const AlgEntryCall&, AlgResults& r)
                                 {
                                     r[0] = 100;
                                     return 1;
                                 });
    // The search box of 100 x 200 microns (10 x 10 px) around the centre;
    // the mark on the wrong side.
    Spot(kCx - 30, kCy, 200);
    ASSERT_EQ(select_dev_type("c_one", "1:u1"), 1);
    scan_context().road.component.view = -1;
    scan_context().road.component.row = -1;
    AlgResults r{};
    EXPECT_EQ(proc_pcb_dev(kCx - 5, kCy - 5, kCx + 5, kCy + 5, r, 0, "c_one", "1:u1", 0), 1);
    EXPECT_EQ(r[kResultSkew], 1800);
    int measures[5] = {};
    insp_alg_function_table().getOrientationMeasures(measures);
    EXPECT_EQ(measures[1], 200);
    // The mark where it belongs: no turn.
    image_.assign(image_.size(), 40);
    Spot(kCx + 30, kCy, 200);
    EXPECT_EQ(proc_pcb_dev(kCx - 5, kCy - 5, kCx + 5, kCy + 5, r, 0, "c_one", "1:u1", 0), 1);
    EXPECT_EQ(r[kResultSkew], 0);
    remove_component_algorithm("Chip");
}

TEST_F(PolarityFixture, TurnedPolarityBoxClassifiesAsPolarity)
{
    AlgResults r{};
    r[kResultSkew] = 1800;
    // Without the polarity checks installed a box is judged by its counts.
    EXPECT_EQ(classify_component_results(r, "u1_ga", 0, 0, "f_half"), 0);
    PolarityForEngine polarity;
    EXPECT_EQ(classify_component_results(r, "u1_ga", 0, 0, "f_half"), 0x1000);
    r[kResultSkew] = 0;
    EXPECT_EQ(classify_component_results(r, "u1_ga", 0, 0, "f_half"), 0);
}
