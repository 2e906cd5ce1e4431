// A component split into its lead rows as the placement split makes it: the
// pieces' names, boxes and angles from the type's library record, and what
// each piece's inspection must raise.

#include "tools/boardsynth/lib/ComponentBoard.h"

#include <algorithm>

namespace kyv::boardsynth
{

namespace
{

// The gap beside a row's end leads: the pitch less the lead, at most this.
constexpr int kLargestRowGap = 750;

using K = ComponentKind;

// A fault of one lead, which the lead's row judges.
bool IsLeadFault(ComponentKind kind)
{
    return kind == K::Bridge || kind == K::Tweeze || kind == K::BadJoint;
}

} // namespace

const std::vector<ComponentType>& SplitComponentTypes()
{
    static const std::vector<ComponentType> types = []
    {
        ComponentType soic;
        for (const ComponentType& t : ComponentTypes())
            if (t.name == "ssyn_soic8")
                soic = t;
        soic.name = "ssyn_soic8s";
        soic.partNumber = "SOIC8S";
        soic.splitRows = true;
        // Procs 1 above 100 (110: bridge, joint and tweeze, edge mode 3)
        // keeps the rows' checks on in the general application too.
        soic.procs[0] = 110;
        // LEADS 11 the leads' width along the row (the row judge's comb
        // window, the split's lead width), LEADS 12 their length across it.
        soic.recordLeads = {soic.leadLength, soic.leadWidth};
        // FILTER 4: each joint's box (centred on the row's end, the fillets'
        // outer ends) moved inward by half the fillet onto its middle, as
        // for the one-row part, which the same judge measures.
        soic.filter[3] = -soic.filletLength / 2;
        soic.kinds = {K::Clean,  K::Missing, K::ShiftAlong, K::ShiftAcross,
                      K::Bridge, K::Tweeze,  K::BadJoint};
        soic.quarterTurns = {0};
        return std::vector<ComponentType>{soic};
    }();
    return types;
}

std::vector<SplitPiece> SplitPieces(const ComponentType& type, const SynthComponent& c)
{
    std::vector<SplitPiece> pieces;
    if (!type.splitRows || c.quarterTurns % 4 != 0)
        return pieces;
    const DeviceTypeRecord record = ComponentRecord(type);
    const int* p = record.params;
    const int bodyX = p[dev_param::kBodyW];
    const int bodyY = p[dev_param::kBodyL];
    const int leadWidth = p[dev_param::kLeadW];
    const int leadLength = p[dev_param::kLeadL];
    const int pitch = p[dev_param::kLeadPitch];
    const int gap = std::min(pitch - leadWidth, kLargestRowGap);
    static const char kLetters[4] = {'n', 's', 'e', 'w'};
    static const int kAngles[4] = {0, 180, 90, 270};
    for (int side = 0; side < 4; ++side)
    {
        const int n = p[dev_param::kPinsN + side];
        if (n <= 0)
            continue;
        const int along = (n - 1) * pitch + 2 * gap + leadWidth;
        const int deep = 2 * leadLength;
        const bool northSouth = side == kNorth || side == kSouth;
        const int out = (northSouth ? bodyY : bodyX) / 2 + leadLength / 2;
        SplitPiece piece;
        piece.name = c.name + "_" + kLetters[side] + std::to_string(n);
        piece.x = c.x + (side == kEast ? out : side == kWest ? -out : 0);
        piece.y = c.y + (side == kNorth ? out : side == kSouth ? -out : 0);
        piece.width = northSouth ? along : deep;
        piece.length = northSouth ? deep : along;
        piece.angle = kAngles[side];
        piece.side = side;
        pieces.push_back(piece);
    }
    return pieces;
}

std::vector<ComponentTruth> SplitPieceTruth(const ComponentType& type, const SynthComponent& c)
{
    std::vector<ComponentTruth> truth;
    const int faultSide = IsLeadFault(c.kind) ? ComponentLeadSide(type, c, c.lead) : -1;
    // The faulty row raises what the whole part would.
    ComponentType whole = type;
    whole.splitRows = false;
    for (const SplitPiece& piece : SplitPieces(type, c))
    {
        const bool faulty = piece.side == faultSide;
        // The rows of a missing or shifted part: their presence is not
        // judged, and what their checks make of bare pads or a row off its
        // place is asked of neither.
        if (!IsLeadFault(c.kind) && c.kind != K::Clean)
            truth.push_back({piece.name, type.name, c.kind, 0});
        else
            truth.push_back({piece.name, type.name, faulty ? c.kind : K::Clean,
                             faulty ? ComponentBits(whole, c) : 0});
    }
    return truth;
}

} // namespace kyv::boardsynth
