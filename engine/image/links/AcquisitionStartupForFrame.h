#pragma once
// The frame-store bridge's part of the older start-up: connecting the bridge
// and the first snaps.

#include "engine/frame/links/OlderStartupLinks.h"

namespace kyv::image
{

class AcquisitionStartupForFrame final : public OlderAcquisitionStartup
{
public:
    int IpInit(int colour) override;
    int IpMultiSnap(int count) override;
};

} // namespace kyv::image
