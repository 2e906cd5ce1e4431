/*
 * Hands out the installed link, or a built-in default while none is installed; installing null
 * brings the default back.
 */
#include "engine/acquisition/FrameStoreLink.h"

#include <atomic>

namespace
{

FrameStoreLink& DefaultLink()
{
    static FrameStoreLink link;
    return link;
}

std::atomic<FrameStoreLink*> installedLink{nullptr};

} // namespace

FrameStoreLink& frame_store_link()
{
    FrameStoreLink* link = installedLink.load();
    return link ? *link : DefaultLink();
}

void install_frame_store_link(FrameStoreLink* link)
{
    installedLink.store(link);
}
