/*
 * Keeps the one slot through which the algorithm catalogue is reached; the getter and the
 * installer share it, so callers see the installed catalogue.
 */
#include "engine/cominterfaces/links/AlgorithmCatalogueLink.h"

namespace kyv::cominterfaces
{
namespace
{

constinit LinkSlot<AlgorithmCatalogueLink> algorithmCatalogueSlot;

} // namespace

AlgorithmCatalogueLink& algorithm_catalogue_link()
{
    return algorithmCatalogueSlot.Get();
}

LinkInstallation<AlgorithmCatalogueLink>
install_algorithm_catalogue_link(AlgorithmCatalogueLink& link)
{
    return algorithmCatalogueSlot.Install(link);
}

} // namespace kyv::cominterfaces
