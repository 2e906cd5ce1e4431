#pragma once
// The engine's one table of algorithms as the bus reads it: the primary
// algorithms of the paste family's registry, then of the 2-D family's.

#include "engine/cominterfaces/links/AlgorithmCatalogueLink.h"

namespace kyv::program
{

class AlgorithmCatalogueForEngine final : public kyv::cominterfaces::AlgorithmCatalogueLink
{
public:
    std::vector<kyv::algorithms::AlgorithmDescription> PrimaryAlgorithms() override;
};

} // namespace kyv::program
