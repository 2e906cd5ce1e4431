/*
 * Reads the strobe settings, loads the pulse spacing into the MEI driver and starts or stops its
 * pulse output. On and Off both go through Switch, which refuses to work until Initialise has
 * succeeded.
 */
#include "engine/acquisition/strobe/MEIStrobeControl.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/stage/ScanSense.h"
#include "engine/acquisition/strobe/StrobeSettings.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"

namespace
{

constexpr char kStem[] = "MEIStrobeControl";
constexpr int kPulseOutput = 1;

} // namespace

bool MEIStrobeControl::Initialise(ConfigSectionPtr section)
{
    UnitLogInfo(kStem, "Initialising StrobeControl");
    if (m_initialised || !section)
        return false;
    const std::optional<kyv::acquisition::StrobeSettings> settings =
        kyv::acquisition::ReadStrobeSettings(section, "MEI");
    if (!settings || !settings->pulseEvery || !settings->pulseDuration)
        return false;
    m_boardNumber = settings->boardNumber;
    m_pulseEvery = *settings->pulseEvery;
    m_pulseDuration = *settings->pulseDuration;
    // The controller itself is opened by the stage driver.
    UnitLogInfo(kStem, "Opening MEI Board: " + std::to_string(m_boardNumber));
    MEI_set_pulse_params(kPulseOutput, m_pulseEvery);
    m_currentSpacing = m_pulseEvery;
    m_initialised = true;
    return true;
}

// Clears only the flag and sends nothing to the driver. Off has to come first, because Switch does
// nothing once the flag is down.
bool MEIStrobeControl::Release()
{
    if (!m_initialised)
        return false;
    m_initialised = false;
    return true;
}

// With a configured spacing of 20, On(10) pulses at 10, Off loads 20 again, and a later On(-1)
// pulses at 20.
bool MEIStrobeControl::On(int spacing)
{
    if (spacing != -1)
    {
        m_currentSpacing = spacing;
        MEI_set_pulse_params(kPulseOutput, spacing);
    }
    return Switch(true);
}

bool MEIStrobeControl::Off()
{
    const bool result = Switch(false);
    // Back to the configured spacing, so that On(-1) pulses at it.
    if (m_initialised && m_currentSpacing != m_pulseEvery)
    {
        m_currentSpacing = m_pulseEvery;
        MEI_set_pulse_params(kPulseOutput, m_pulseEvery);
    }
    return result;
}

bool MEIStrobeControl::Switch(bool on)
{
    if (!m_initialised)
        return false;
    // The flag is inverted for the driver: 1 gives scan_forward 0, and 0 gives 1. It is set before
    // the pulse call below.
    scan_forward = theScanSenseNegative.load() != 0 ? 0 : 1;
    if (on)
        MEIStartPulsing();
    else
        MEIStopPulsing();
    return true;
}
