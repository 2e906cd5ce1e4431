/*
 * Maps a type's first letter to a fixed table of feature names, and an index to one name in it.
 * The tables do not depend on the lighting application, whereas mvc_feature_count does, so a table
 * can be shorter than the type's vector.
 */
#include "engine/components/classifier/MvcFeatureNames.h"

#include <array>

namespace
{

using namespace std::string_view_literals;

constexpr std::array kBodyNames{"Loc1"sv, "M1"sv, "Sig1"sv, "M2"sv,
                                "Sig2"sv, "M3"sv, "Sig3"sv, "Min2"sv};
// "Dist" stands at both 0 and 3, so a feature is identified by its index, not by its name.
constexpr std::array kJointNames{"Dist"sv, "Conv"sv, "Fill"sv, "Dist"sv};
constexpr std::array kPadNames{"RAre"sv, "RSy"sv, "RSx"sv, "RSx2"sv, "RSy2"sv, "RSxy"sv,
                               "GAre"sv, "GSy"sv, "GSx"sv, "GSx2"sv, "GSy2"sv, "GSxy"sv};
constexpr std::array kGreyNames{"RAvg"sv, "RSig"sv, "RMin"sv, "GAvg"sv, "GSig"sv, "GMin"sv};
constexpr std::array kSoicNames{"LocT"sv, "LocB"sv, "LocH"sv, "Pi1M"sv, "Pi1S"sv,
                                "Pa1M"sv, "Pa1S"sv, "Pi2M"sv, "Pi2S"sv, "Pa2M"sv,
                                "Pa2S"sv, "BM"sv,   "BS"sv};
constexpr std::array kTransistorNames{"TopO"sv, "BotO"sv, "HorO"sv, "Pm1"sv,  "Pm2"sv,  "Pm3"sv,
                                      "Ps1"sv,  "Ps2"sv,  "Ps3"sv,  "BMe"sv,  "BSi"sv,  "Pdm1"sv,
                                      "Pdm2"sv, "Pdm3"sv, "Pds1"sv, "Pds2"sv, "Pds3"sv, "Skew"sv};
constexpr std::array kChipNames{"Zero"sv, "CLn1"sv, "BLen"sv, "CLn2"sv, "Wid1"sv,
                                "Wid2"sv, "Wid3"sv, "CenX"sv, "CenY"sv, "M1"sv,
                                "Sig1"sv, "M2"sv,   "Sig2"sv, "M3"sv,   "Sig3"sv,
                                "Min2"sv, "LGr"sv,  "RGr"sv,  "OGr"sv,  "TLen"sv};

} // namespace

// The span refers to constant tables with static storage, so it may be kept. An empty type gets
// the chip names.
std::span<const std::string_view> mvc_feature_names(std::string_view type)
{
    switch (type.empty() ? '\0' : type[0])
    {
    case 'b':
    case 'd':
        return kBodyNames;
    case 'j':
        return kJointNames;
    case 'p':
        return kPadNames;
    case 'q':
        return kGreyNames;
    case 's':
        return kSoicNames;
    case 't':
        return kTransistorNames;
    default:
        return kChipNames;
    }
}

std::string_view mvc_feature_name(std::string_view type, int index)
{
    const std::span<const std::string_view> names = mvc_feature_names(type);
    // The negative check comes first, as the cast would turn -1 into a huge index. A 'q' type with
    // 12 features gets "x" for 6 to 11.
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
        return "x";
    return names[static_cast<std::size_t>(index)];
}
