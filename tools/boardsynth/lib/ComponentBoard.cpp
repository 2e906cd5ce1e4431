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

constexpr double kFilletGreyAtLead = kyv::sim::kPaintedJointGrey;
constexpr double kFilletGreyAtPad = 200;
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
// A tweezed lead stands this share of the pitch along its row.
constexpr double kTweezeShare = 0.35;

using K = ComponentKind;

ComponentType Chip(const char* name, const char* partNumber)
{
    // 0805: 2000 x 1250 microns, its axis along Y: a light body with
    // brighter terminations on dim pads, which the chip inspection finds by
    // the correlation of its length (FILTER: dark taps 20 and 40 beyond the
    // ends, light ones 80 and 30 inside them, in the 9.24-micron rows) and
    // measures across at both ends. At 0 degrees the end offsets are across
    // (X), the offset across the chip's own is along it (Y). The box holds the
    // chip shifted 400 either way.
    ComponentType t;
    t.name = name;
    t.partNumber = partNumber;
    t.bodyWidth = 1250;
    t.bodyLength = 2000;
    t.bodyGrey = 200;
    t.leadWidth = 1250;
    t.leadLength = 400;
    t.leadStart = -400;
    t.pins = {1, 1, 0, 0};
    t.padWidth = 1400;
    t.padLength = 900;
    t.padOutset = 250;
    t.padGrey = 75;
    t.searchWidth = 2400;
    t.searchLength = 3000;
    t.presenceLimit = 20;
    t.offsetLimit = 150;
    t.plantedShift = 400;
    // Degrees x the skew precision (10).
    t.skewLimit = 20;
    t.skewDegrees = 2;
    t.procs = {3, 0, 0, 0};
    t.filter = {-20, 80, 1970, -2040};
    t.leadsInRecord = false;
    t.endsAlongX = true;
    t.kinds = {K::Clean, K::Missing, K::ShiftAlong, K::ShiftAcross, K::Turned};
    return t;
}

ComponentType Soic(const char* name, const char* partNumber, int leadsASide, int pitch,
                   int skipNorth)
{
    // Two rows of gull-wing leads, north and south, along X, as the SOIC
    // inspection's rows along X at 0 degrees: its BODY the distance between
    // the rows' lead centres (along Y), its LEADS pitch in microns (the
    // inspection converts ten times it to tenths of a pixel), its pad
    // centres the PADS Y offset outward of the leads'; the
    // box two pitches beyond the rows' ends and 400 beyond the leads across.
    // A shift along stays within half a pitch (the comb would take the next
    // lead) and passes the end limit as the classification converts it (its
    // 9.24-micron rows: 2.2 x the limit along X). The pads are dim (75): the
    // presence is the leads' grey less the pads', and bare pads score about
    // nothing.
    ComponentType t;
    t.name = name;
    t.partNumber = partNumber;
    t.bodyWidth = (leadsASide - 1) * pitch + 1000;
    t.bodyLength = 2000;
    t.leadWidth = pitch * 4 / 10;
    t.leadLength = 600;
    t.leadStart = 0;
    t.leadPitch = pitch;
    t.pins = {leadsASide, leadsASide, 0, 0};
    t.padWidth = pitch * 6 / 10;
    t.padLength = 800;
    t.padOutset = 150;
    t.padGrey = 75;
    t.filletLength = 250;
    t.colourJoints = true;
    const int rows = t.bodyLength + t.leadLength;
    t.recordBody = std::array<int, 2>{0, rows};
    t.recordPadOffsets = {0, -t.padOutset};
    t.skipNorth = skipNorth;
    t.searchWidth = (leadsASide + 3) * pitch;
    t.searchLength = rows + t.leadLength + 2 * 400;
    t.presenceLimit = 20;
    t.offsetLimit = 100;
    t.plantedShift = 280;
    t.skewLimit = 10;
    t.skewDegrees = 1;
    // Procs 1: the bridge (2), joint (4) and tweeze (8) checks; their grey
    // thresholds 160 (procs 4 and 2 under 30). FILTER 2: the bridge boxes a
    // quarter lead outward of the row line, over the bridge band.
    t.procs = {2 | 4 | 8, 0, skipNorth > 0 ? 100 + skipNorth : 0, 0};
    t.filter = {0, t.leadLength / 4, 0, 0};
    t.kinds = {K::Clean,  K::Missing, K::ShiftAlong, K::ShiftAcross,
               K::Turned, K::Bridge,  K::Tweeze,     K::BadJoint};
    return t;
}

