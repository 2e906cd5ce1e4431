/*
 * One table pairs planted kinds with their text names; both lookups scan it, and the list of kinds
 * is built from it in table order.
 */
#include "tools/boardsynth/lib/BoardSynth.h"

#include <array>

namespace kyv::boardsynth
{

namespace
{

struct KindEntry
{
    PlantedKind kind;
    std::string_view name;
};

// The size must match the rows: a spare entry would carry an empty name, which an empty lookup
// would match.
constexpr std::array<KindEntry, 8> kKinds = {{
    {PlantedKind::Clean, "clean"},
    {PlantedKind::Missing, "missing"},
    {PlantedKind::Insufficient, "insufficient"},
    {PlantedKind::Excess, "excess"},
    {PlantedKind::OffsetX, "offset_x"},
    {PlantedKind::OffsetY, "offset_y"},
    {PlantedKind::Bridge, "bridge"},
    {PlantedKind::Reversed, "reversed"},
}};

} // namespace

std::string_view KindName(PlantedKind kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry.name;
    // A kind without a row reads as clean.
    return "clean";
}

// The match is exact and case-sensitive.
std::optional<PlantedKind> KindFromName(std::string_view name)
{
    for (const KindEntry& entry : kKinds)
        if (entry.name == name)
            return entry.kind;
    return std::nullopt;
}

const std::vector<PlantedKind>& AllKinds()
{
    static const std::vector<PlantedKind> kinds = []
    {
        std::vector<PlantedKind> all;
        // Reversed stays out of this list, leaving seven kinds, though both lookups know it.
        for (const KindEntry& entry : kKinds)
            if (entry.kind != PlantedKind::Reversed)
                all.push_back(entry.kind);
        return all;
    }();
    return kinds;
}

} // namespace kyv::boardsynth
