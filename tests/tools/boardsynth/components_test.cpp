// The board of components: every type planted with each of its kinds, the
// truth's bits from the planted geometry and the limits, the part records
// the 2-D snaps show, and the files of a board without components unchanged.

#include "tools/boardsynth/lib/BoardSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace kyv::boardsynth;

BoardSpec ComponentSpec(std::uint64_t seed, bool defects = true)
{
    BoardSpec spec;
    spec.name = "parts";
    spec.panels = 1;
    spec.locationsPerPanel = 1;
    spec.seed = seed;
    spec.cameraViews = true;
    spec.components = true;
    spec.plantDefects = defects;
    return spec;
}

// The snap of the 2-D camera centred on board (x, y), as the simulated
// grabber takes it.
struct Snap
{
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;
    std::vector<unsigned char> pixels = std::vector<unsigned char>(kWidth * kHeight);
    double centreX = 0;
    double centreY = 0;
    double column = 0; // microns
    double row = 0;

    Snap(const kyv::sim::BoardScene& scene, double x, double y,
         int light = kyv::sim::BoardScene::kAnyLight)
        : centreX(x), centreY(y)
    {
        const kyv::sim::StageMapping& m = scene.Description().mapping;
        column = m.snapMicronsPerPixel;
        row = m.snapMicronsPerRow;
        const double stageX = (x - m.crossOffset - m.snapOffsetX) / m.crossScale;
        const double stageY = (y - m.scanOffset - m.snapOffsetY) / m.scanScale;
        scene.Snap(pixels.data(), kWidth, kHeight, stageX, stageY, light);
    }
    // The grey at board (x, y).
    int At(double x, double y) const
    {
        const int u = static_cast<int>(std::floor(kWidth / 2.0 + (x - centreX) / column));
        const int v = static_cast<int>(std::floor(kHeight / 2.0 + (centreY - y) / row));
        return pixels[static_cast<std::size_t>(v) * kWidth + static_cast<std::size_t>(u)];
    }
};

const ComponentType& TypeOf(const SynthBoard& board, const SynthComponent& c)
{
    return board.componentTypes[c.type];
}

// Every truth line carries its component's planted shift and reads back.
void ExpectEveryTruthLineGivesItsShift(const SynthBoard& board)
{
    std::string error;
    std::vector<ComponentTruth> read;
    ASSERT_TRUE(ParseTruth(TruthText(board), error, &read)) << error;
    ASSERT_EQ(read.size(), board.components.size());
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        const SynthComponent& c = board.components[i];
        ASSERT_TRUE(read[i].shift) << c.name;
        const std::array<int, 2> planted{static_cast<int>(c.dx), static_cast<int>(c.dy)};
        EXPECT_EQ(*read[i].shift, planted) << c.name;
    }
}

