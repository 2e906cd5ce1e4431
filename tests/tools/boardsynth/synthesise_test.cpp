// The synthesised board: its layout, what is planted where, and the truth
// of each kind against its type's limits.

#include "tools/boardsynth/lib/BoardSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace kyv::boardsynth;

// Fills in only the fields the tests vary. Everything else keeps BoardSpec's defaults, so a test
// switches on one option at a time and can compare the board with one made without it.
BoardSpec Spec(int panels, int locations, std::uint64_t seed)
{
    BoardSpec spec;
    spec.name = "t";
    spec.panels = panels;
    spec.locationsPerPanel = locations;
    spec.seed = seed;
    return spec;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x2 = 100 and one starting at x1 = 100 give 100 < 100, which is false. A bridge strip touches its
// two deposits in just this way.
bool Overlap(const kyv::sim::SceneDeposit& a, const kyv::sim::SceneDeposit& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// The laser window of the simulated camera holds up to 384 microns.
constexpr int kHighestMeasurable = 384;

// Walks the locations and the truth side by side and holds each kind to its type's limits with a
// margin to spare, so that a small measuring error cannot turn one verdict into another.
TEST(Synthesise, EveryKindIsPlantedFarOutsideItsLimitAndCleanDepositsFarInside)
{
    const SynthBoard board = Synthesise(Spec(2, 40, 5));
    ASSERT_EQ(board.locations.size(), 80u);
    ASSERT_EQ(board.truth.size(), 80u);
    std::map<PlantedKind, int> planted;
    for (std::size_t i = 0; i < board.locations.size(); ++i)
    {
        const SynthLocation& location = board.locations[i];
        // Locations and truth records are parallel lists: the same index means the same place. The
        // name check below guards that pairing, on which the rest of the loop depends.
        const TruthRecord& t = board.truth[i];
        const PadType& type = board.types[location.type];
        SCOPED_TRACE(t.location + " " + std::string(KindName(t.kind)));
        ++planted[t.kind];
        EXPECT_EQ(t.location, location.name);
        // Limits in the truth's units.
        const int lowVolume = 10 * type.lowerVolume, highVolume = 10 * type.upperVolume;
        // The type's limits are whole percents and the truth counts tenths of a percent, hence the
        // factor of ten: a limit of 60 becomes 600, and 1000 is the full pad area.
        const int lowArea = 10 * type.lowerArea, highArea = 10 * type.upperArea;
        switch (t.kind)
        {
        case PlantedKind::Reversed:
            ADD_FAILURE() << "a board without polarity marks plants no reversed part";
            break;
        case PlantedKind::Clean:
        // A bridged pad's own deposit is held to the same ranges as a clean one. Only the bit
        // differs, because the joining paste is a separate strip and not part of the deposit.
        case PlantedKind::Bridge:
            EXPECT_EQ(t.bit, t.kind == PlantedKind::Clean ? 0 : kBitBridge);
            EXPECT_EQ(t.areaPct10, 1000);
            EXPECT_GE(t.heightUm, type.lowerHeight + 40);
            EXPECT_LE(t.heightUm, type.upperHeight - 40);
            // The margin of 300 is 30 percentage points in the truth's tenths.
            EXPECT_GT(t.volumePct10, lowVolume + 300);
            EXPECT_LT(t.volumePct10, highVolume - 300);
            EXPECT_LE(std::abs(t.offsetXUm), 30);
            EXPECT_LE(std::abs(t.offsetYUm), 30);
            // At the largest clean offset of 30 microns this asks for an X limit above 130, so the
            // planting jitter stays well away from an offset verdict.
            EXPECT_LT(std::abs(t.offsetXUm), type.upperOffsetX - 100);
            break;
        case PlantedKind::Missing:
            EXPECT_EQ(t.bit, kBitMissing);
            EXPECT_FALSE(location.deposit);
            EXPECT_EQ(t.areaPct10, 0);
            // With the area at 0 this holds only if the type's lower area limit is above zero;
            // otherwise a missing deposit would not fall below any area limit.
            EXPECT_LT(t.areaPct10, lowArea);
            EXPECT_EQ(t.volumePct10, 0);
            break;
        case PlantedKind::Insufficient:
            EXPECT_EQ(t.bit, kBitInsufficient);
            EXPECT_LT(t.volumePct10, lowVolume - 100);
            EXPECT_GT(t.heightUm, type.pasteThreshold + 20) << "still seen as paste";
            break;
        case PlantedKind::Excess:
            EXPECT_EQ(t.bit, kBitExcess);
            EXPECT_GT(t.volumePct10, highVolume + 100);
            // Keeps the planted height under 384 - 100 = 284 microns, so the laser window does not
            // cut it off and the excess volume can be measured.
            EXPECT_LT(t.heightUm, kHighestMeasurable - 100);
            // The area stays under its upper limit, so the excess shows in the volume and not in a
            // deposit that is too wide.
            EXPECT_LT(t.areaPct10, highArea);
            break;
        case PlantedKind::OffsetX:
            // The sign of the offset chooses the bit: positive is high, negative is low. The other
            // axis must be exactly 0, so that one deposit is out of limits in one direction only.
            EXPECT_EQ(t.bit, t.offsetXUm > 0 ? kBitHighX : kBitLowX);
            EXPECT_TRUE(t.offsetXUm > type.upperOffsetX + 100 ||
                        t.offsetXUm < type.lowerOffsetX - 100);
            EXPECT_EQ(t.offsetYUm, 0);
            // The shifted deposit stays inside the search area.
            EXPECT_LT(std::abs(t.offsetXUm) + type.padWidth / 2, type.searchWidth / 2);
            break;
        case PlantedKind::OffsetY:
            EXPECT_EQ(t.bit, t.offsetYUm > 0 ? kBitHighY : kBitLowY);
            EXPECT_TRUE(t.offsetYUm > type.upperOffsetY + 100 ||
                        t.offsetYUm < type.lowerOffsetY - 100);
            EXPECT_EQ(t.offsetXUm, 0);
            // The far edge of the shifted pad lies at the offset plus half the pad. A pad 1000
            // long shifted by 400 reaches 900 from the centre, so half the search length must be
            // more than 900.
            EXPECT_LT(std::abs(t.offsetYUm) + type.padLength / 2, type.searchLength / 2);
            break;
        }
        if (t.kind != PlantedKind::Clean && t.kind != PlantedKind::Bridge)
        {
            EXPECT_FALSE(type.bridging) << "single-pad kinds go on single pads";
        }
    }
    // Guards the switch above against passing because a kind did not occur. Reversed cannot be in
    // AllKinds() here, since the switch reports a failure for it.
    for (const PlantedKind kind : AllKinds())
        EXPECT_GT(planted[kind], 0) << KindName(kind);
    // A bridge joins the two pads of a pair with a strip from edge to edge,
    // right of the first pad (where its bridge box lies); the second pad is
    // clean.
    ASSERT_FALSE(board.strips.empty());
    for (const PasteStrip& strip : board.strips)
    {
        // The strip's from and to are indices into board.locations. Only the left pad of the pair
        // carries the Bridge kind; the right one counts as clean.
        const SynthLocation& a = board.locations[strip.from];
        const SynthLocation& b = board.locations[strip.to];
        EXPECT_EQ(a.kind, PlantedKind::Bridge);
        EXPECT_EQ(b.kind, PlantedKind::Clean);
        EXPECT_TRUE(board.types[a.type].bridging);
        EXPECT_TRUE(board.types[b.type].bridging);
        EXPECT_EQ(strip.strip.x1, a.deposit->x2);
        EXPECT_EQ(strip.strip.x2, b.deposit->x1);
        // The box of a pad wider than long starts a quarter of its length
        // inside its right edge and runs one and a half lengths.
        const double length = board.types[a.type].padLength;
        // Starting a quarter length inside the edge and running 1.5 lengths, the box ends 1.25
        // lengths beyond it. For a length of 400 that is 500 microns, so the gap must be narrower
        // than that.
        EXPECT_LT(b.deposit->x1 - a.deposit->x2, 1.25 * length)
            << "the gap lies inside the first pad's bridge box";
    }
    // One strip for each bridged location: a strip without its Bridge record, or a record without
    // its strip, would make the counts differ.
    EXPECT_EQ(planted[PlantedKind::Bridge], static_cast<int>(board.strips.size()));
}

TEST(Synthesise, NoDepositsOverlapAndEachLiesInItsOwnPanel)
{
    const SynthBoard board = Synthesise(Spec(3, 25, 9));
    const kyv::sim::SceneDescription scene = SceneOf(board);
    // The inner loop starts at i + 1, so each pair is compared once and no deposit is compared
    // with itself.
    for (std::size_t i = 0; i < scene.deposits.size(); ++i)
        for (std::size_t j = i + 1; j < scene.deposits.size(); ++j)
            ASSERT_FALSE(Overlap(scene.deposits[i], scene.deposits[j])) << i << " " << j;
    for (const SynthLocation& location : board.locations)
    {
        // Panel numbers count from 1 and the vector from 0. A number out of range makes at() throw
        // instead of reading past the end.
        const SynthPanel& panel = board.panels.at(static_cast<std::size_t>(location.panel - 1));
        // The part of a location's name before the colon is its panel's number, so a place on
        // panel 2 has a name starting with \"2:\".
        EXPECT_EQ(location.name.substr(0, location.name.find(':')), std::to_string(panel.number));
        // The first fiducial is the panel's low corner in both axes and the second its high
        // corner. A location must lie strictly between them.
        EXPECT_GT(location.x, panel.fiducials[0].x);
        EXPECT_LT(location.x, panel.fiducials[1].x);
        EXPECT_GT(location.y, panel.fiducials[0].y);
        EXPECT_LT(location.y, panel.fiducials[1].y);
        EXPECT_LT(location.x, board.width);
        EXPECT_LT(location.y, board.length);
    }
    std::set<std::string> names;
    // insert() returns false in second when the name is already in the set, which is how a
    // duplicate shows.
    for (const SynthLocation& location : board.locations)
        EXPECT_TRUE(names.insert(location.name).second) << location.name;
}

TEST(Synthesise, FiducialMarksAndThePlacementGoToTheSceneAndTheBoardGetsTwoOfItsMarks)
{
    // Both boards come from the same spec and seed, so any difference between them is due to the
    // marks, the omission or the placement.
    BoardSpec spec = Spec(2, 12, 5);
    const SynthBoard plain = Synthesise(spec);
    spec.fiducialMarks = true;
    // The number counts the marks from 1 across the panels, two to a panel, so 3 is the second
    // panel's first mark.
    spec.omitMark = 3;
    spec.placement = kyv::sim::ScenePlacement{300, -250, 0.3};
    const SynthBoard marked = Synthesise(spec);
    // The marks and the placement change what the camera sees, not where the board's data says
    // things are: the placement and truth texts must not move with them.
    EXPECT_EQ(PlacementText(marked), PlacementText(plain));
    EXPECT_EQ(TruthText(marked), TruthText(plain));
    // The board's fiducials: the first panel's first mark and the last
    // panel's second, ahead of the panels' own.
    const std::string view = ViewFileText(marked);
    const auto& first = marked.panels[0].fiducials[0];
    const auto& last = marked.panels[1].fiducials[1];
    EXPECT_NE(view.find("F: " + std::to_string(first.x) + " " + std::to_string(first.y) +
                        " 1\nF: " + std::to_string(last.x) + " " + std::to_string(last.y) + " 2\n"),
              std::string::npos)
        << view;
    EXPECT_EQ(ViewFileText(plain).find("F:"), std::string::npos);

    const kyv::sim::SceneDescription scene = SceneOf(marked);
    ASSERT_EQ(scene.fiducials.size(), 3u); // four fiducials, the third left out
    // With the third mark left out, the fourth moves up to index 2 of the scene's list.
    EXPECT_EQ(scene.fiducials[2].x, marked.panels[1].fiducials[1].x);
    // Half the mark's width: 14 pixels of 20 microns, which is 280. Along Y a pixel row has its
    // own size, so the same 14 pixels come to about 129 microns.
    EXPECT_EQ(scene.fiducials[0].halfX, 14 * 20);
    // Rows at the scales file's size; the snap stands at the table origin's
    // place, 46 microns off the scan's.
    EXPECT_NEAR(scene.mapping.snapMicronsPerRow, 9.2376, 1e-4);
    EXPECT_DOUBLE_EQ(scene.fiducials[0].halfY, 14 * scene.mapping.snapMicronsPerRow);
    EXPECT_EQ(scene.mapping.snapOffsetX, 0);
    EXPECT_EQ(scene.mapping.snapOffsetY, -46);
    EXPECT_EQ(SceneOf(plain).mapping.snapMicronsPerRow, 0);
    ASSERT_TRUE(scene.placement);
    EXPECT_EQ(scene.placement->degrees, 0.3);
    EXPECT_TRUE(SceneOf(plain).fiducials.empty());
    EXPECT_FALSE(SceneOf(plain).placement);

    // The board's fiducial type: the engine truncates microns / pixel size
    // back to the marks' pixels (template 50, mark 14, ring 12, both axes).
    std::istringstream fid(
        FiducialTypesText(marked).substr(FiducialTypesText(marked).find("\np ") + 3));
    // Three pairs of sizes, X and Y in turn, read from behind the record's \"p \" line start; the
    // + 3 skips the newline, the letter and the space.
    int sizes[6] = {};
    for (int& size : sizes)
        fid >> size;
    const double row = scene.mapping.snapMicronsPerRow;
    const int expected[6] = {50, 50, 14, 14, 12, 12};
    // The stored microns are whole numbers, so a size must be rounded up to survive the
    // truncation. 50 rows are 461.88 microns: 461 / 9.2376 gives 49, while 462 gives 50.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<int>(sizes[i] / (i % 2 == 0 ? 20.0 : row)), expected[i]) << i;

    // Two panels have four marks, so there is no fifth to leave out.
    spec.omitMark = 5;
    EXPECT_NE(CheckSpec(spec), "");
}

// Coloured paste: each location's deposit is also a part of the paste's grey
// with the paste's colour under the three lights; the deposits, the truth
// and a board without it stay as they were.
TEST(Synthesise, ColouredPasteLiesOnEachDepositWithItsGreysUnderTheLights)
{
    BoardSpec spec = Spec(1, 12, 5);
    // Coloured paste is refused without camera views, so both boards have them and differ in the
    // paste alone.
    spec.cameraViews = true;
    const SynthBoard plain = Synthesise(spec);
    spec.colourPaste = true;
    const SynthBoard coloured = Synthesise(spec);
    EXPECT_EQ(TruthText(coloured), TruthText(plain));
    const kyv::sim::SceneDescription scene = SceneOf(coloured);
    EXPECT_TRUE(SceneOf(plain).parts.empty());
    // Takes the parts out of a copy of the coloured scene; the rest must then match the plain
    // scene's text exactly.
    EXPECT_EQ(kyv::sim::SceneText(
                  [&]
                  {
                      kyv::sim::SceneDescription d = scene;
                      d.parts.clear();
                      return d;
                  }()),
              kyv::sim::SceneText(SceneOf(plain)));
    // Collected in location order, passing over the places without a deposit. The scene's parts
    // must come in the same order, because they are compared by index.
    std::vector<kyv::sim::SceneDeposit> deposits;
    for (const SynthLocation& location : coloured.locations)
        if (location.deposit)
            deposits.push_back(*location.deposit);
    ASSERT_EQ(scene.parts.size(), deposits.size());
    for (std::size_t i = 0; i < deposits.size(); ++i)
    {
        const kyv::sim::ScenePart& part = scene.parts[i];
        const kyv::sim::SceneDeposit& d = deposits[i];
        // A part is given by its centre and size, a deposit by its edges. A deposit from 1000 to
        // 1500 needs a part at 1250 with a width of 500.
        EXPECT_DOUBLE_EQ(part.x - part.width / 2, d.x1) << i;
        EXPECT_DOUBLE_EQ(part.x + part.width / 2, d.x2) << i;
        EXPECT_DOUBLE_EQ(part.y - part.length / 2, d.y1) << i;
        EXPECT_DOUBLE_EQ(part.y + part.length / 2, d.y2) << i;
        EXPECT_EQ(part.degrees, 0) << i;
        EXPECT_EQ(part.grey, kPasteGrey) << i;
        ASSERT_TRUE(part.lights) << i;
        EXPECT_EQ(part.lights->grey, kColourPaste) << i;
    }
}

TEST(Synthesise, TheSameSpecGivesTheSameBoardAndAnotherSeedAnother)
{
    BoardSpec spec = Spec(2, 30, 77);
    spec.noiseSigma = 3;
    const SynthBoard a = Synthesise(spec);
    // A second call in the same process must give the same board, so Synthesise may not carry
    // random state over from the first.
    const SynthBoard b = Synthesise(spec);
    EXPECT_EQ(TruthText(a), TruthText(b));
    EXPECT_EQ(PlacementText(a), PlacementText(b));
    EXPECT_EQ(kyv::sim::SceneText(SceneOf(a)), kyv::sim::SceneText(SceneOf(b)));
    spec.seed = 78;
    EXPECT_NE(TruthText(Synthesise(spec)), TruthText(a));

    // With planting off the truth must be clean throughout, whatever the seed.
    spec.plantDefects = false;
    for (const TruthRecord& t : Synthesise(spec).truth)
        EXPECT_EQ(t.kind, PlantedKind::Clean) << t.location;
}

TEST(Synthesise, PanelsOfUpTo300SitesStackAlongTheScanInOneSwath)
{
    // 400 locations a panel: 300 sites (pairs take two locations).
    const SynthBoard board = Synthesise(Spec(3, 400, 8));
    // Start values from the wrong ends, so that the first location replaces both and the loop then
    // widens the span of the search boxes.
    int left = board.width, right = 0;
    for (const SynthLocation& location : board.locations)
    {
        const PadType& type = board.types[location.type];
        left = std::min(left, location.x - type.searchWidth / 2);
        right = std::max(right, location.x + type.searchWidth / 2);
    }
    // The 3-D camera's swath is 25.6 mm; the plan keeps search boxes within 24.
    EXPECT_LT(right - left, 24000);
    for (std::size_t p = 1; p < board.panels.size(); ++p)
    {
        EXPECT_EQ(board.panels[p].originX, board.panels[0].originX);
        // Each panel begins, in Y, beyond the last fiducial of the one before, while the X origin
        // stays the same: the panels form a single column.
        EXPECT_GT(board.panels[p].fiducials[0].y, board.panels[p - 1].fiducials[1].y);
    }
}

TEST(Synthesise, ASmallBoardPlantsWhatFitsAndALargeOneStaysBounded)
{
    // One location: a single pad, no room for a pair.
    const SynthBoard one = Synthesise(Spec(1, 1, 3));
    ASSERT_EQ(one.locations.size(), 1u);
    EXPECT_TRUE(one.strips.empty());
    // A bridge takes two locations, so a board with one must get another kind.
    EXPECT_NE(one.truth[0].kind, PlantedKind::Bridge);

    // The side limits are one metre in microns; 50000 locations on a single panel must not spread
    // beyond that.
    const SynthBoard large = Synthesise(Spec(1, 50000, 4));
    EXPECT_EQ(large.locations.size(), 50000u);
    EXPECT_LT(large.width, 1'000'000);
    EXPECT_LT(large.length, 1'000'000);
}

TEST(Synthesise, SpecsOutsideTheLimitsAreRefusedWithTheReason)
{
    struct Case
    {
        BoardSpec spec;
        std::string reason;
    };
    // Starts from a spec that CheckSpec accepts, as the last check of this test confirms, and
    // applies one change, so the refusal can be put down to that change.
    const auto with = [](auto change)
    {
        BoardSpec spec = Spec(2, 10, 1);
        change(spec);
        return spec;
    };
    // Each reason is a piece of the expected message, so a spec refused for some other cause
    // fails. NaN has its own case because it compares false with every number and would slip
    // through a plain range test. 64 panels of 100000 make 6,400,000 locations, which is refused
    // for the total.
    const Case cases[] = {
        {with([](BoardSpec& s) { s.name = ""; }), "1 to 16"},
        {with([](BoardSpec& s) { s.name = "a/b"; }), "lower-case"},
        {with([](BoardSpec& s) { s.name = "Board"; }), "lower-case"},
        {with([](BoardSpec& s) { s.panels = 0; }), "panels"},
        {with([](BoardSpec& s) { s.panels = kMaxPanels + 1; }), "panels"},
        {with([](BoardSpec& s) { s.locationsPerPanel = 0; }), "locations per panel"},
        {with([](BoardSpec& s) { s.panels = 64, s.locationsPerPanel = 100000; }), "in all"},
        {with([](BoardSpec& s) { s.noiseSigma = -1; }), "noise"},
        {with([](BoardSpec& s) { s.noiseSigma = std::nan(""); }), "noise"},
        {with([](BoardSpec& s) { s.colourPaste = true; }), "camera views"},
        {with(
             [](BoardSpec& s) {
                 s.calibrationPins = {100, 200};
             }),
         "calibration board"},
        {with(
             [](BoardSpec& s)
             {
                 // The panel, location and defect settings fit a board with one pin, which leaves
                 // the height of 400, above the allowed 380, as the only thing wrong.
                 s.panels = 1, s.locationsPerPanel = 1, s.plantDefects = false;
                 s.calibrationPins = {400};
             }),
         "10 to 380"},
    };
    for (const Case& c : cases)
        EXPECT_NE(CheckSpec(c.spec).find(c.reason), std::string::npos) << c.reason;
    EXPECT_EQ(CheckSpec(Spec(2, 10, 1)), "");
}

TEST(Synthesise, ACalibrationBoardHoldsFlatPinsOfTheirTypesHeight)
{
    // Three locations for three pins: each pin takes the height at its own index in the list.
    BoardSpec spec = Spec(1, 3, 5);
    spec.plantDefects = false;
    spec.calibrationPins = {100, 200, 300};
    ASSERT_EQ(CheckSpec(spec), "");
    const SynthBoard board = Synthesise(spec);
    ASSERT_EQ(board.locations.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const SynthLocation& pin = board.locations[i];
        const PadType& type = board.types[pin.type];
        const int height = spec.calibrationPins[i];
        // The size after "ca_" at 100 percent, the height from character 17 on.
        EXPECT_EQ(type.name.size(), 20u);
        // The prefix is 17 characters long and the height adds three digits, which makes the 20
        // checked above. A height of 200 gives \"ca_1000x1000f100_200\", and atoi from character
        // 17 reads 200.
        EXPECT_EQ(type.name.rfind("ca_1000x1000f100_", 0), 0u) << type.name;
        EXPECT_EQ(std::atoi(type.name.c_str() + 17), height) << type.name;
        ASSERT_TRUE(pin.deposit);
        EXPECT_EQ(pin.deposit->height, height);
        EXPECT_EQ(pin.deposit->x2 - pin.deposit->x1, 1000);
        EXPECT_EQ((pin.deposit->x1 + pin.deposit->x2) / 2, pin.x) << "a pin lies on its place";
        EXPECT_EQ(board.truth[i].heightUm, height);
        EXPECT_EQ(board.truth[i].kind, PlantedKind::Clean);
        EXPECT_EQ(pin.name, "1_pin" + std::to_string(i + 1));
    }
    EXPECT_EQ(LibraryEntriesText(board), "") << "a c type has no library entry";
}

} // namespace

namespace
{

TEST(Synthesise, RegionTypesGoByTheirLetterWithTheirKernelAndRoomAroundThePads)
{
    BoardSpec spec = Spec(1, 12, 5);
    spec.cameraViews = true;
    const SynthBoard plain = Synthesise(spec);
    spec.regionTypes = true;
    const SynthBoard region = Synthesise(spec);
    ASSERT_EQ(region.types.size(), plain.types.size());
    const std::string library = LibraryEntriesText(region);
    for (std::size_t i = 0; i < region.types.size(); ++i)
    {
        const PadType& type = region.types[i];
        // Only the first letter of the name changes: \"psyn_square\" becomes \"usyn_square\". The
        // types must keep their order, since they are matched by index.
        EXPECT_EQ(type.name, "u" + plain.types[i].name.substr(1));
        EXPECT_NE(library.find("DEVICE    " + type.name + "\n"), std::string::npos);
        // Taps 50 outside, 150 inside each edge: the peak 100 before the pad.
        const int l = type.padLength;
        // The widths in the format are part of the check, because the library text is searched
        // literally. A pad 1000 long gives the values -50, 150, 1050 and -1150.
        char filter[80];
        std::snprintf(filter, sizeof filter, "FILTER  %5d   %5d   %5d   %5d\n", -50, 150, l + 50,
                      -(l + 150));
        EXPECT_NE(library.find(filter), std::string::npos) << type.name;
    }
    EXPECT_NE(library.find("THRESH     75 "), std::string::npos) << "the whole box's limit";
    // Each row's box is its pad with 250 microns around it.
    std::istringstream plainRows(ViewFileText(plain));
    std::istringstream regionRows(ViewFileText(region));
    std::string a, b;
    int rows = 0;
    // Reads the two files in step, one line from each, so both must list their rows in the same
    // order.
    while (std::getline(plainRows, a) && std::getline(regionRows, b))
    {
        if (a.rfind("R:", 0) != 0)
            continue;
        // The four numbers are the low X, low Y, high X and high Y of the box. A row 1000 2000
        // 1500 2500 must become 750 1750 1750 2750. Zeros stand in for a line that does not parse.
        int p[4] = {}, r[4] = {};
        std::sscanf(a.c_str(), "R: %d %d %d %d", &p[0], &p[1], &p[2], &p[3]);
        std::sscanf(b.c_str(), "R: %d %d %d %d", &r[0], &r[1], &r[2], &r[3]);
        EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}),
                  (std::vector<int>{p[0] - 250, p[1] - 250, p[2] + 250, p[3] + 250}))
            << b;
        ++rows;
    }
    // The loop above also ends when either file runs out, so the count makes sure that every
    // location's row was compared.
    EXPECT_EQ(rows, 12);
}

