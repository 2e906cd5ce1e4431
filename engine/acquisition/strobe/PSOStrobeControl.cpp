/*
 * Opens the U500's PSO device through the link and switches its pulses with one command per
 * change. Initialise must succeed before On or Off can send anything, and Release closes the
 * handle again.
 */
#include "engine/acquisition/strobe/PSOStrobeControl.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/links/U500Link.h"
#include "engine/acquisition/strobe/StrobeSettings.h"
#include "engine/paste/calibration/Scales.h"

namespace
{

constexpr char kStem[] = "PSOStrobeControl";

} // namespace

bool PSOStrobeControl::Initialise(ConfigSectionPtr section)
{
    UnitLogInfo(kStem, "Initialising StrobeControl");
    if (m_initialised || !section)
        return false;
    const std::optional<kyv::acquisition::StrobeSettings> settings =
        kyv::acquisition::ReadStrobeSettings(section, "PSO");
    if (!settings || !settings->pulseEvery)
        return false;
    m_boardNumber = settings->boardNumber;
    m_pulseEvery = *settings->pulseEvery;
    // From here on one scan line is one pulse spacing.
    set_scan_resolution(m_pulseEvery);
    if (!settings->pulseDuration)
        return false;
    m_pulseDuration = *settings->pulseDuration;
    UnitLogInfo(kStem, "Opening U500 Board: " + std::to_string(m_boardNumber));
    m_device = u500_link().OpenPsoDevice(static_cast<std::uint16_t>(m_boardNumber));
    if (!m_device)
    {
        UnitLogError(kStem, "Could not get handle to U500 PSO Device");
        return false;
    }
    // Set last, so a failure above leaves On and Off refusing to send. A scan resolution already
    // set by then stays in force.
    m_initialised = true;
    return true;
}

// The flag and the handle are reset together, so a second call, such as the destructor's, returns
// false and does not close the device twice.
bool PSOStrobeControl::Release()
{
    if (!m_initialised)
        return false;
    if (m_device)
        u500_link().ClosePsoDevice(*m_device);
    m_device.reset();
    m_initialised = false;
    return true;
}

bool PSOStrobeControl::On(int spacing)
{
    m_pulseEvery = spacing;
    return Send(true);
}

bool PSOStrobeControl::Off()
{
    return Send(false);
}

// On and Off send the same block and differ only in the command word. The link's result 0 counts
// as success.
bool PSOStrobeControl::Send(bool enable)
{
    if (!m_initialised || !m_device)
        return false;
    U500Link::PsoBlock block{};
    block[0] = 1;
    block[3] = m_pulseEvery;
    // The device gets ten times the configured duration: 25 is sent as 250.
    block[4] = m_pulseDuration * 10;
    return u500_link().SendPsoCommand(*m_device, kCommandCode, enable ? kEnableWord : kDisableWord,
                                      0, block) == 0;
}