TEST(ComponentBoard, EveryTypeIsPlantedWithEachOfItsKindsAndItsBitsFollowTheLimits)
{
    const SynthBoard board = Synthesise(ComponentSpec(29));
    ASSERT_EQ(CheckSpec(board.spec), "");
    EXPECT_TRUE(board.locations.empty());
    ASSERT_EQ(board.components.size(), board.componentTruth.size());
    std::map<std::string, std::set<ComponentKind>> kinds;
    std::set<std::string> names;
    for (std::size_t i = 0; i < board.components.size(); ++i)
    {
        const SynthComponent& c = board.components[i];
        const ComponentType& type = TypeOf(board, c);
        const ComponentTruth& truth = board.componentTruth[i];
        SCOPED_TRACE(c.name + " " + std::string(ComponentKindName(c.kind)));
        EXPECT_TRUE(names.insert(c.name).second);
        EXPECT_EQ(c.name.substr(0, 3), "1:" + type.name.substr(0, 1));
        EXPECT_EQ(truth.name, c.name);
        EXPECT_EQ(truth.type, type.name);
        kinds[type.name].insert(c.kind);
        const double along = type.endsAlongX ? c.dx : c.dy;
        const double across = type.endsAlongX ? c.dy : c.dx;
        struct Expected
        {
            ComponentKind kind;
            int bits;
        };
        static constexpr Expected kBits[] = {
            {ComponentKind::Clean, 0},        {ComponentKind::Missing, 0x1},
            {ComponentKind::ShiftAlong, 0x6}, {ComponentKind::ShiftAcross, 0x8},
            {ComponentKind::Turned, 0x400},   {ComponentKind::Bridge, 0x200},
            {ComponentKind::Tweeze, 0x100},   {ComponentKind::BadJoint, 0x200}};
        for (const Expected& e : kBits)
            if (e.kind == c.kind)
            {
                EXPECT_EQ(truth.bits, e.bits);
            }
        // A clean part lies well within its limits; a shifted or turned one
        // past them on its one axis.
        if (c.kind != ComponentKind::ShiftAlong)
        {
            EXPECT_LE(std::fabs(along), type.offsetLimit / 3.0);
        }
        if (c.kind != ComponentKind::ShiftAcross)
        {
            EXPECT_LE(std::fabs(across), type.offsetLimit / 3.0);
        }
        if (c.kind != ComponentKind::Turned)
        {
            EXPECT_LE(std::fabs(c.degrees), type.skewDegrees / 3);
        }
        if (c.kind == ComponentKind::ShiftAlong)
        {
            EXPECT_GT(std::fabs(along), 1.5 * type.offsetLimit);
        }
        if (c.kind == ComponentKind::ShiftAcross)
        {
            EXPECT_GT(std::fabs(across), 1.5 * type.offsetLimit);
        }
        if (c.kind == ComponentKind::Turned)
        {
            EXPECT_GT(std::fabs(c.degrees), 2 * type.skewDegrees);
        }
    }
    for (const ComponentType& type : board.componentTypes)
        EXPECT_EQ(kinds[type.name], std::set<ComponentKind>(type.kinds.begin(), type.kinds.end()))
            << type.name;
    // Every letter of the component algorithms is on the board.
    std::set<char> letters;
    for (const ComponentType& type : board.componentTypes)
        letters.insert(type.name.front());
    EXPECT_EQ(std::string(letters.begin(), letters.end()), "cjrstwxz");
    // The same seed gives the same board; without defects each type twice
    // clean.
    EXPECT_EQ(TruthText(Synthesise(ComponentSpec(29))), TruthText(board));
    const SynthBoard clean = Synthesise(ComponentSpec(29, false));
    EXPECT_EQ(clean.components.size(), 2 * clean.componentTypes.size());
    for (const ComponentTruth& truth : clean.componentTruth)
        EXPECT_EQ(truth.bits, 0) << truth.name;
}

TEST(ComponentBoard, TheSnapsShowEachComponentAsPlanted)
{
    const SynthBoard board = Synthesise(ComponentSpec(29));
    const kyv::sim::BoardScene scene(SceneOf(board));
    for (const SynthComponent& c : board.components)
    {
        const ComponentType& type = TypeOf(board, c);
        SCOPED_TRACE(c.name + " " + std::string(ComponentKindName(c.kind)));
        const Snap snap(scene, c.x, c.y);
        const double radians = c.degrees * 3.141592653589793 / 180;
        const auto placed = [&](double x, double y, int& grey)
        {
            grey = snap.At(c.x + c.dx + x * std::cos(radians) - y * std::sin(radians),
                           c.y + c.dy + x * std::sin(radians) + y * std::cos(radians));
        };
        int grey = 0;
        // A one-row part's fillets end on its centre line, its body lies
        // beyond its leads' inner ends.
        const double bodyY =
            type.rowOnly ? -(type.leadLength + type.filletLength + type.bodyLength / 2.0) : 0;
        if (type.bodyGrey >= 0)
        {
            placed(0, bodyY, grey);
            EXPECT_EQ(grey, c.kind == ComponentKind::Missing ? 60 : std::lround(type.bodyGrey));
        }
        // The first north or east lead's middle, and its pad where the board
        // has it (a bridge or a tweeze paints or moves that lead).
        if (type.pins == std::array<int, 4>{} || c.kind == ComponentKind::Bridge)
            continue;
        const bool north = type.pins[kNorth] > 0;
        const double out = type.rowOnly ? -(type.leadLength / 2.0 + type.filletLength)
                                        : (north ? type.bodyLength : type.bodyWidth) / 2.0 +
                                              type.leadStart + type.leadLength / 2.0;
        const double first = -(type.pins[north ? kNorth : kEast] - 1) / 2.0 * type.leadPitch;
        const double leadX = north ? first : out;
        const double leadY = north ? out : first;
        placed(leadX, leadY, grey);
        const bool chip = type.leadStart < 0;
        if (c.kind == ComponentKind::Missing)
            EXPECT_EQ(grey, type.padWidth > 0 ? std::lround(type.padGrey) : 60);
        else if (c.kind != ComponentKind::Tweeze)
        {
            EXPECT_EQ(grey, chip ? kyv::sim::kPaintedTerminationGrey : kyv::sim::kPaintedLeadGrey);
        }
    }
}

