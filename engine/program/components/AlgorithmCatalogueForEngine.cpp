/*
 * Builds the list of primary algorithms anew on each call, keeping the order within each family.
 * Duplicates are not looked for, so an entry present in both would appear twice.
 */
#include "engine/program/components/AlgorithmCatalogueForEngine.h"

#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"
#include "engine/paste/measure/PasteAlgorithms.h"

using kyv::algorithms::AlgorithmDescription;

namespace kyv::program
{

std::vector<AlgorithmDescription> AlgorithmCatalogueForEngine::PrimaryAlgorithms()
{
    std::vector<AlgorithmDescription> list;
    for (const PasteAlgorithmRegistry::Registered& paste : PasteAlgorithms().All())
        if (paste.description.primary)
            list.push_back(paste.description);
    for (AlgorithmDescription& twoD : component_algorithm_descriptions())
        if (twoD.primary)
            list.push_back(std::move(twoD));
    return list;
}

} // namespace kyv::program
