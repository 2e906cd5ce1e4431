/*
 * Connects the older paste algorithms to an installed supplier of measures through one slot. While
 * the base class answers, each measure logs that the feature is off and returns an empty optional,
 * so a caller must test the result before using its value.
 */
#include "engine/inspection/links/OlderPasteMeasuresLink.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

constinit LinkSlot<OlderPasteMeasuresLink> olderPasteMeasuresSlot;

} // namespace

OlderPasteMeasuresLink& older_paste_measures_link()
{
    return olderPasteMeasuresSlot.Get();
}

LinkInstallation<OlderPasteMeasuresLink>
install_older_paste_measures_link(OlderPasteMeasuresLink& link)
{
    return olderPasteMeasuresSlot.Install(link);
}

std::optional<int> OlderPasteMeasuresLink::SoicBridgeCheck(const PasteBox&, int, int, int, int)
{
    KYV_FEATURE_OFF("older paste measures", "inspection", "bridge count");
    // Empty, not 0, which would say the box was checked and has no bridge.
    return std::nullopt;
}

std::optional<TracedBlob> OlderPasteMeasuresLink::TraceBlobBorder(unsigned char*, int, int, int,
                                                                  int, int)
{
    KYV_FEATURE_OFF("older paste measures", "inspection", "blob border trace");
    return std::nullopt;
}

std::optional<int> OlderPasteMeasuresLink::MarkPasteColourPixels(const PasteBox&)
{
    KYV_FEATURE_OFF("older paste measures", "inspection", "paste colour pixels");
    return std::nullopt;
}
