#pragma once
// What the older results module asks of the machine I/O beyond the frame's
// machine link: whether the OPTO22 automatic board cycle runs the board
// (then it writes the board's results itself), and whether the board was
// inspected normally. No machine I/O: it does not, and it was not.

#include "engine/frame/links/LinkSlot.h"

struct ResultsMachineLink
{
    virtual ~ResultsMachineLink() = default;
    virtual bool AutoRunInputOn() { return false; }
    // Whether the board in progress was inspected normally (not passed
    // through or aborted).
    virtual bool BoardInspectedNormally() { return false; }
};

ResultsMachineLink& results_machine_link();
LinkInstallation<ResultsMachineLink> install_results_machine_link(ResultsMachineLink& link);
