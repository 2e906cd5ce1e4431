/*
 * Hands out the colour pick link from one slot and gives the base class its switched-off answers.
 */
#include "engine/inspection/links/ColourPickLink.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

constinit LinkSlot<ColourPickLink> colourPickSlot;

} // namespace

ColourPickLink& colour_pick_link()
{
    return colourPickSlot.Get();
}

LinkInstallation<ColourPickLink> install_colour_pick_link(ColourPickLink& link)
{
    return colourPickSlot.Install(link);
}

// Empty rather than -1, because -1 already means a full list.
std::optional<int> ColourPickLink::TrainColourPickEntry(int, int, int, int)
{
    KYV_FEATURE_OFF("colour pick list", "inspection", "colour pick training");
    return std::nullopt;
}

// Empty because 0 to 5 are all real colour codes.
std::optional<int> ColourPickLink::NameBoxColour(int, int, int, int)
{
    KYV_FEATURE_OFF("colour pick list", "inspection", "colour naming");
    return std::nullopt;
}
