/*
 * Keeps the single slot through which the ready queue is reached for pausing and resuming.
 */
#include "engine/machineio/links/ReadyQueueLink.h"

namespace
{

constinit LinkSlot<ReadyQueueLink> readyQueueSlot;

} // namespace

ReadyQueueLink& ready_queue_link()
{
    return readyQueueSlot.Get();
}

LinkInstallation<ReadyQueueLink> install_ready_queue_link(ReadyQueueLink& link)
{
    return readyQueueSlot.Install(link);
}
