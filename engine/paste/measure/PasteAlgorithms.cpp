/*
 * Keeps one table that maps a device type to its paste measure. The first lookup builds it:
 * PasteAlgorithmFor asks PasteAlgorithms, which fills a local registry through
 * RegisterPasteMeasures and keeps it as a static. Lookups return references into that table, so it
 * must stay unchanged once built.
 */
#include "engine/paste/measure/PasteAlgorithms.h"

#include "engine/frame/log/Log.h"
#include "engine/paste/measure/PasteParameters.h"

#include <utility>

namespace
{

using kyv::algorithms::AlgorithmDescription;

constexpr int kPasteHelpText = 10900;

AlgorithmDescription Described(const char* name, const char* keyLetters = "", int help = 0)
{
    AlgorithmDescription d;
    d.name = name;
    d.keyLetters = keyLetters;
    d.helpResourceId = help;
    // The key letters decide this: "pa" gives true, the default "" gives false. A null pointer is
    // not allowed here.
    d.primary = *keyLetters != '\0';
    return d;
}

} // namespace

bool RegisterPasteMeasures(PasteAlgorithmRegistry& registry)
{
    using Kind = PasteMeasureKind;
    AlgorithmDescription paste = Described("Paste", "pa", kPasteHelpText);
    paste.parameters = PasteParameters();
    // The first registration that fails ends the chain, so the entries after it are not tried.
    return registry.Register(std::move(paste), {"p"}, {Kind::Deposit, Kind::BareBoard, false}) &&
           registry.Register(Described("Area calibration"), {"c2"},
                             {Kind::Deposit, Kind::Deposit, true}) &&
           registry.Register(Described("Height calibration"), {"c"},
                             {Kind::HeightCalibration, Kind::HeightCalibration, true}) &&
           registry.Register(Described("Default"), {}, {Kind::Default, Kind::Default, false});
}

const PasteAlgorithmRegistry& PasteAlgorithms()
{
    static const PasteAlgorithmRegistry table = []
    {
        PasteAlgorithmRegistry registry;
        if (!RegisterPasteMeasures(registry))
            LogMessage("PasteAlgorithms", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
                       "the paste measures could not all be registered");
        return registry;
    }();
    return table;
}

const PasteAlgorithm& PasteAlgorithmFor(std::string_view deviceType)
{
    // Static because the function returns a reference to it.
    static const PasteAlgorithm none{};
    const PasteAlgorithmRegistry::Registered* found = PasteAlgorithms().ForDeviceType(deviceType);
    return found != nullptr ? found->entry : none;
}
