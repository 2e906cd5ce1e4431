/*
 * Keeps the one slot through which frame stores reach lighting and display, and fills it on
 * installation.
 */
#include "engine/acquisition/links/FrameStoreLink.h"

namespace
{

constinit LinkSlot<FrameStoreLink> frameStoreSlot;

} // namespace

FrameStoreLink& frame_store_link()
{
    return frameStoreSlot.Get();
}

LinkInstallation<FrameStoreLink> install_frame_store_link(FrameStoreLink& link)
{
    return frameStoreSlot.Install(link);
}