TEST(ComponentBoard, ABridgeJoinsItsGapAndABadJointLacksItsFillet)
{
    const SynthBoard board = Synthesise(ComponentSpec(29));
    const kyv::sim::BoardScene scene(SceneOf(board));
    std::map<std::string, int> gapGrey; // the middle of the gap between the first two leads
    // The first north lead's fillet just beyond its outer end, without a
    // light and under the three (red, green, blue).
    std::map<std::string, std::array<int, 4>> filletGrey;
    // The SOT-23's fillets are dark (the transistor's toe check reads a
    // wetted joint as dark beyond its lead).
    std::map<std::string, int> transistorFilletGrey;
    for (const SynthComponent& c : board.components)
    {
        const ComponentType& type = TypeOf(board, c);
        const Snap snap(scene, c.x, c.y);
        if (type.name == "wsyn_gap")
            gapGrey[std::string(ComponentKindName(c.kind))] = snap.At(c.x + c.dx, c.y + c.dy);
        // The first north lead's fillet, just beyond its outer end, from the
        // part's centre.
        const double x = -(type.pins[kNorth] - 1) / 2.0 * type.leadPitch;
        const double y = type.bodyLength / 2.0 + type.leadLength + type.filletLength / 4.0;
        if (type.name == "ssyn_soic8")
        {
            std::array<int, 4>& greys = filletGrey[std::string(ComponentKindName(c.kind))];
            greys[0] = snap.At(c.x + c.dx + x, c.y + c.dy + y);
            for (int light = 0; light < 3; ++light)
                greys[static_cast<std::size_t>(light) + 1] =
                    Snap(scene, c.x, c.y, light).At(c.x + c.dx + x, c.y + c.dy + y);
        }
        if (type.name == "tsyn_sot23")
            transistorFilletGrey[std::string(ComponentKindName(c.kind))] =
                snap.At(c.x + c.dx + x, c.y + c.dy + y);
    }
    EXPECT_EQ(gapGrey["clean"], 60);
    EXPECT_GE(gapGrey["bridge"], 200);
    const std::array<int, 4> clean = filletGrey["clean"];
    const std::array<int, 4> bad = filletGrey["bad_joint"];
    EXPECT_GT(clean[0], 200);
    EXPECT_EQ(bad[0], 75); // the bare pad
    EXPECT_LE(transistorFilletGrey["clean"], 30);
    EXPECT_EQ(transistorFilletGrey["bad_joint"], 75);
    // A good joint: red dark near the lead, green bright; the bare joint
    // nowhere dark in red (the row joint check hands it to the fillet
    // measures), green brighter than red.
    EXPECT_LT(clean[1], 130);
    EXPECT_GT(clean[2], 160);
    EXPECT_EQ(clean[3], 90);
    EXPECT_EQ((std::array<int, 3>{bad[1], bad[2], bad[3]}), (std::array<int, 3>{180, 250, 90}));
}

// The types whose joints are judged in colour take the views' second and
// third snaps (LEADS value 2); the one-row part's joint box sits on its
// fillets (FILTER 4, half a fillet inward of its north row); the other types
// keep theirs.
TEST(ComponentBoard, TheColourJointTypesAskForThreeSnaps)
{
    for (const ComponentType& type : ComponentTypes())
    {
        SCOPED_TRACE(type.name);
        const std::string record = ComponentLibraryRecord(type);
        const std::size_t leads = record.find("\nLEADS");
        ASSERT_NE(leads, std::string::npos);
        const std::string line = record.substr(leads + 1, record.find('\n', leads + 1) - leads - 1);
        const bool colour = type.name[0] == 's' || type.name[0] == 'z';
        EXPECT_EQ(type.colourJoints, colour);
        EXPECT_EQ(line.substr(line.size() - 2), colour ? " 2" : " 0") << line;
    }
    const auto row = std::find_if(ComponentTypes().begin(), ComponentTypes().end(),
                                  [](const ComponentType& t) { return t.name == "zsyn_row"; });
    ASSERT_NE(row, ComponentTypes().end());
    EXPECT_EQ(row->filter[3], -row->filletLength / 2);
}

