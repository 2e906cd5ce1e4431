#pragma once
// The engine program's one host link: the SECS/GEM link. The frame's status
// changes, operator screen and older results code reach the host through it.

#include "engine/frame/links/OlderCodeLinks.h"

class HostLinkForEngine : public HostLink
{
public:
    // The SECS/GEM switch is on and the link up.
    bool Installed() override;
    // The older configuration's "remotehostcontrol".
    bool RemoteControl() override;
    // 1 sent, 0 not (link down, or the send failed and took it down).
    std::optional<int> SendText(int message, const std::string& text, int timeoutMs) override;
    std::optional<int> SendBoardType(const std::string& name) override;
    std::optional<int> SaveLotIdIfEnabled() override;
    void ServicedWait(int milliseconds) override;
};
