/*
 * Passes the frame's host calls on to the GEM link and lot file functions and keeps no state of
 * its own.
 */
#include "engine/results/gem/HostLinkForEngine.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/results/gem/GemLink.h"
#include "engine/results/gem/GemLotFile.h"

bool HostLinkForEngine::Installed()
{
    return gem_link_up();
}

bool HostLinkForEngine::RemoteControl()
{
    // Reads the configuration alone, so it can be true while the link is down.
    return older_config().remoteHostControl != 0;
}

std::optional<int> HostLinkForEngine::SendText(int message, const std::string& text, int timeoutMs)
{
    return gem_send_text(message, text, timeoutMs);
}

std::optional<int> HostLinkForEngine::SendBoardType(const std::string& name)
{
    // A 1 here means that the switch is on, not that the message was sent.
    return send_board_type_to_gem(name);
}

std::optional<int> HostLinkForEngine::SaveLotIdIfEnabled()
{
    save_lot_id_if_enabled();
    return 0;
}

void HostLinkForEngine::ServicedWait(int milliseconds)
{
    gem_serviced_sleep_ms(milliseconds);
}