TEST(Synthesise, BridgeBoxesStandInEveryBridgingPairsGap)
{
    BoardSpec spec = Spec(2, 40, 5);
    spec.cameraViews = true;
    spec.bridgeBoxes = true;
    const SynthBoard board = Synthesise(spec);
    std::set<std::string> names;
    std::size_t boxes = 0, joined = 0;
    for (std::size_t i = 0; i < board.locations.size(); ++i)
    {
        const SynthLocation& l = board.locations[i];
        EXPECT_TRUE(names.insert(l.name).second) << l.name;
        // The boxes are locations of their own with the type \"wgap\". The pads are passed over
        // here after their names have been checked for duplicates.
        if (board.types[l.type].name != "wgap")
            continue;
        ++boxes;
        EXPECT_FALSE(l.deposit.has_value());
        // The strip of a joined pair crosses the box; an open gap is bare.
        const bool crossed = std::any_of(board.strips.begin(), board.strips.end(),
                                         [&](const PasteStrip& s)
                                         {
                                             // The strip must reach more than 150 microns past the
                                             // box's centre on both sides and have the centre
                                             // within its width, so a strip in a neighbouring gap
                                             // does not count.
                                             return s.strip.x1 < l.x - 150 &&
                                                    s.strip.x2 > l.x + 150 && s.strip.y1 < l.y &&
                                                    s.strip.y2 > l.y;
                                         });
        // A box has the kind of the pair it stands in, and its truth bit follows: set where the
        // strip crosses, 0 where the gap is open.
        EXPECT_EQ(crossed, l.kind == PlantedKind::Bridge) << l.name;
        EXPECT_EQ(board.truth[i].bit, crossed ? kBitBridge : 0);
        joined += crossed ? 1 : 0;
    }
    // Ten pairs use 20 of a panel's 40 locations, and two panels give 20 boxes. The open gaps get
    // a box as well as the joined ones.
    EXPECT_EQ(boxes, 2u * 10u); // 40 locations: 10 pairs a panel
    EXPECT_GE(joined, 1u);
    spec.cameraViews = false;
    EXPECT_FALSE(CheckSpec(spec).empty());
}

} // namespace