// With the correlation search asked, the SOICs' records (and theirs alone)
// carry ALocation 123 = 1, with which the SOIC inspection finds the rows by
// correlation; without it no record has an ALocation line.
TEST(ComponentBoard, TheSoicCorrelationMarksTheSoicRecordsAlone)
{
    for (const bool correlation : {false, true})
    {
        SCOPED_TRACE(correlation);
        BoardSpec spec = ComponentSpec(7);
        spec.soicCorrelation = correlation;
        const SynthBoard board = Synthesise(spec);
        for (const ComponentType& type : board.componentTypes)
        {
            SCOPED_TRACE(type.name);
            const bool marked = correlation && type.name[0] == 's';
            const std::string record = ComponentLibraryRecord(type);
            EXPECT_EQ(record.find("\nALocation_p    1       0       0") != std::string::npos,
                      marked);
            EXPECT_EQ(record.find("\nALocation_p") != std::string::npos, marked);
        }
    }
}

// With the joint classifier asked, the SOIC-8's record (and it alone)
// carries the classifier's bit in CAMDATA value 1 and the joint threshold 161
// that hands its joints to the fillet measures; every other line of every
// record stays as it was.
TEST(ComponentBoard, TheJointClassifierMarksTheSoicRecordsAlone)
{
    BoardSpec spec = ComponentSpec(7);
    const SynthBoard plain = Synthesise(spec);
    spec.jointClassifier = true;
    const SynthBoard judged = Synthesise(spec);
    ASSERT_EQ(plain.componentTypes.size(), judged.componentTypes.size());
    for (std::size_t i = 0; i < judged.componentTypes.size(); ++i)
    {
        const ComponentType& type = judged.componentTypes[i];
        SCOPED_TRACE(type.name);
        std::string expected = ComponentLibraryRecord(plain.componentTypes[i]);
        if (type.name == "ssyn_soic8")
        {
            char before[64], after[64];
            std::snprintf(before, sizeof before, "\nCAMDATA %5d   %5d", type.procs[0], 0);
            std::snprintf(after, sizeof after, "\nCAMDATA %5d   %5d", type.procs[0] | 0x80, 161);
            const std::size_t at = expected.find(before);
            ASSERT_NE(at, std::string::npos) << expected;
            expected.replace(at, std::strlen(before), after);
        }
        EXPECT_EQ(ComponentLibraryRecord(type), expected);
    }
}

TEST(ComponentBoard, TheFilesNameEveryComponentAndTheTruthReadsBack)
{
    const SynthBoard board = Synthesise(ComponentSpec(7));
    const std::string placement = PlacementText(board);
    const std::string view = ViewFileText(board);
    const std::string library = LibraryEntriesText(board);
    for (const SynthComponent& c : board.components)
    {
        const ComponentType& type = TypeOf(board, c);
        EXPECT_NE(placement.find(" " + c.name + " " + type.name + " 0 " + type.partNumber + " "),
                  std::string::npos)
            << c.name;
        EXPECT_NE(view.find(" " + c.name + "  0  0  0 "), std::string::npos) << c.name;
    }
    for (const ComponentType& type : board.componentTypes)
    {
        EXPECT_NE(library.find("USER      " + type.partNumber + "\nDEVICE    " + type.name + "\n"),
                  std::string::npos)
            << type.name;
    }
    EXPECT_NE(library.find("CAMDATA    14       0     104       0"), std::string::npos);
    std::string error;
    std::vector<ComponentTruth> read;
    const auto locations = ParseTruth(TruthText(board), error, &read);
    ASSERT_TRUE(locations) << error;
    EXPECT_TRUE(locations->empty());
    ASSERT_EQ(read.size(), board.componentTruth.size());
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ(read[i].name, board.componentTruth[i].name);
        EXPECT_EQ(read[i].type, board.componentTruth[i].type);
        EXPECT_EQ(read[i].kind, board.componentTruth[i].kind);
        EXPECT_EQ(read[i].bits, board.componentTruth[i].bits);
    }
}

