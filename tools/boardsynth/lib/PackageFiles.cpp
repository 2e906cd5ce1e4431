// The package library's pad and lead files of a board of components: the
// chips' pads and terminations as two-lead records, from which the area
// coverage measures how much of each termination a measured chip leaves on
// its pad.

#include "tools/boardsynth/lib/BoardSynth.h"

#include <cstdio>

namespace kyv::boardsynth
{

namespace
{

// A chip: one termination north and one south, inside its body's ends.
bool IsChip(const ComponentType& type)
{
    return type.leadStart < 0 && type.pins == std::array<int, 4>{1, 1, 0, 0};
}

// A record line as the library reads it: name, aux name, group, class,
// SizeX (along the chip's axis) and SizeY (across it), two reserved
// values, the row distances, the pitch (the two centres' distance), the
// pitches along X and Y and of each side, and the pins of each side.
std::string RecordLine(const std::string& name, const ComponentType& type, int along, int across,
                       int pitch)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s %s %s 2Lead %d %d 0 0 0 0 %d 0 0 0 0 0 0 %d %d %d %d\n",
                  name.c_str(), type.name.c_str(), type.partNumber.c_str(), along, across, pitch,
                  type.pins[kNorth], type.pins[kSouth], type.pins[kEast], type.pins[kWest]);
    return line;
}

} // namespace

std::string PackageFileText(const SynthBoard& board, PackageFile file)
{
    std::string out;
    for (const SynthComponent& component : board.components)
    {
        const ComponentType& type = board.componentTypes[component.type];
        if (!IsChip(type))
            continue;
        const std::size_t colon = component.name.find(':');
        const std::string name = component.name.substr(colon + 1);
        const int termination = type.bodyLength / 2 + type.leadStart + type.leadLength / 2;
        out += file == PackageFile::Pads
                   ? RecordLine(name, type, type.padLength, type.padWidth,
                                2 * (termination + type.padOutset))
                   : RecordLine(name, type, type.leadLength, type.leadWidth, 2 * termination);
    }
    return out;
}

} // namespace kyv::boardsynth
