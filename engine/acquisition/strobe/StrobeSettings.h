#pragma once
// The values of a strobe's child element ("MEI" or "PSO") of the
// "StrobeControl" section. A value of -1 counts as absent.

#include "engine/frame/config/ConfigSection.h"

#include <optional>

namespace kyv::acquisition
{

struct StrobeSettings
{
    int boardNumber = 0;
    std::optional<int> pulseEvery;
    std::optional<int> pulseDuration;
};

// Empty without the child element.
std::optional<StrobeSettings> ReadStrobeSettings(ConfigSectionPtr section, const char* child);

} // namespace kyv::acquisition