TEST(ComponentBoard, TheTruthsComponentLinesAreChecked)
{
    const std::string head = std::string(kTruthHeader) + "\n";
    struct Case
    {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"component,1:c1,csyn_0805,clean", "5 or 7 fields"},
        {"component,,csyn_0805,clean,0x0", "bad component name"},
        {"component,1:c1,,clean,0x0", "bad component type"},
        {"component,1:c1,csyn_0805,wobbly,0x0", "unknown component kind"},
        {"component,1:c1,csyn_0805,missing,1", "hexadecimal"},
        {"component,1:c1,csyn_0805,missing,0x-1", "hexadecimal"},
        {"component,1:c1,csyn_0805,missing,0x1,9", "5 or 7 fields"},
        {"component,1:c1,csyn_0805,missing,0x1,9,1.5", "whole microns"},
        {"component,1:c1,csyn_0805,missing,0x1,,4", "whole microns"},
        {"component,1:c1,csyn_0805,missing,0x1,9,4,0", "5 or 7 fields"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(ParseTruth(head + "1:r1,missing,0x1,0,0,0,0,0\n" + c.line + "\n", error))
            << c.line;
        EXPECT_NE(error.find("truth line 3: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    std::vector<ComponentTruth> read;
    const auto both =
        ParseTruth(head + "1:r1,missing,0x1,0,0,0,0,0\ncomponent,1:x1,xsyn_cross,turned,0x400\r\n",
                   error, &read);
    ASSERT_TRUE(both) << error;
    EXPECT_EQ(both->size(), 1u);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].kind, ComponentKind::Turned);
    EXPECT_EQ(read[0].bits, 0x400);
}

TEST(ComponentBoard, MeasuredTypesFollowTheBoardsOwnAndTheTruthGivesEveryShift)
{
    const SynthBoard plain = Synthesise(ComponentSpec(29));
    BoardSpec spec = ComponentSpec(29);
    spec.measuredComponents = true;
    const SynthBoard board = Synthesise(spec);
    // The board's own components stay as they were; the measured ones follow.
    ASSERT_GT(board.components.size(), plain.components.size());
    for (std::size_t i = 0; i < plain.components.size(); ++i)
    {
        const SynthComponent &a = plain.components[i], &b = board.components[i];
        EXPECT_EQ(a.name, b.name);
        const std::array<double, 5> before{a.x + a.dx, a.y + a.dy, a.dx, a.dy, a.degrees};
        const std::array<double, 5> after{b.x + b.dx, b.y + b.dy, b.dx, b.dy, b.degrees};
        EXPECT_EQ(before, after) << a.name;
    }
    std::set<std::string> measured;
    for (std::size_t i = plain.components.size(); i < board.components.size(); ++i)
        measured.insert(TypeOf(board, board.components[i]).name);
    EXPECT_EQ(measured, (std::set<std::string>{"ssyn_soic8e", "tsyn_sot23l", "tsyn_sot23q"}));
    // The even SOIC's leads: a whole even number of 20-micron columns wide,
    // the SOIC-8's an odd one.
    for (const ComponentType& type : board.componentTypes)
        if (type.name == "ssyn_soic8e" || type.name == "ssyn_soic8")
            EXPECT_EQ(type.leadWidth / 20 % 2, type.name == "ssyn_soic8e" ? 0 : 1) << type.name;
    ExpectEveryTruthLineGivesItsShift(board);
    EXPECT_EQ(TruthText(plain).find(",0x0,"), std::string::npos);
}

// Options that add to the board of components: its own components stay
// where they were, and every truth line carries the planted shift.
TEST(ComponentBoard, ChipBodiesAndPackageRecordsKeepTheBoardsOwnComponents)
{
    const SynthBoard plain = Synthesise(ComponentSpec(29));
    struct Case
    {
        bool BoardSpec::*option;
        std::set<std::string> added;
    };
    const Case cases[] = {{&BoardSpec::chipBodies, {"rsyn_mono", "csyn_mono"}},
                          {&BoardSpec::areaCoverage, {}}};
    for (const Case& c : cases)
    {
        BoardSpec spec = ComponentSpec(29);
        spec.*c.option = true;
        const SynthBoard board = Synthesise(spec);
        ASSERT_GE(board.components.size(), plain.components.size());
        for (std::size_t i = 0; i < plain.components.size(); ++i)
        {
            const SynthComponent &a = plain.components[i], &b = board.components[i];
            EXPECT_EQ(a.name, b.name);
            const std::array<double, 5> before{1.0 * a.x, 1.0 * a.y, a.dx, a.dy, a.degrees};
            const std::array<double, 5> after{1.0 * b.x, 1.0 * b.y, b.dx, b.dy, b.degrees};
            EXPECT_EQ(before, after) << a.name;
        }
        std::set<std::string> added;
        for (std::size_t i = plain.components.size(); i < board.components.size(); ++i)
            added.insert(TypeOf(board, board.components[i]).name);
        EXPECT_EQ(added, c.added);
        ExpectEveryTruthLineGivesItsShift(board);
    }
    // Package records alone change neither the scene nor the library.
    BoardSpec packaged = ComponentSpec(29);
    packaged.areaCoverage = true;
    const SynthBoard withRecords = Synthesise(packaged);
    EXPECT_EQ(kyv::sim::SceneText(SceneOf(withRecords)), kyv::sim::SceneText(SceneOf(plain)));
    EXPECT_EQ(LibraryEntriesText(withRecords), LibraryEntriesText(plain));
}

// A part split into its lead rows as the placement split makes them: the
// four-sided part of the split's own cases (its record's values) and the
// board's split SOIC-8.
TEST(ComponentBoard, ASplitPartIsOnePieceALeadRow)
{
    ComponentType quad;
    quad.name = "sq40";
    quad.splitRows = true;
    quad.recordBody = std::array<int, 2>{10000, 10000};
    // The record's LEADS 11 and 12 (Y first): 250 and 1000.
    quad.leadLength = 250;
    quad.leadWidth = 1000;
    quad.leadPitch = 500;
    quad.pins = {10, 10, 10, 10};
    SynthComponent q1;
    q1.name = "q1";
    q1.x = 50000;
    q1.y = 40000;
    struct Piece
    {
        std::string name;
        int x, y, width, length, angle;
        bool operator==(const Piece&) const = default;
    };
    const auto pieces = [](const ComponentType& type, const SynthComponent& c)
    {
        std::vector<Piece> out;
        for (const SplitPiece& p : SplitPieces(type, c))
            out.push_back({p.name, p.x, p.y, p.width, p.length, p.angle});
        return out;
    };
    // Row length (10 - 1) x 500 + 2 x 250 + 250 = 5250, depth 2 x 1000.
    EXPECT_EQ(pieces(quad, q1), (std::vector<Piece>{{"q1_n10", 50000, 45500, 5250, 2000, 0},
                                                    {"q1_s10", 50000, 34500, 5250, 2000, 180},
                                                    {"q1_e10", 55500, 40000, 2000, 5250, 90},
                                                    {"q1_w10", 44500, 40000, 2000, 5250, 270}}));
    quad.splitRows = false;
    EXPECT_TRUE(pieces(quad, q1).empty());

    BoardSpec spec = ComponentSpec(29);
    spec.splitComponents = true;
    const SynthBoard board = Synthesise(spec);
    const std::string placement = PlacementText(board);
    const std::string view = ViewFileText(board);
    std::vector<ComponentKind> kinds;
    std::size_t pieceTruth = 0;
    for (const SynthComponent& c : board.components)
    {
        const ComponentType& type = TypeOf(board, c);
        if (!type.splitRows)
            continue;
        SCOPED_TRACE(c.name);
        kinds.push_back(c.kind);
        // SOIC-8: 3 x 1270 + 2 x 750 + 508 = 5818 long, 2 x 600 deep,
        // 2600 / 2 + 600 / 2 = 1600 off the centre.
        EXPECT_EQ(pieces(type, c),
                  (std::vector<Piece>{{c.name + "_n4", c.x, c.y + 1600, 5818, 1200, 0},
                                      {c.name + "_s4", c.x, c.y - 1600, 5818, 1200, 180}}));
        // The part's own name is in neither file; each piece names it.
        EXPECT_EQ(placement.find(" " + c.name + " " + type.name), std::string::npos);
        EXPECT_EQ(view.find(" " + c.name + "  0  0  0 "), std::string::npos);
        for (const char* side : {"_n4", "_s4"})
        {
            const std::string piece = c.name + side;
            EXPECT_NE(placement.find(" " + piece + " " + type.name + " "), std::string::npos);
            EXPECT_NE(placement.find(" " + c.name + " S1\n"), std::string::npos);
            EXPECT_NE(view.find(" " + piece + "  0  0  0 " + type.name), std::string::npos);
        }
        // The part's combination finds a missing or shifted part and
        // nothing else; the row of the fault's lead (the north row's)
        // carries the fault's bits, the other row none; the rows of a
        // missing or shifted part are asked nothing.
        const bool leadFault = c.kind == ComponentKind::Bridge || c.kind == ComponentKind::Tweeze ||
                               c.kind == ComponentKind::BadJoint;
        const bool placementFault = c.kind != ComponentKind::Clean && !leadFault;
        const std::map<ComponentKind, int> partBits = {
            {ComponentKind::Missing, kComponentBitMissing},
            {ComponentKind::ShiftAlong, kComponentBitEnd1 | kComponentBitEnd2},
            {ComponentKind::ShiftAcross, kComponentBitAcross}};
        const auto part = std::find_if(board.componentTruth.begin(), board.componentTruth.end(),
                                       [&](const ComponentTruth& t) { return t.name == c.name; });
        ASSERT_NE(part, board.componentTruth.end());
        EXPECT_EQ(part->bits, partBits.contains(c.kind) ? partBits.at(c.kind) : 0);
        for (const ComponentTruth& t : board.splitTruth)
        {
            if (!t.name.starts_with(c.name + "_"))
                continue;
            ++pieceTruth;
            const bool faulty = t.name.ends_with("_n4") && leadFault;
            EXPECT_EQ(t.kind, faulty || placementFault ? c.kind : ComponentKind::Clean) << t.name;
            EXPECT_EQ(t.bits, !faulty                           ? 0
                              : c.kind == ComponentKind::Tweeze ? kComponentBitTweeze
                                                                : kComponentBitJoint)
                << t.name;
        }
    }
    EXPECT_EQ(kinds, (std::vector<ComponentKind>{ComponentKind::Clean, ComponentKind::Missing,
                                                 ComponentKind::ShiftAlong,
                                                 ComponentKind::ShiftAcross, ComponentKind::Bridge,
                                                 ComponentKind::Tweeze, ComponentKind::BadJoint}));
    EXPECT_EQ(pieceTruth, board.splitTruth.size());
    // The record asks for the split (BODY value 6 bit 0) and keeps the rows'
    // checks on in every application (procs 1 above 100).
    const DeviceTypeRecord record = ComponentRecord(SplitComponentTypes().front());
    EXPECT_EQ(record.params[10] & 1, 1);
    EXPECT_GT(record.params[dev_param::kCamData], 100);
    std::string error;
    std::vector<ComponentTruth> read;
    ASSERT_TRUE(ParseTruth(TruthText(board), error, &read)) << error;
    EXPECT_EQ(read.size(), board.componentTruth.size() + board.splitTruth.size());
}

// The one-piece chips' records: the monolith bit (and the resistor's ends
// across) in procs 1, and the terminations as LEADS, which the body
// location's corner boxes and end rows are sized by.
TEST(ComponentBoard, ChipBodyRecordsAskForTheBodyLocation)
{
    const std::map<std::string, std::string> procs = {{"rsyn_mono", "CAMDATA    18 "},
                                                      {"csyn_mono", "CAMDATA    16 "}};
    ASSERT_EQ(ChipBodyComponentTypes().size(), procs.size());
    for (const ComponentType& type : ChipBodyComponentTypes())
    {
        SCOPED_TRACE(type.name);
        const std::string record = ComponentLibraryRecord(type);
        EXPECT_NE(record.find(procs.at(type.name)), std::string::npos) << record;
        // LEADS Y first: the termination's length along the axis, its width.
        char leads[64];
        std::snprintf(leads, sizeof leads, "\nLEADS   %5d   %5d ", type.leadLength, type.leadWidth);
        EXPECT_NE(record.find(leads), std::string::npos) << record;
        EXPECT_LT(type.leadStart, 0);
    }
}

// The pad and lead files: one two-lead record a chip under its name without
// the panel, the terminations lying on their pads; no other component has
// one.
TEST(ComponentBoard, PackageFilesHoldEveryChipsPadsAndTerminations)
{
    BoardSpec spec = ComponentSpec(29);
    spec.areaCoverage = true;
    const SynthBoard board = Synthesise(spec);
    const std::string pads = PackageFileText(board, PackageFile::Pads);
    const std::string leads = PackageFileText(board, PackageFile::Leads);
    std::size_t chips = 0;
    for (const SynthComponent& c : board.components)
    {
        const ComponentType& type = TypeOf(board, c);
        const std::string name = c.name.substr(c.name.find(':') + 1) + " " + type.name + " ";
        const bool chip = type.name[0] == 'c' || type.name[0] == 'r';
        chips += chip ? 1 : 0;
        EXPECT_EQ(pads.find("\n" + name) != std::string::npos || pads.starts_with(name), chip)
            << c.name;
        EXPECT_EQ(leads.find("\n" + name) != std::string::npos || leads.starts_with(name), chip)
            << c.name;
    }
    ASSERT_GT(chips, 0u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(pads.begin(), pads.end(), '\n')), chips);
    // The 0805: pads 900 along the axis, 1400 across, 2100 apart; the
    // terminations 400 by 1250, 1600 apart, so each lies on its pad's inner
    // part: from 600 to 1000 of a pad from 600 to 1500.
    EXPECT_NE(pads.find(" csyn_0805 CAP0805 2Lead 900 1400 0 0 0 0 2100 0 0 0 0 0 0 1 1 0 0\n"),
              std::string::npos)
        << pads;
    EXPECT_NE(leads.find(" csyn_0805 CAP0805 2Lead 400 1250 0 0 0 0 1600 0 0 0 0 0 0 1 1 0 0\n"),
              std::string::npos)
        << leads;
}

