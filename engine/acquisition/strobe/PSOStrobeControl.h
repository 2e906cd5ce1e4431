#pragma once
// The strobe on the U500 controller's PSO device, reached through the U500
// link. Its pulse spacing is also the engine's scan resolution: Initialise
// makes one scan line one "PulseEvery". GetPulseEvery answers the spacing
// of the last On.

#include "engine/acquisition/strobe/StrobeControl.h"

#include <cstdint>
#include <optional>

class PSOStrobeControl : public StrobeControl
{
public:
    static constexpr std::uint32_t kCommandCode = 0x40C;
    static constexpr std::uint32_t kEnableWord = 0x800050;
    static constexpr std::uint32_t kDisableWord = 0x400050;

    ~PSOStrobeControl() override { Release(); }

    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool On(int spacing) override;
    bool Off() override;
    int GetPulseEvery() override { return m_pulseEvery; }

private:
    bool Send(bool enable);

    bool m_initialised = false;
    int m_boardNumber = 0;
    int m_pulseEvery = -1;
    int m_pulseDuration = -1;
    std::optional<std::intptr_t> m_device;
};
