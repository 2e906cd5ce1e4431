#pragma once
// The inspection unit's ready queue between acquisition and inspection, as
// the U500 scan needs it: paused while each scan segment is handed to the
// board, resumed at once after. Until the inspection unit installs its link
// there is no ready queue, and pausing and resuming do nothing.

#include "engine/frame/links/LinkSlot.h"

struct ReadyQueueLink
{
    virtual ~ReadyQueueLink() = default;
    virtual void Pause() {}
    virtual void Resume() {}
};

ReadyQueueLink& ready_queue_link();
LinkInstallation<ReadyQueueLink> install_ready_queue_link(ReadyQueueLink& link);