TEST(ComponentBoard, AQuarterTurnTurnsEveryPartAboutTheCentreExactly)
{
    for (const ComponentType& type : ComponentTypes())
    {
        SynthComponent c;
        c.x = 10000;
        c.y = 20000;
        const std::vector<kyv::sim::ScenePart> flat = ComponentParts(type, c);
        for (const int turns : {1, 3})
        {
            c.quarterTurns = turns;
            const std::vector<kyv::sim::ScenePart> turned = ComponentParts(type, c);
            ASSERT_EQ(turned.size(), flat.size()) << type.name;
            for (std::size_t i = 0; i < flat.size(); ++i)
            {
                const kyv::sim::ScenePart &a = flat[i], &b = turned[i];
                const double sign = turns == 1 ? 1 : -1;
                EXPECT_EQ(b.kind, a.kind);
                EXPECT_DOUBLE_EQ(b.x - c.x, -sign * (a.y - c.y)) << type.name << " part " << i;
                EXPECT_DOUBLE_EQ(b.y - c.y, sign * (a.x - c.x)) << type.name << " part " << i;
                EXPECT_EQ(b.width, a.length) << type.name << " part " << i;
                EXPECT_EQ(b.length, a.width) << type.name << " part " << i;
                if (a.kind == kyv::sim::ScenePartKind::Fillet)
                    EXPECT_EQ(b.towards, (a.towards + (turns == 1 ? 3 : 1)) % 4) << type.name;
            }
        }
    }
    // The turned component's ends run along the other board axis.
    SynthComponent shifted;
    shifted.kind = ComponentKind::ShiftAcross;
    shifted.dx = 400;
    shifted.quarterTurns = 1;
    const ComponentType& sot = ComponentTypes()[5];
    ASSERT_EQ(sot.name, "tsyn_sot23");
    EXPECT_EQ(ComponentBits(sot, shifted), kComponentBitAcross);
    shifted.quarterTurns = 0;
    EXPECT_EQ(ComponentBits(sot, shifted), kComponentBitEnd1 | kComponentBitEnd2);
}

