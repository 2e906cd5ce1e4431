#pragma once
// The algorithms the bus's algorithm interface lists and looks up: the primary
// algorithms of every family's registry, composed by the engine program. Until
// it installs its catalogue the interface knows no algorithm.

#include "engine/algorithms/AlgorithmDescription.h"
#include "engine/frame/links/LinkSlot.h"

#include <vector>

namespace kyv::cominterfaces
{

struct AlgorithmCatalogueLink
{
    virtual ~AlgorithmCatalogueLink() = default;
    // The primary algorithms as they are registered now, in the order the
    // clients list them.
    virtual std::vector<kyv::algorithms::AlgorithmDescription> PrimaryAlgorithms() { return {}; }
};

AlgorithmCatalogueLink& algorithm_catalogue_link();
LinkInstallation<AlgorithmCatalogueLink>
install_algorithm_catalogue_link(AlgorithmCatalogueLink& link);

} // namespace kyv::cominterfaces
