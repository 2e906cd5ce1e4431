// The truth of a location: from its planted deposit and its type's nominal
// pad and height alone, never from anything measured.

#include "tools/boardsynth/lib/BoardSynth.h"

#include <cmath>

namespace kyv::boardsynth
{

namespace
{

// The two offset kinds take the high or the low bit by the sign of the measured shift, so the
// caller must pass the offsets already worked out. Each other planted kind maps to one bit; Clean
// breaks out of the switch and gets 0.
int RequiredBit(PlantedKind kind, int offsetX, int offsetY)
{
    switch (kind)
    {
    case PlantedKind::Missing:
        return kBitMissing;
    case PlantedKind::Insufficient:
        return kBitInsufficient;
    case PlantedKind::Excess:
        return kBitExcess;
    case PlantedKind::OffsetX:
        return offsetX > 0 ? kBitHighX : kBitLowX;
    case PlantedKind::OffsetY:
        return offsetY > 0 ? kBitHighY : kBitLowY;
    case PlantedKind::Bridge:
        return kBitBridge;
    case PlantedKind::Reversed:
        return kBitPolarity;
    case PlantedKind::Clean:
        break;
    }
    return 0;
}

int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

TruthRecord TruthOf(const SynthBoard& board, std::size_t index)
{
    const SynthLocation& location = board.locations.at(index);
    const PadType& type = board.types.at(location.type);
    TruthRecord truth;
    truth.location = location.name;
    truth.kind = location.kind;
    if (location.deposit)
    {
        const kyv::sim::SceneDeposit& d = *location.deposit;
        const double area = (d.x2 - d.x1) * (d.y2 - d.y1);
        // The cast comes first so that the product is a floating-point one.
        const double nominalArea = static_cast<double>(type.padWidth) * type.padLength;
        truth.heightUm = Round(d.height);
        // Tenths of a percent: a 500 x 400 deposit on a 500 x 500 pad gives 1000 * 200000 / 250000
        // = 800, which is 80.0 %.
        truth.areaPct10 = Round(1000 * area / nominalArea);
        truth.volumePct10 = Round(1000 * area * d.height / (nominalArea * type.nominalHeight));
        truth.offsetXUm = Round((d.x1 + d.x2) / 2 - location.x);
        truth.offsetYUm = Round((d.y1 + d.y2) / 2 - location.y);
    }
    // This comes last because RequiredBit reads the offsets; a location without a deposit passes
    // on the record's initial ones.
    truth.bit = RequiredBit(location.kind, truth.offsetXUm, truth.offsetYUm);
    return truth;
}

} // namespace kyv::boardsynth