ComponentType OneRow()
{
    // One north row of six gull-wing leads, as the one-row entry judges it:
    // its row box of LEADS 15 x 7 - LEADS 11 along X and twice LEADS 12
    // across, centred on the component's box (no body offsets). The judge
    // takes the row's end as the first edge it meets coming in from outside,
    // the solder's outer end, and measures it from the box's middle: the
    // part's centre line is its fillets' outer ends, the leads south of it
    // and the body beyond their inner ends. The record's LEADS 11 is the leads' width along the
    // row (the lead-row judge's comb window), LEADS 12 half the row box's
    // depth: the leads, their fillets and a shift of either axis inside it.
    // The judge measures the row's end offset across it (Y, results 1 and
    // 2) and its offset along it (X, result 3) and no skew; its presence is
    // the lead ends' contrast, which bare dim pads (75) hardly give. Procs 1
    // above 100 (110: the bridge, joint and tweeze checks, edge mode 3) keeps
    // the checks on in the general application.
    ComponentType t;
    t.name = "zsyn_row";
    t.partNumber = "ROW6";
    t.rowOnly = true;
    t.leadPitch = 650;
    t.pins = {6, 0, 0, 0};
    t.bodyWidth = 5 * t.leadPitch + 1000;
    t.bodyLength = 800;
    t.leadWidth = 260;
    t.leadLength = 600;
    t.padWidth = 390;
    t.padLength = 800;
    t.padOutset = 150;
    t.padGrey = 75;
    t.filletLength = 250;
    t.colourJoints = true;
    t.recordLeads = {950, t.leadWidth};
    t.searchWidth = 6 * t.leadPitch + 1000;
    t.searchLength = 2200;
    t.presenceLimit = 40;
    t.offsetLimit = 100;
    t.plantedShift = 280;
    t.procs = {110, 0, 0, 0};
    // FILTER 4: the joint check's box (13 rows centred on the row's end, the
    // fillets' outer ends) moved inward (negative for a north row) onto the
    // fillet's middle, off the edge whose mixed pixels read dark: the engine
    // converts it with the 20-micron columns though it moves the box along
    // the 9.24-micron rows, so a fillet's length moves it some 12 rows, about
    // half the fillet's 27.
    t.filter = {0, 0, 0, -t.filletLength};
    t.endsAlongX = false;
    t.measuresSkew = false;
    t.kinds = {K::Clean,  K::Missing, K::ShiftAlong, K::ShiftAcross,
               K::Bridge, K::Tweeze,  K::BadJoint};
    return t;
}

std::vector<ComponentType> MakeTypes()
{
    std::vector<ComponentType> types;
    types.push_back(Chip("csyn_0805", "CAP0805"));
    types.push_back(Chip("rsyn_0805", "RES0805"));
    types.push_back(Soic("ssyn_soic8", "SOIC8", 4, 1270, 0));
    types.push_back(Soic("ssyn_soic20", "SOIC20", 10, 650, 4));

    types.push_back(OneRow());

    // SOT-23: two leads south, one north, located by the transistor
    // inspection's quadrant search (Proc4 1) of a placement inspection. The
    // record is what it reads at orientation 0: BODY the leads' pair distance
    // (X) and the rows' distance (Y); the LEADS Y offset the skew's base, the rows'
    // distance as long in 9.24-micron rows as it is in 20-micron columns
    // (1800 x 9.24 / 20), so that the skew (the lead 3 to pair difference in
    // columns over it) is the part's turn; the PADS Y offset twice the pads'
    // outward offset. Its pads are dim (75), so that bare pads score
    // under the presence limit. Its joints are judged only after reflow (a
    // placement inspection has no joint check): no bad joint is planted.
    ComponentType t;
    t.name = "tsyn_sot23";
    t.partNumber = "SOT23";
    t.bodyWidth = 2900;
    t.bodyLength = 1300;
    t.leadWidth = 400;
    t.leadLength = 500;
    t.leadPitch = 1900;
    t.pins = {1, 2, 0, 0};
    t.padWidth = 800;
    t.padLength = 900;
    t.padOutset = 150;
    t.padGrey = 75;
    t.filletLength = 250;
    t.recordBody = std::array<int, 2>{t.leadPitch, t.bodyLength + t.leadLength};
    t.recordLeadOffsets = {0, 832};
    t.recordPadOffsets = {0, 2 * t.padOutset};
    t.searchWidth = 3600;
    t.searchLength = 4400;
    t.presenceLimit = 40;
    t.offsetLimit = 150;
    t.plantedShift = 600;
    t.skewLimit = 30;
    t.skewDegrees = 3;
    t.procs = {0, 0, 0, 1};
    t.kinds = {K::Clean, K::Missing, K::ShiftAlong, K::ShiftAcross, K::Turned};
    types.push_back(t);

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
    ComponentType x;
    x.name = "xsyn_cross";
    x.partNumber = "CROSS4";
    x.bodyWidth = x.bodyLength = 1000;
    x.leadWidth = 200;
    x.leadLength = 1000;
    x.pins = {1, 1, 1, 1};
    x.padWidth = x.padLength = 400;
    x.padOutset = 0;
    x.padGrey = 75;
    x.recordLeads = {200, 200};
    x.recordPads = {400, 400};
    x.searchWidth = x.searchLength = 2600;
    x.presenceLimit = 20;
    x.offsetLimit = 150;
    x.plantedShift = 400;
    x.skewLimit = 6;
    x.skewDegrees = 1;
    x.procs = {8, 0, 0, 0};
    x.kinds = {K::Clean, K::Missing, K::ShiftAlong, K::ShiftAcross, K::Turned};
    types.push_back(x);

    // A plain light body found along its length by the location search's
    // edge pair; it reports the offset along Y as the offset across. Its box
    // holds the body shifted 270 with the taps beyond its edges.
    ComponentType j;
    j.name = "jsyn_body";
    j.partNumber = "BODY1000";
    j.bodyWidth = j.bodyLength = 1000;
    j.bodyGrey = 200;
    j.searchWidth = 1000;
    j.searchLength = 1900;
    j.presenceLimit = 30;
    j.offsetLimit = 150;
    j.plantedShift = 270;
    j.endsAlongX = true;
    j.measuresEnds = false;
    j.measuresSkew = false;
    // The edge pair's taps: dark 50 outside either edge, light 150 inside.
    j.filter = {-50, -1150, 150, 1050};
    j.kinds = {K::Clean, K::Missing, K::ShiftAcross};
    types.push_back(j);

    // A lead gap: two leads 600 apart, the bridge check's box between them;
    // solder brighter than 160 across the gap is a bridge.
    ComponentType w;
    w.name = "wsyn_gap";
    w.partNumber = "GAP600";
    w.bodyWidth = 600;
    w.bodyLength = 500;
    w.bodyGrey = -1;
    w.leadWidth = 500;
    w.leadLength = 400;
    w.pins = {0, 0, 1, 1};
    w.searchWidth = 400;
    w.searchLength = 400;
    w.presenceLimit = 100;
    w.offsetLimit = 100;
    w.skewLimit = 100;
    w.measuresEnds = false;
    w.measuresAcross = false;
    w.measuresSkew = false;
    w.kinds = {K::Clean, K::Bridge};
    types.push_back(w);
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
    static const std::vector<ComponentType> types = MakeTypes();
    return types;
}

