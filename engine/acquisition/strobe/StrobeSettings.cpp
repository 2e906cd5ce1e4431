/*
 * Reads a strobe's settings from its child section and leaves it to each caller to decide which
 * absent values are fatal.
 */
#include "engine/acquisition/strobe/StrobeSettings.h"

namespace kyv::acquisition
{

namespace
{

std::optional<int> Present(int value)
{
    return value == -1 ? std::nullopt : std::optional<int>(value);
}

} // namespace

std::optional<StrobeSettings> ReadStrobeSettings(ConfigSectionPtr section, const char* child)
{
    ConfigSectionPtr element = section ? section->GetSection(child) : ConfigSectionPtr();
    if (!element)
        return std::nullopt;
    StrobeSettings settings;
    settings.boardNumber = element->GetIntValue("BoardNumber", -1);
    // An absent board number becomes board 0, while absent pulse values stay empty. A "PulseEvery"
    // of 0 is still a present value.
    if (settings.boardNumber == -1)
        settings.boardNumber = 0;
    settings.pulseEvery = Present(element->GetIntValue("PulseEvery", -1));
    settings.pulseDuration = Present(element->GetIntValue("PulseDuration", -1));
    return settings;
}

} // namespace kyv::acquisition
