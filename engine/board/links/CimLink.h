#pragma once
// What the board code needs of the file-based CIM link (component inspection
// subsystem): a board name chosen by the host. Until that link is installed
// the host chooses none.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct CimLink
{
    virtual ~CimLink() = default;
    virtual std::optional<std::string> ExchangeBoardName() { return std::nullopt; }
};

CimLink& cim_link();
LinkInstallation<CimLink> install_cim_link(CimLink& link);
