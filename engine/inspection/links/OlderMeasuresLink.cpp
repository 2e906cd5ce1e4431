/*
 * Holds the slot that joins inspection code to the object supplying the older measures. Callers
 * fetch the link through the accessor, the owner puts its object in with the installer, and the
 * base-class methods answer with an empty optional.
 */
#include "engine/inspection/links/OlderMeasuresLink.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

constinit LinkSlot<OlderMeasuresLink> olderMeasuresSlot;

} // namespace

OlderMeasuresLink& older_measures_link()
{
    return olderMeasuresSlot.Get();
}

LinkInstallation<OlderMeasuresLink> install_older_measures_link(OlderMeasuresLink& link)
{
    return olderMeasuresSlot.Install(link);
}

std::optional<TracedBlob> OlderMeasuresLink::TraceBlobBorder(unsigned char*, int, int, int, int,
                                                             int)
{
    KYV_FEATURE_OFF("older measures", "inspection", "blob border trace");
    return std::nullopt;
}

std::optional<int> OlderMeasuresLink::InspectJoint(const std::string&, const std::string&,
                                                   const PasteBox&, int, int, int, int)
{
    KYV_FEATURE_OFF("older measures", "inspection", "joint check");
    // Empty, not 0: 0 would report a joint that was checked and failed.
    return std::nullopt;
}