namespace
{

TEST(Synthesise, LocationSearchSquaresCarryTheirDarkTapsFirstAndRoomAlongTheirLength)
{
    BoardSpec spec = Spec(1, 12, 5);
    spec.cameraViews = true;
    const SynthBoard plain = Synthesise(spec);
    spec.locationSearch = true;
    const SynthBoard search = Synthesise(spec);
    ASSERT_EQ(search.types.size(), plain.types.size());
    const std::string library = LibraryEntriesText(search);
    for (std::size_t i = 0; i < search.types.size(); ++i)
    {
        // Only the square type is exchanged for the search type; the other types keep their names
        // and places in the list.
        const bool square = plain.types[i].name == "psyn_square";
        EXPECT_EQ(search.types[i].name, square ? kSearchTypeName : plain.types[i].name);
    }
    // The two dark taps first: their midpoint is the pad's centre.
    char filter[80];
    std::snprintf(filter, sizeof filter, "FILTER  %5d   %5d   %5d   %5d\n", -50, -750, 150, 650);
    const std::size_t record = library.find(std::string("DEVICE    ") + kSearchTypeName + "\n");
    ASSERT_NE(record, std::string::npos);
    // Cuts the library down to this one record, so that a filter or threshold of a later type
    // cannot satisfy the checks. If no \"USER\" follows, substr takes the rest of the text.
    const std::size_t next = library.find("USER", record);
    EXPECT_NE(library.substr(record, next - record).find(filter), std::string::npos);
    EXPECT_NE(library.substr(record, next - record).find("THRESH     30 "), std::string::npos);
    EXPECT_EQ(library.find("FILTER     -50"), library.rfind("FILTER     -50")) << "one type";
    // Only the search type's rows grow, 250 microns before and after along
    // the length.
    std::istringstream plainRows(ViewFileText(plain));
    std::istringstream searchRows(ViewFileText(search));
    std::string a, b;
    int grown = 0;
    while (std::getline(plainRows, a) && std::getline(searchRows, b))
    {
        if (a.rfind("R:", 0) != 0)
            continue;
        int p[4] = {}, r[4] = {};
        std::sscanf(a.c_str(), "R: %d %d %d %d", &p[0], &p[1], &p[2], &p[3]);
        std::sscanf(b.c_str(), "R: %d %d %d %d", &r[0], &r[1], &r[2], &r[3]);
        const int d = b.find(kSearchTypeName) != std::string::npos ? 250 : 0;
        grown += d != 0 ? 1 : 0;
        // Only the two Y values move, unlike the region types' boxes, which grow on all four
        // sides. A search row from 2000 to 2500 in Y becomes 1750 to 2750.
        EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}),
                  (std::vector<int>{p[0], p[1] - d, p[2], p[3] + d}))
            << b;
    }
    EXPECT_GT(grown, 0);
    // Region types and location search exclude each other. The switch is then reset, so that the
    // last refusal comes from the missing camera views alone.
    spec.regionTypes = true;
    EXPECT_FALSE(CheckSpec(spec).empty());
    spec.regionTypes = false;
    spec.cameraViews = false;
    EXPECT_FALSE(CheckSpec(spec).empty());
}

