#include "engine/results/legacy/locations/FreeFloatingTurn.h"

#include "engine/results/links/OlderInspectionLink.h"

#include <array>

namespace
{

constexpr int kRecords = 4;
// A rotated box the inspection did not measure: below what the decision's
// minimum takes.
constexpr int kNotMeasured = -999;

// The text after the first '_', or empty.
std::string Suffix(const std::string& name)
{
    const std::size_t underscore = name.find('_');
    return underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
}

const PolarityBox* FindBox(const std::vector<PolarityBox>& boxes, const std::string& suffix)
{
    for (const PolarityBox& box : boxes)
        if (Suffix(box.name) == suffix)
            return &box;
    return nullptr;
}

} // namespace

std::optional<int> free_floating_turn(const std::vector<PolarityBox>& boxes)
{
    OlderInspectionLink& older = older_inspection_link();
    for (int record = 0; record < kRecords; ++record)
    {
        const char letter = static_cast<char>('a' + record);
        const PolarityBox* reference = FindBox(boxes, std::string{'g', letter});
        if (reference == nullptr)
            return std::nullopt;
        std::array<int, 3> rotated{kNotMeasured, kNotMeasured, kNotMeasured};
        for (int k = 0; k < 3; ++k)
            if (const PolarityBox* box =
                    FindBox(boxes, std::string{'r', letter, static_cast<char>('a' + k)}))
                rotated[static_cast<std::size_t>(k)] = box->value;
        // The decision writes the skew only when it finds the part turned.
        int skew = 0;
        if (older.EvaluateFfpPolarity(reference->value, rotated[0], rotated[1], rotated[2],
                                      reference->type, record, &skew) <= 0)
            return std::nullopt;
        if (skew != 0)
            return skew;
    }
    return std::nullopt;
}
