#include "engine/paste/PasteTypeLibrary.h"

#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <cctype>

namespace
{
std::string Lowered(std::string text)
{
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
        const bool alongX = (i % 2 == 0) != quarterTurn;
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
        const auto it = types_.find(Lowered(typeName));
        if (it == types_.end())
            return false;
        values = it->second;
    }
    values.boxAdjustments = BoxAdjustmentsInImageUnits(values.boxAdjustments, quarterTurn);
    out = values;
    return true;
}
