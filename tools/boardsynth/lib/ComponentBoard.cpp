// The component types, their painted parts, their library records and the
// error bits each planted kind must raise.
//
// The 2-D camera's rows are some 9 microns (its columns 20): a type's box
// stays within 4.6 mm along Y so that it keeps under the algorithms' 502
// pixels.

#include "tools/boardsynth/lib/ComponentBoard.h"

#include "engine/board/legacy/library/ComponentLibrary.h"

#include <cmath>
#include <cstring>

namespace kyv::boardsynth
{

namespace
{

using kyv::sim::ScenePart;
using kyv::sim::ScenePartKind;

constexpr std::array<std::string_view, 8> kKindNames = {
    "clean", "missing", "shift_along", "shift_across", "turned", "bridge", "tweeze", "bad_joint"};

constexpr double kBridgeGrey = kyv::sim::kPaintedJointGrey;
// A joint under the three lights (red, green and blue planes), as the joint
// measures read a good one: red climbs from the lead to the pad, green falls
// (its slope lit by the low lights), blue stays low.
constexpr std::array<double, 3> kGoodFilletAtLead = {60, 210, 90};
constexpr std::array<double, 3> kGoodFilletAtPad = {210, 60, 90};
// A lead end without solder: flat, so nowhere dark under the primary light
// (red), while the low lights flood the bare pad (green): the green centroid
// lies farther from the lead than the red one, as the joint measures read a
// bad joint.
constexpr std::array<double, 3> kBareJoint = {180, 250, 90};
// The LEADS value that has a view take its second and third snaps.
constexpr int kSecondAndThirdSnaps = 2;
// CAMDATA value 1's bit that has the joint classifier judge a type's
// joints, and the joint threshold (value 2) that hands each joint to the
// fillet measures, where the classifier judges it.
constexpr int kJointClassifierBit = 0x80;
constexpr int kJointsToFilletMeasures = 161;
// A tweezed lead stands this share of the pitch along its row.
constexpr double kTweezeShare = 0.35;

using K = ComponentKind;

// A type's values under its own names.
ComponentType Named(ComponentType values, const char* name, const char* partNumber)
{
    values.name = name;
    values.partNumber = partNumber;
    return values;
}

// The kinds of a part whose placement alone is measured.
std::vector<ComponentKind> PlacementKinds()
{
    return {K::Clean, K::Missing, K::ShiftAlong, K::ShiftAcross, K::Turned};
}

// Every kind: a leaded part whose bridges, tweezed leads and joints are
// checked as well.
std::vector<ComponentKind> EveryKind()
{
    return {K::Clean,  K::Missing, K::ShiftAlong, K::ShiftAcross,
            K::Turned, K::Bridge,  K::Tweeze,     K::BadJoint};
}

// The rows of the component types' table below: microns at orientation 0;
// what a row leaves out is the type's default. One group a function.

std::vector<ComponentType> ChipTypes()
{
    // 0805 chips, the capacitor and the resistor: 2000 x 1250 microns, the
    // axis along Y: a light body with brighter terminations on dim pads,
    // which the chip inspection finds by the correlation of its length
    // (FILTER: dark taps 20 and 40 beyond the ends, light ones 80 and 30
    // inside them, in the 9.24-micron rows) and measures across at both
    // ends. At 0 degrees the end offsets are across (X), the offset across
    // the chip's own is along it (Y). The box holds the chip shifted 400
    // either way. The skew limit is degrees x the skew precision (10). The
    // record's LEADS and PADS stay 0.
    // clang-format off
    const ComponentType chip0805{
        .searchWidth = 2400, .searchLength = 3000, .bodyWidth = 1250, .bodyLength = 2000,
        .bodyGrey = 200, .leadWidth = 1250, .leadLength = 400, .leadStart = -400,
        .pins = {1, 1, 0, 0}, .padWidth = 1400, .padLength = 900, .padOutset = 250, .padGrey = 75,
        .leadsInRecord = false, .presenceLimit = 20, .offsetLimit = 150, .skewLimit = 20,
        .skewDegrees = 2, .plantedShift = 400, .procs = {3, 0, 0, 0},
        .filter = {-20, 80, 1970, -2040}, .kinds = PlacementKinds()};
    // clang-format on
    return {Named(chip0805, "csyn_0805", "CAP0805"), Named(chip0805, "rsyn_0805", "RES0805")};
}

std::vector<ComponentType> SoicTypes()
{
    // clang-format off
    return {
        // SOICs: two rows of gull-wing leads, north and south, along X, as the
        // SOIC inspection's rows along X at 0 degrees: its BODY the distance
        // between the rows' lead centres (along Y: the body's length and a
        // lead's), its LEADS pitch in microns (the inspection converts ten times
        // it to tenths of a pixel), its pad centres the PADS Y offset outward of
        // the leads'; the box two pitches beyond the rows' ends and 400 beyond
        // the leads across; leads four tenths of the pitch wide on pads six
        // tenths wide. A shift along stays within half a pitch (the comb would
        // take the next lead) and passes the end limit as the classification
        // converts it (its 9.24-micron rows: 2.2 x the limit along X). The pads
        // are dim (75): the presence is the leads' grey less the pads', and bare
        // pads score about nothing. Procs 1: the bridge (2), joint (4) and tweeze
        // (8) checks; their grey thresholds 160 (procs 4 and 2 under 30). FILTER
        // 2: the bridge boxes a quarter lead outward of the row line, over the
        // bridge band. The 8-lead SOIC has a pitch of 1270; the 20-lead one 650,
        // the north row's four middle leads left out (procs 3 = 100 + 4). Both
        // judge their joints in colour (their fillets lit as under each light).
        {.name = "ssyn_soic8", .partNumber = "SOIC8", .searchWidth = (4 + 3) * 1270,
         .searchLength = 2000 + 600 + 600 + 2 * 400, .bodyWidth = 3 * 1270 + 1000,
         .bodyLength = 2000, .leadWidth = 1270 * 4 / 10, .leadLength = 600, .leadPitch = 1270,
         .pins = {4, 4, 0, 0}, .padWidth = 1270 * 6 / 10, .padLength = 800, .padOutset = 150,
         .padGrey = 75, .filletLength = 250, .colourJoints = true,
         .recordBody = std::array<int, 2>{0, 2000 + 600},
         .recordPadOffsets = {0, -150}, .presenceLimit = 20, .offsetLimit = 100, .skewLimit = 10,
         .skewDegrees = 1, .plantedShift = 280, .procs = {2 | 4 | 8, 0, 0, 0},
         .filter = {0, 600 / 4, 0, 0}, .kinds = EveryKind()},
        {.name = "ssyn_soic20", .partNumber = "SOIC20", .searchWidth = (10 + 3) * 650,
         .searchLength = 2000 + 600 + 600 + 2 * 400, .bodyWidth = 9 * 650 + 1000,
         .bodyLength = 2000, .leadWidth = 650 * 4 / 10, .leadLength = 600, .leadPitch = 650,
         .pins = {10, 10, 0, 0}, .padWidth = 650 * 6 / 10, .padLength = 800, .padOutset = 150,
         .padGrey = 75, .filletLength = 250, .colourJoints = true,
         .recordBody = std::array<int, 2>{0, 2000 + 600},
         .recordPadOffsets = {0, -150}, .skipNorth = 4, .presenceLimit = 20, .offsetLimit = 100,
         .skewLimit = 10, .skewDegrees = 1, .plantedShift = 280,
         .procs = {2 | 4 | 8, 0, 100 + 4, 0}, .filter = {0, 600 / 4, 0, 0}, .kinds = EveryKind()},
    };
    // clang-format on
}

// The one-row part, the SOT-23 and the cross part.
std::vector<ComponentType> SmallLeadedTypes()
{
    const std::vector<ComponentKind> placementKinds = PlacementKinds();
    // clang-format off
    return {
        // A one-row part: one north row of six gull-wing leads, as the one-row
        // entry judges it: its row box of LEADS 15 x 7 - LEADS 11 along X and
        // twice LEADS 12 across, centred on the component's box (no body
        // offsets). The judge takes the row's end as the first edge it meets
        // coming in from outside, the solder's outer end, and measures it from
        // the box's middle: the part's centre line is its fillets' outer ends,
        // the leads south of it and the body beyond their inner ends. The
        // record's LEADS 11 is the leads' width along the row (the lead-row
        // judge's comb window), LEADS 12 half the row box's depth: the leads,
        // their fillets and a shift of either axis inside it. The judge measures
        // the row's end offset across it (Y, results 1 and 2) and its offset
        // along it (X, result 3) and no skew; its presence is the lead ends'
        // contrast, which bare dim pads (75) hardly give. Procs 1 above 100 (110:
        // the bridge, joint and tweeze checks, edge mode 3) keeps the checks on
        // in the general application. FILTER 4: the joint check's box (13 rows
        // centred on the row's end, the fillets' outer ends) moved inward
        // (negative for a north row) by half the fillet's length onto the
        // fillet's middle, off the edge whose mixed pixels read dark: some 13
        // of the fillet's 27 rows of 9.24 microns.
        {.name = "zsyn_row", .partNumber = "ROW6", .searchWidth = 6 * 650 + 1000,
         .searchLength = 2200, .bodyWidth = 5 * 650 + 1000, .bodyLength = 800, .leadWidth = 260,
         .leadLength = 600, .leadPitch = 650, .pins = {6, 0, 0, 0}, .padWidth = 390,
         .padLength = 800, .padOutset = 150, .padGrey = 75, .filletLength = 250,
         .colourJoints = true, .recordLeads = {950, 260}, .rowOnly = true, .presenceLimit = 40,
         .offsetLimit = 100, .plantedShift = 280, .procs = {110, 0, 0, 0},
         .filter = {0, 0, 0, -250 / 2}, .endsAlongX = false, .measuresSkew = false,
         .kinds = {K::Clean, K::Missing, K::ShiftAlong, K::ShiftAcross, K::Bridge, K::Tweeze,
                   K::BadJoint}},
        // SOT-23: two leads south, one north, located by the transistor
        // inspection's quadrant search (Proc4 1) of a placement inspection. The
        // record is what it reads at orientation 0: BODY the leads' pair distance
        // (X) and the rows' distance (Y: the body's length and a lead's); the
        // LEADS Y offset the skew's base, the rows' distance as long in
        // 9.24-micron rows as it is in 20-micron columns (1800 x 9.24 / 20), so
        // that the skew (the lead 3 to pair difference in columns over it) is the
        // part's turn; the PADS Y offset twice the pads' outward offset. Its pads
        // are dim (75), so that bare pads score under the presence limit. Its
        // joints are judged only after reflow, by the toe check's mean (Proc3
        // 0x10) of a box 2 columns wide from 30 rows beyond each lead's centre
        // (the LEADS pitch 600 in columns), as tall as the LEADS Y offset: a
        // wetted fillet is dark (it throws the top light away), some 51 there;
        // the bad joint's bare pad some 66; the toe level (THRESH 97) between.
        {.name = "tsyn_sot23", .partNumber = "SOT23", .searchWidth = 3600, .searchLength = 4400,
         .bodyWidth = 2900, .bodyLength = 1300, .leadWidth = 400, .leadLength = 500,
         .leadPitch = 1900, .pins = {1, 2, 0, 0}, .padWidth = 800, .padLength = 900,
         .padOutset = 150, .padGrey = 75, .filletLength = 250, .filletGreys = {10, 30},
         .recordBody = std::array<int, 2>{1900, 1300 + 500}, .recordPitch = 600,
         .recordPadOffsets = {0, 2 * 150}, .recordLeadOffsets = {0, 832}, .presenceLimit = 40,
         .offsetLimit = 150, .skewLimit = 30, .skewDegrees = 3, .plantedShift = 600,
         .procs = {0, 0, 0x10, 1}, .lowerThresholds = {58, 0, 0},
         .kinds = {K::Clean, K::Missing, K::ShiftAlong, K::ShiftAcross, K::Turned, K::BadJoint}},
        // The cross part: one lead a side, 200 microns wide and 1000 long, its
        // middle 1000 from the part's centre on a pad of 400 x 400, in a box of
        // 2600 whose lead lines lie an eighth inside its edges (CAMDATA 1 = 8),
        // 975 from the centre: a lead shifted 400 along its length still crosses
        // them. The presence is the lead places' grey less the pad places' (the
        // library's LEADS and PADS: 200 and 400 square); on dim pads (75) about
        // 70 on a part and within 15 of 0 on bare pads, wherever the lines find
        // a pad's edge. The skew is 10 x (top - bottom) / box height, the lines'
        // places in hundredths of a 20-micron column and the height in 9.24-
        // micron rows: 347 sin(angle), 6 at 1 degree. The lead places stand
        // where the top and left leads put them: a part turned further than a
        // few degrees takes its far leads out of them and fails its presence.
        {.name = "xsyn_cross", .partNumber = "CROSS4", .searchWidth = 2600, .searchLength = 2600,
         .bodyWidth = 1000, .bodyLength = 1000, .leadWidth = 200, .leadLength = 1000,
         .pins = {1, 1, 1, 1}, .padWidth = 400, .padLength = 400, .padOutset = 0, .padGrey = 75,
         .recordLeads = {200, 200}, .recordPads = {400, 400}, .presenceLimit = 20,
         .offsetLimit = 150, .skewLimit = 6, .skewDegrees = 1, .plantedShift = 400,
         .procs = {8, 0, 0, 0}, .kinds = placementKinds},
    };
    // clang-format on
}

// Parts without leads of their own: a plain body and a lead gap.
std::vector<ComponentType> BodyAndGapTypes()
{
    // clang-format off
    return {
        // A plain light body found along its length by the location search's
        // edge pair (its taps: dark 50 outside either edge, light 150 inside); it
        // reports the offset along Y as the offset across. Its box holds the body
        // shifted 270 with the taps beyond its edges.
        {.name = "jsyn_body", .partNumber = "BODY1000", .searchWidth = 1000, .searchLength = 1900,
         .bodyWidth = 1000, .bodyLength = 1000, .bodyGrey = 200, .presenceLimit = 30,
         .offsetLimit = 150, .plantedShift = 270, .filter = {-50, -1150, 150, 1050},
         .measuresEnds = false, .measuresSkew = false,
         .kinds = {K::Clean, K::Missing, K::ShiftAcross}},
        // A lead gap: two leads 600 apart, the bridge check's box between them;
        // solder brighter than 160 across the gap is a bridge.
        {.name = "wsyn_gap", .partNumber = "GAP600", .searchWidth = 400, .searchLength = 400,
         .bodyWidth = 600, .bodyLength = 500, .bodyGrey = -1, .leadWidth = 500, .leadLength = 400,
         .pins = {0, 0, 1, 1}, .presenceLimit = 100, .offsetLimit = 100, .skewLimit = 100,
         .measuresEnds = false, .measuresAcross = false, .measuresSkew = false,
         .kinds = {K::Clean, K::Bridge}},
    };
    // clang-format on
}

// The component types of the board, in the order their groups are read.
std::vector<ComponentType> TypeTable()
{
    std::vector<ComponentType> types;
    for (auto group : {ChipTypes, SoicTypes, SmallLeadedTypes, BodyAndGapTypes})
        for (ComponentType& type : group())
            types.push_back(std::move(type));
    return types;
}

struct Lead
{
    int side = 0;
    double x = 0; // centre, relative to the part's centre, unturned
    double y = 0;
};

// The outward direction of a side.
void Outward(int side, double& ox, double& oy)
{
    ox = side == kEast ? 1 : side == kWest ? -1 : 0;
    oy = side == kNorth ? 1 : side == kSouth ? -1 : 0;
}

std::vector<Lead> Leads(const ComponentType& t)
{
    std::vector<Lead> leads;
    for (int side = 0; side < 4; ++side)
    {
        const int n = t.pins[static_cast<std::size_t>(side)];
        const bool northSouth = side == kNorth || side == kSouth;
        const double edge = (northSouth ? t.bodyLength : t.bodyWidth) / 2.0;
        const double out = t.rowOnly ? -(t.leadLength / 2.0 + t.filletLength)
                                     : edge + t.leadStart + t.leadLength / 2.0;
        double ox = 0, oy = 0;
        Outward(side, ox, oy);
        const int firstSkipped = (n - t.skipNorth) / 2;
        for (int i = 0; i < n; ++i)
        {
            if (side == kNorth && i >= firstSkipped && i < firstSkipped + t.skipNorth)
                continue;
            const double along = (i - (n - 1) / 2.0) * t.leadPitch;
            leads.push_back({side, northSouth ? along : ox * out, northSouth ? oy * out : along});
        }
    }
    return leads;
}

// The leads turned by quarter turns anticlockwise: (x, y) to (-y, x), a
// north row to the west.
std::vector<Lead> TurnedLeads(const ComponentType& t, int quarterTurns)
{
    std::vector<Lead> leads = Leads(t);
    constexpr std::array<int, 4> kTurnedSide = {kWest, kEast, kNorth, kSouth};
    for (int q = 0; q < (quarterTurns % 4 + 4) % 4; ++q)
        for (Lead& lead : leads)
            lead = {kTurnedSide[static_cast<std::size_t>(lead.side)], -lead.y, lead.x};
    return leads;
}

// A patch across or along a lead's outward direction.
ScenePart Patch(ScenePartKind kind, const SynthComponent& c, int side, double x, double y,
                double across, double along, double grey)
{
    const bool northSouth = side == kNorth || side == kSouth;
    ScenePart p;
    p.kind = kind;
    p.x = c.x + c.dx + x;
    p.y = c.y + c.dy + y;
    p.width = northSouth ? across : along;
    p.length = northSouth ? along : across;
    p.pivotX = c.x + c.dx;
    p.pivotY = c.y + c.dy;
    p.degrees = c.degrees;
    p.grey = grey;
    return p;
}

} // namespace

std::string_view ComponentKindName(ComponentKind kind)
{
    return kKindNames[static_cast<std::size_t>(kind)];
}

std::optional<ComponentKind> ComponentKindFromName(std::string_view name)
{
    for (std::size_t k = 0; k < kKindNames.size(); ++k)
        if (kKindNames[k] == name)
            return static_cast<ComponentKind>(k);
    return std::nullopt;
}

const std::vector<ComponentType>& ComponentTypes()
{
    static const std::vector<ComponentType> types = TypeTable();
    return types;
}

const std::vector<ComponentType>& MeasuredComponentTypes()
{
    static const std::vector<ComponentType> types = []
    {
        const std::vector<ComponentType>& table = ComponentTypes();
        const auto named = [&table](std::string_view name)
        {
            for (const ComponentType& t : table)
                if (t.name == name)
                    return t;
            return ComponentType{};
        };
        const std::vector<ComponentKind> shifts = {K::Clean, K::ShiftAlong, K::ShiftAcross};
        // The SOIC-8 with leads 26 columns wide (522 microns) and 64 rows long
        // (595): the lead search's running sums of even widths.
        ComponentType soic = Named(named("ssyn_soic8"), "ssyn_soic8e", "SOIC8E");
        soic.leadWidth = 522;
        soic.leadLength = 595;
        soic.recordBody = std::array<int, 2>{0, soic.bodyLength + soic.leadLength};
        soic.kinds = shifts;
        // The SOT-23 located by its lead inspection, which writes its offsets
        // and skew in the placement application as the quadrants do. Its
        // refinement follows a lead along its row within half the lead's
        // width (a shift of 300 reads 166, one of 180 some 138): a limit of
        // 40 (the classification converts it on the 9.24-micron rows: 87
        // microns along X) and a shift of 180.
        ComponentType sot = Named(named("tsyn_sot23"), "tsyn_sot23l", "SOT23L");
        sot.procs[3] = 2;
        sot.offsetLimit = 40;
        sot.plantedShift = 180;
        sot.kinds = {K::Clean, K::ShiftAlong, K::ShiftAcross, K::Turned};
        // The SOT-23 placed turned by 90 and 270 degrees, shifted across
        // its own axis (along board X) and along it (board Y). 400 microns,
        // past its limit of 150 as the rows convert it (16 columns), within
        // the 500 its quadrants read.
        ComponentType turned = Named(named("tsyn_sot23"), "tsyn_sot23q", "SOT23Q");
        turned.plantedShift = 400;
        turned.kinds = {K::ShiftAcross, K::ShiftAlong};
        turned.quarterTurns = {1, 3};
        return std::vector<ComponentType>{soic, sot, turned};
    }();
    return types;
}

const std::vector<ComponentType>& ChipBodyComponentTypes()
{
    static const std::vector<ComponentType> types = []
    {
        // The 0805 chip's geometry and limits, its body located by its
        // profiles (procs 1 = 0x10, the monolith bit) in a box of its own:
        // the box holds the body shifted 400 either way with the search
        // windows' room. The record carries the terminations as LEADS (the
        // corner boxes and the end rows are a termination long) and the
        // pads. The end offsets are across the chip (X), the offset across
        // is along it (Y), as for the 0805. A turned body is not planted:
        // its skew is read in pixels, and on the camera's oblong pixels
        // (20 x 9.24 microns) the ends' spread reads under half the turn.
        ComponentType chip = ComponentTypes().front();
        chip.leadsInRecord = true;
        chip.filter = {};
        chip.kinds = {K::Clean, K::Missing, K::ShiftAlong, K::ShiftAcross};
        // The resistor: a dark coated body between bright terminations; its
        // ends measured across (procs 1 bit 0x02), its presence the two
        // termination corner boxes against the middle box's mean and sigma:
        // some 140 on a part, under 20 on bare dim pads.
        ComponentType resistor = Named(chip, "rsyn_mono", "RESMONO");
        resistor.bodyGrey = 90;
        resistor.procs = {0x10 | 0x02, 0, 0, 0};
        resistor.presenceLimit = 60;
        // The capacitor: a light ceramic body; its presence the darkest point
        // of the profile along the middle two thirds of the body: some 200
        // on a part, the bare board's 60 without one.
        ComponentType capacitor = Named(chip, "csyn_mono", "CAPMONO");
        capacitor.bodyGrey = 200;
        capacitor.procs = {0x10, 0, 0, 0};
        capacitor.presenceLimit = 130;
        return std::vector<ComponentType>{resistor, capacitor};
    }();
    return types;
}

bool EndsAlongBoardX(const ComponentType& type, const SynthComponent& c)
{
    return type.endsAlongX != (c.quarterTurns % 2 != 0);
}

int ComponentBits(const ComponentType& type, const SynthComponent& c)
{
    switch (c.kind)
    {
    case ComponentKind::Missing:
        return kComponentBitMissing;
    // A split part's rows raise these (SplitPieceTruth): its combination
    // judges its placement only.
    case ComponentKind::Bridge:
    case ComponentKind::BadJoint:
        return type.splitRows ? 0 : kComponentBitJoint;
    case ComponentKind::Tweeze:
        return type.splitRows ? 0 : kComponentBitTweeze;
    case ComponentKind::Clean:
    case ComponentKind::ShiftAlong:
    case ComponentKind::ShiftAcross:
    case ComponentKind::Turned:
        break;
    }
    const double along = EndsAlongBoardX(type, c) ? c.dx : c.dy;
    const double across = EndsAlongBoardX(type, c) ? c.dy : c.dx;
    int bits = 0;
    if (type.measuresEnds && std::fabs(along) > type.offsetLimit)
        bits |= kComponentBitEnd1 | kComponentBitEnd2;
    if (type.measuresAcross && std::fabs(across) > type.offsetLimit)
        bits |= kComponentBitAcross;
    if (type.measuresSkew && std::fabs(c.degrees) > type.skewDegrees)
        bits |= kComponentBitSkew;
    return bits;
}

std::vector<ScenePart> ComponentParts(const ComponentType& t, const SynthComponent& c)
{
    std::vector<ScenePart> parts;
    std::vector<Lead> leads = TurnedLeads(t, c.quarterTurns);
    if (c.kind == ComponentKind::Tweeze && c.lead < leads.size())
    {
        Lead& lead = leads[c.lead];
        (lead.side == kNorth || lead.side == kSouth ? lead.x : lead.y) +=
            kTweezeShare * t.leadPitch;
    }
    // The pads stay where the board has them: unshifted and unturned.
    SynthComponent board = c;
    board.dx = board.dy = board.degrees = 0;
    for (const Lead& lead : TurnedLeads(t, c.quarterTurns))
    {
        if (t.padWidth <= 0)
            break;
        double ox = 0, oy = 0;
        Outward(lead.side, ox, oy);
        parts.push_back(Patch(ScenePartKind::Pad, board, lead.side, lead.x + ox * t.padOutset,
                              lead.y + oy * t.padOutset, t.padWidth, t.padLength, t.padGrey));
    }
    if (c.kind == ComponentKind::Missing)
        return parts;
    if (t.bodyGrey >= 0)
    {
        // A one-row part's body lies south of its leads' inner ends.
        const double bodyY = t.rowOnly ? -(t.leadLength + t.filletLength + t.bodyLength / 2.0) : 0;
        Lead body{kNorth, 0, bodyY};
        for (int q = 0; q < (c.quarterTurns % 4 + 4) % 4; ++q)
            body = {body.side == kNorth ? kWest : kNorth, -body.y, body.x};
        parts.push_back(Patch(ScenePartKind::Body, c, body.side, body.x, body.y, t.bodyWidth,
                              t.bodyLength, t.bodyGrey));
    }
    const bool chip = t.leadStart < 0;
    for (std::size_t i = 0; i < leads.size(); ++i)
    {
        const Lead& lead = leads[i];
        parts.push_back(
            Patch(chip ? ScenePartKind::Termination : ScenePartKind::Lead, c, lead.side, lead.x,
                  lead.y, t.leadWidth, t.leadLength,
                  chip ? kyv::sim::kPaintedTerminationGrey : kyv::sim::kPaintedLeadGrey));
        if (t.filletLength <= 0)
            continue;
        double ox = 0, oy = 0;
        Outward(lead.side, ox, oy);
        const double out = t.leadLength / 2.0 + t.filletLength / 2.0;
        const double fx = lead.x + ox * out, fy = lead.y + oy * out;
        ScenePart fillet = Patch(ScenePartKind::Fillet, c, lead.side, fx, fy, t.leadWidth,
                                 t.filletLength, t.filletGreys[0]);
        fillet.rampGrey = t.filletGreys[1];
        fillet.towards = lead.side == kNorth   ? 1
                         : lead.side == kSouth ? 3
                         : lead.side == kEast  ? 2
                                               : 0;
        if (c.kind == ComponentKind::BadJoint && i == c.lead)
        {
            // No solder. Judged in colour: the bare lead end as lit, without
            // lights the pad's own grey. Otherwise solder lying flat of the
            // type's unwetted grey where it gives one, else the pad shows.
            if (t.colourJoints)
            {
                fillet.grey = fillet.rampGrey = t.padGrey;
                fillet.lights = kyv::sim::ScenePartLights{kBareJoint, kBareJoint};
                parts.push_back(fillet);
            }
            else if (t.unwettedGrey >= 0)
                parts.push_back(Patch(ScenePartKind::Bridge, c, lead.side, fx, fy, t.leadWidth,
                                      t.filletLength, t.unwettedGrey));
            continue;
        }
        if (t.colourJoints)
            fillet.lights = kyv::sim::ScenePartLights{kGoodFilletAtLead, kGoodFilletAtPad};
        parts.push_back(fillet);
    }
    if (c.kind == ComponentKind::Bridge && c.lead + 1 < leads.size())
    {
        // Solder from the lead to the next: across a gap type's facing leads,
        // else over the outer halves of two leads of a row.
        const Lead& a = leads[c.lead];
        const Lead& b = leads[c.lead + 1];
        const double spanX = std::fabs(b.x - a.x);
        const double spanY = std::fabs(b.y - a.y);
        double ox = 0, oy = 0;
        Outward(a.side, ox, oy);
        const double out = a.side == b.side ? t.leadLength / 4.0 : 0;
        const double band = a.side == b.side ? t.leadLength / 2.0 : t.leadWidth / 3.0;
        const bool alongX = spanX >= spanY;
        parts.push_back(Patch(ScenePartKind::Bridge, c, kNorth, (a.x + b.x) / 2 + ox * out,
                              (a.y + b.y) / 2 + oy * out, alongX ? spanX : band,
                              alongX ? band : spanY, kBridgeGrey));
    }
    return parts;
}

DeviceTypeRecord ComponentRecord(const ComponentType& t)
{
    DeviceTypeRecord r{};
    std::strncpy(r.name, t.name.c_str(), sizeof r.name - 1);
    int* p = r.params;
    p[dev_param::kSearchW] = t.searchWidth;
    p[dev_param::kSearchH] = t.searchLength;
    p[dev_param::kBodyW] = t.recordBody ? (*t.recordBody)[0] : t.bodyWidth;
    p[dev_param::kBodyL] = t.recordBody ? (*t.recordBody)[1] : t.bodyLength;
    // BODY value 6: the body flags, beside the split value's bit 0.
    p[10] = t.bodyFlags | (t.splitRows ? 1 : 0);
    // The lead and pad sizes and offsets along X and Y at orientation 0, the
    // pitch. The library's accessors read each pair of LEADS and PADS Y
    // first at orientations 0 and 180 (X first at 90 and 270): the record
    // holds (Y, X).
    if (t.leadsInRecord)
    {
        const bool northSouthLeads = t.pins[kNorth] + t.pins[kSouth] > 0;
        const auto put = [p](int first, int x, int y)
        {
            p[first] = y;
            p[first + 1] = x;
        };
        put(dev_param::kLeadW,
            t.recordLeads[0] != 0 ? t.recordLeads[0]
            : northSouthLeads     ? t.leadWidth
                                  : t.leadLength,
            t.recordLeads[1] != 0 ? t.recordLeads[1]
            : northSouthLeads     ? t.leadLength
                                  : t.leadWidth);
        put(dev_param::kLeadW + 2, t.recordLeadOffsets[0], t.recordLeadOffsets[1]);
        p[dev_param::kLeadPitch] = t.recordPitch.value_or(t.leadPitch);
        if (t.colourJoints)
            p[dev_param::kLeadValue] = kSecondAndThirdSnaps;
        put(dev_param::kPadW,
            t.recordPads[0] != 0 ? t.recordPads[0]
            : northSouthLeads    ? t.padWidth
                                 : t.padLength,
            t.recordPads[1] != 0 ? t.recordPads[1]
            : northSouthLeads    ? t.padLength
                                 : t.padWidth);
        put(dev_param::kPadTrainedA, t.recordPadOffsets[0], t.recordPadOffsets[1]);
    }
    for (int side = 0; side < 4; ++side)
        p[dev_param::kPinsN + side] = t.pins[static_cast<std::size_t>(side)];
    p[dev_param::kPresence] = t.presenceLimit;
    p[dev_param::kVertical] = t.offsetLimit;
    p[dev_param::kHorizontal] = t.offsetLimit;
    p[dev_param::kSkew] = t.skewLimit;
    for (int k = 0; k < 4; ++k)
    {
        p[dev_param::kFilter + k] = t.filter[static_cast<std::size_t>(k)];
        p[dev_param::kCamData + k] = t.procs[static_cast<std::size_t>(k)];
    }
    if (t.jointClassifier)
    {
        p[dev_param::kCamData] |= kJointClassifierBit;
        p[dev_param::kCamData + 1] = kJointsToFilletMeasures;
    }
    // ALocation: the correlation search on the primary light's plane
    // (channel 0), learning no channel of its own.
    p[dev_param::kALocation] = t.correlationSearch ? 1 : 0;
    for (int k = 0; k < 3; ++k)
        p[dev_param::kLower1 + k] = t.lowerThresholds[static_cast<std::size_t>(k)];
    return r;
}

std::string ComponentLibraryRecord(const ComponentType& t)
{
    std::string out = "USER      " + t.partNumber + "\n";
    write_type_record(out, ComponentRecord(t));
    return out;
}

int ComponentLeadSide(const ComponentType& type, const SynthComponent& component, std::size_t lead)
{
    const std::vector<Lead> leads = TurnedLeads(type, component.quarterTurns);
    return lead < leads.size() ? leads[lead].side : -1;
}

} // namespace kyv::boardsynth
