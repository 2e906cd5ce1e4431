#include "tools/boardsynth/lib/BoardSynth.h"

#include <cctype>
#include <cstdio>

namespace kyv::boardsynth
{

namespace
{

// Limits leave a clean deposit far inside (height and volume within 5 % of
// nominal, centre within 30 microns) and a planted one far outside; offsets
// are planted 200 microns past their limit, which the search areas hold.
PadType MakeType(std::string name, std::string partNumber, int width, int length)
{
    PadType type;
    type.name = std::move(name);
    type.partNumber = std::move(partNumber);
    type.padWidth = width;
    type.padLength = length;
    type.nominalHeight = 150;
    type.pasteThreshold = 40;
    type.lowerHeight = 100;
    type.upperHeight = 200;
    type.lowerArea = 60;
    type.upperArea = 140;
    type.lowerVolume = 60;
    type.upperVolume = 140;
    type.lowerOffsetX = -150;
    type.upperOffsetX = 150;
    type.lowerOffsetY = -150;
    type.upperOffsetY = 150;
    type.searchWidth = width + 2 * 450;
    type.searchLength = length + 2 * 450;
    return type;
}

} // namespace

PadType BridgeBoxType()
{
    // 50 microns inside either pad's edge; the search box is the box.
    PadType type = MakeType("wgap", "WGAP", 300, 400);
    type.searchWidth = type.padWidth;
    type.searchLength = type.padLength;
    return type;
}

PadType LabelType()
{
    // The pad types' limits: the label's box is found where the placement
    // puts it, within the offsets any location is allowed.
    return MakeType("lsyn_label", "LSYN-LABEL", 0, 0);
}

PadType PolarisedPartType()
{
    // The search area stops short of the mark, so that the presence's body
    // edge sees the pad alone.
    PadType type = MakeType("psyn_polar", "PSYN-POLAR", 600, 400);
    type.searchWidth = type.padWidth + 2 * 150;
    type.searchLength = type.padLength + 2 * 300;
    return type;
}

PadType FreeFloatingPartType()
{
    PadType type = PolarisedPartType();
    type.name = "psyn_ffp";
    type.partNumber = "PSYN-FFP";
    return type;
}

std::vector<FreeFloatingBox> FreeFloatingBoxes(const std::string& part, int x, int y)
{
    // Record 0's reference offset (value 1, value 2 = 0) serves the rotated
    // boxes too (values 10 and 11 = 0).
    const int rx = kPolarityMarkOffset;
    const int ry = 0;
    return {{part + "_ga", x + rx, y - ry, 0},
            {part + "_raa", x - rx, y + ry, 180},
            {part + "_rab", x + ry, y + rx, 90},
            {part + "_rac", x - ry, y - rx, 270}};
}

const std::vector<PadType>& DefaultPadTypes()
{
    static const std::vector<PadType> types = []
    {
        std::vector<PadType> made;
        made.push_back(MakeType("psyn_chip", "PSYN-CHIP", 1000, 500));
        made.push_back(MakeType("psyn_square", "PSYN-SQUARE", 600, 600));
        // Pairs of these stand side by side, 400 microns apart: the search
        // area reaches into the gap, not to the neighbour.
        PadType bridging = MakeType("psyn_fine", "PSYN-FINE", 800, 400);
        bridging.searchWidth = 800 + 2 * 300;
        bridging.searchLength = 400 + 2 * 450;
        bridging.bridging = true;
        bridging.bridgeThreshold = 60;
        bridging.bridgeThickness = 70;
        made.push_back(bridging);
        return made;
    }();
    return types;
}

std::vector<PadType> PartNumberPadTypes()
{
    std::vector<PadType> types = DefaultPadTypes();
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        PadType& type = types[i];
        type.shape = "S" + std::to_string(i + 1);
        type.partNumber =
            "P" + std::to_string(type.padWidth) + "X" + std::to_string(type.padLength) + "F100";
    }
    return types;
}

namespace
{

std::string LowerText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string AssignedTypeName(const PadType& type)
{
    return "pa_" + LowerText(type.partNumber.substr(1)) + "_" + LowerText(type.shape);
}

std::string ShapeTemplateName(const PadType& type)
{
    return "pa_9999_" + LowerText(type.shape);
}

std::vector<PadType> CalibrationPinTypes(const std::vector<int>& heights)
{
    std::vector<PadType> types;
    for (const int height : heights)
    {
        char name[40];
        std::snprintf(name, sizeof name, "ca_%dx%df100_%03d", kCalibrationPinSize,
                      kCalibrationPinSize, height);
        PadType type = MakeType(name, "CAL-PIN-" + std::to_string(height), kCalibrationPinSize,
                                kCalibrationPinSize);
        type.nominalHeight = height;
        type.calibrationPin = true;
        types.push_back(std::move(type));
    }
    return types;
}

} // namespace kyv::boardsynth
