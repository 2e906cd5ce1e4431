#pragma once
// The repeatability study's hold on each board: every board's results are
// appended to the study. Until the study is built nothing is appended
// (logged once).

#include "engine/frame/links/LinkSlot.h"

struct RepeatabilityLink
{
    virtual ~RepeatabilityLink() = default;
    virtual void AppendRrResults();
};

RepeatabilityLink& repeatability_link();
LinkInstallation<RepeatabilityLink> install_repeatability_link(RepeatabilityLink& link);