int ComponentBits(const ComponentType& type, const SynthComponent& c)
{
    switch (c.kind)
    {
    case ComponentKind::Missing:
        return kComponentBitMissing;
    case ComponentKind::Bridge:
    case ComponentKind::BadJoint:
        return kComponentBitJoint;
    case ComponentKind::Tweeze:
        return kComponentBitTweeze;
    case ComponentKind::Clean:
    case ComponentKind::ShiftAlong:
    case ComponentKind::ShiftAcross:
    case ComponentKind::Turned:
        break;
    }
    const double along = type.endsAlongX ? c.dx : c.dy;
    const double across = type.endsAlongX ? c.dy : c.dx;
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
    std::vector<Lead> leads = Leads(t);
    if (c.kind == ComponentKind::Tweeze && c.lead < leads.size())
    {
        Lead& lead = leads[c.lead];
        (lead.side == kNorth || lead.side == kSouth ? lead.x : lead.y) +=
            kTweezeShare * t.leadPitch;
    }
    // The pads stay where the board has them: unshifted and unturned.
    SynthComponent board = c;
    board.dx = board.dy = board.degrees = 0;
    for (const Lead& lead : Leads(t))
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
        parts.push_back(
            Patch(ScenePartKind::Body, c, kNorth, 0, bodyY, t.bodyWidth, t.bodyLength, t.bodyGrey));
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
        ScenePart fillet = Patch(ScenePartKind::Fillet, c, lead.side, lead.x + ox * out,
                                 lead.y + oy * out, t.leadWidth, t.filletLength, kFilletGreyAtLead);
        fillet.rampGrey = kFilletGreyAtPad;
        fillet.towards = lead.side == kNorth   ? 1
                         : lead.side == kSouth ? 3
                         : lead.side == kEast  ? 2
                                               : 0;
        if (c.kind == ComponentKind::BadJoint && i == c.lead)
        {
            // No solder: without lights the bare pad's own grey, as before.
            if (t.colourJoints)
            {
                fillet.grey = fillet.rampGrey = t.padGrey;
                fillet.lights = kyv::sim::ScenePartLights{kBareJoint, kBareJoint};
                parts.push_back(fillet);
            }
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

std::string ComponentLibraryRecord(const ComponentType& t)
{
    DeviceTypeRecord r{};
    std::strncpy(r.name, t.name.c_str(), sizeof r.name - 1);
    int* p = r.params;
    p[dev_param::kSearchW] = t.searchWidth;
    p[dev_param::kSearchH] = t.searchLength;
    p[dev_param::kBodyW] = t.recordBody ? (*t.recordBody)[0] : t.bodyWidth;
    p[dev_param::kBodyL] = t.recordBody ? (*t.recordBody)[1] : t.bodyLength;
    p[10] = t.bodyFlags;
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
    std::string out = "USER      " + t.partNumber + "\n";
    write_type_record(out, r);
    return out;
}

} // namespace kyv::boardsynth
