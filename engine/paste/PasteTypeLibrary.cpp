#include "engine/paste/PasteTypeLibrary.h"

#include "engine/paste/Scales.h"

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
}  // namespace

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
    for (std::size_t i = 0; i < values.boxAdjustments.size(); ++i)
    {
        const bool alongX = (i % 2 == 0) != quarterTurn;
        const double microns = values.boxAdjustments[i];
        values.boxAdjustments[i] = alongX ? microns_to_pixels_x(microns) : microns_to_scan_lines(microns);
    }
    out = values;
    return true;
}