TEST(Synthesise, PolarisedPartsCarryTheirMarkOnTheirSide)
{
    BoardSpec spec = Spec(2, 40, 5);
    spec.cameraViews = true;
    spec.polarityMarks = true;
    const SynthBoard board = Synthesise(spec);
    std::set<std::string> names;
    std::size_t parts = 0, reversed = 0;
    for (std::size_t i = 0; i < board.locations.size(); ++i)
    {
        const SynthLocation& l = board.locations[i];
        EXPECT_TRUE(names.insert(l.name).second) << l.name;
        if (board.types[l.type].name != "psyn_polar")
            continue;
        ++parts;
        ASSERT_TRUE(l.deposit.has_value()) << l.name;
        // Exactly one mark beside the part: right of it, left when reversed.
        const int side = l.kind == PlantedKind::Reversed ? -1 : 1;
        // Counts over the whole board's marks and compares centres exactly, so a mark that is
        // shifted, doubled or on the wrong side makes the count differ from 1.
        const auto marks =
            std::count_if(board.marks.begin(), board.marks.end(),
                          [&](const kyv::sim::SceneDeposit& m) {
                              return (m.x1 + m.x2) / 2 == l.x + side * kPolarityMarkOffset &&
                                     (m.y1 + m.y2) / 2 == l.y;
                          });
        EXPECT_EQ(marks, 1) << l.name;
        EXPECT_EQ(board.truth[i].bit, side < 0 ? kBitPolarity : 0) << l.name;
        EXPECT_EQ(board.truth[i].kind, l.kind);
        reversed += side < 0 ? 1 : 0;
    }
    // Together with the one mark found for each part, equal totals mean that no mark lies on the
    // board without a part.
    EXPECT_EQ(parts, board.marks.size());
    EXPECT_GE(reversed, 1u);
    // Some parts must stay the right way round, or the check for a mark on the right would not be
    // exercised.
    EXPECT_LT(reversed, parts);
    // The type's orientation record looks for the mark on the right.
    const std::string library = LibraryEntriesText(board);
    const std::size_t record = library.find("DEVICE    psyn_polar");
    ASSERT_NE(record, std::string::npos);
    EXPECT_NE(library.find("Orient0   700       0      80      80", record), std::string::npos);
    // The first Orient0 in the library is the one found after this record's start, so no type
    // listed before it carries an orientation record.
    EXPECT_EQ(library.find("Orient0"), library.find("Orient0", record));
    spec.cameraViews = false;
    EXPECT_FALSE(CheckSpec(spec).empty());
}

} // namespace
