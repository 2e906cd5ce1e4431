#pragma once
// The strobe on the MEI controller's divide-by-N pulse output (output 1),
// driven through the stage driver. The configured spacing is loaded at
// Initialise; On with a spacing loads that one for the scan, Off loads the
// configured one back.

#include "engine/acquisition/strobe/StrobeControl.h"

class MEIStrobeControl : public StrobeControl
{
public:
    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool On(int spacing) override;
    bool Off() override;
    // The configured spacing.
    int GetPulseEvery() override { return m_pulseEvery; }

    int GetCurrentSpacing() const { return m_currentSpacing; }

private:
    bool Switch(bool on);

    bool m_initialised = false;
    int m_boardNumber = 0;
    int m_pulseEvery = -1;
    int m_pulseDuration = -1;
    int m_currentSpacing = -1;
};
