/*
 * Converts a device type's box adjustments from microns to image units and keeps an in-memory
 * table of paste values by type name. SetType stores the values in microns; GetPasteValues copies
 * an entry out under the lock and converts only the copy. A change of scale therefore shows at the
 * next read, without storing the types again.
 */
#include "engine/paste/PasteTypeLibrary.h"

#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <cctype>

namespace
{
std::string Lowered(std::string text)
{
    // std::tolower is undefined for negative char values, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

std::array<double, 8> BoxAdjustmentsInImageUnits(const std::array<double, 8>& microns,
                                                 bool quarterTurn)
{
    std::array<double, 8> converted{};
    for (std::size_t i = 0; i < microns.size(); ++i)
    {
        // The inequality acts as an exclusive or: index 0 goes along X when unturned and along the
        // scan when quarter-turned, index 1 the reverse.
        const bool alongX = (i % 2 == 0) != quarterTurn;
        // No adjustment needs no scales (most types have none).
        if (microns[i] == 0)
            continue;
        converted[i] = alongX ? microns_to_pixels_x(microns[i]) : microns_to_scan_lines(microns[i]);
    }
    return converted;
}

void InMemoryPasteTypeLibrary::SetType(const std::string& typeName, const PasteTypeValues& values)
{
    std::lock_guard lock(lock_);
    types_[Lowered(typeName)] = values;
}

bool InMemoryPasteTypeLibrary::GetPasteValues(const std::string& typeName, bool quarterTurn,
                                              PasteTypeValues& out) const
{
    PasteTypeValues values;
    {
        std::lock_guard lock(lock_);
        // Names are kept lower-cased: most names asked are so already, and
        // need no lower-cased copy.
        auto it = types_.find(typeName);
        if (it == types_.end() && std::any_of(typeName.begin(), typeName.end(),
                                              [](unsigned char c) { return std::isupper(c); }))
            it = types_.find(Lowered(typeName));
        if (it == types_.end())
            return false;
        // Copied so that the conversion below runs after the lock is released.
        values = it->second;
    }
    values.boxAdjustments = BoxAdjustmentsInImageUnits(values.boxAdjustments, quarterTurn);
    out = values;
    return true;
}
