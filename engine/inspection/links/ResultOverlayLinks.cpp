/*
 * Gives the result overlay three independent slots, one for each source it draws from or clears.
 * Each slot has an accessor that reads it and an installer that fills it, so one source can be
 * installed while the others still give their base-class answers.
 */
#include "engine/inspection/links/ResultOverlayLinks.h"

namespace
{

constinit LinkSlot<OverlayResultsLink> resultsSlot;
constinit LinkSlot<OmittedPanelsLink> omittedPanelsSlot;
constinit LinkSlot<GuiDisplayLink> guiDisplaySlot;

} // namespace

OverlayResultsLink& overlay_results_link()
{
    return resultsSlot.Get();
}

OmittedPanelsLink& omitted_panels_link()
{
    return omittedPanelsSlot.Get();
}

GuiDisplayLink& gui_display_link()
{
    return guiDisplaySlot.Get();
}

LinkInstallation<OverlayResultsLink> install_overlay_results_link(OverlayResultsLink& link)
{
    return resultsSlot.Install(link);
}

LinkInstallation<OmittedPanelsLink> install_omitted_panels_link(OmittedPanelsLink& link)
{
    return omittedPanelsSlot.Install(link);
}

LinkInstallation<GuiDisplayLink> install_gui_display_link(GuiDisplayLink& link)
{
    return guiDisplaySlot.Install(link);
}
