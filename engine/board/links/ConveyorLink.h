#pragma once
// What the board code needs of the machine I/O beside the table: the
// conveyor width (microns) and the OPTO22 inputs by name. Until the machine
// I/O installs its link the width cannot be set (code 11, module not
// initialised) and no input can be read.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct ConveyorLink
{
    virtual ~ConveyorLink() = default;
    // 0 when set, else the width adjustment's failure code.
    virtual int SetConveyorWidth(int /*microns*/) { return 11; }
    virtual std::optional<int> OptoReadInput(const std::string& /*name*/) { return std::nullopt; }
};

ConveyorLink& conveyor_link();
LinkInstallation<ConveyorLink> install_conveyor_link(ConveyorLink& link);