TEST(ComponentBoard, WithoutComponentsNoFileChanges)
{
    // The older road's board of pads: no component in any file.
    BoardSpec spec;
    spec.name = "pads";
    spec.panels = 1;
    spec.locationsPerPanel = 12;
    spec.seed = 19;
    spec.cameraViews = true;
    const SynthBoard board = Synthesise(spec);
    EXPECT_TRUE(board.components.empty());
    EXPECT_TRUE(board.componentTypes.empty());
    EXPECT_TRUE(SceneOf(board).parts.empty());
    EXPECT_EQ(TruthText(board).find("component"), std::string::npos);
    EXPECT_EQ(LibraryEntriesText(board).find("NUM_PINS"), std::string::npos);
    EXPECT_EQ(kyv::sim::SceneText(SceneOf(board)).find("part "), std::string::npos);
    // Components ask for the camera views and one panel alone.
    BoardSpec wrong = ComponentSpec(1);
    wrong.cameraViews = false;
    EXPECT_NE(CheckSpec(wrong), "");
    wrong = ComponentSpec(1);
    wrong.panels = 2;
    EXPECT_NE(CheckSpec(wrong), "");
    wrong = ComponentSpec(1);
    wrong.polarityMarks = true;
    EXPECT_NE(CheckSpec(wrong), "");
}

} // namespace
