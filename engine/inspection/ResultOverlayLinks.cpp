/*
 * Gives the result overlay one process-wide access point for each of four links. An accessor
 * returns the link last installed in its slot, or the slot's own default object while none is
 * installed, so callers get a usable reference without a null check.
 */
#include "engine/inspection/ResultOverlayLinks.h"

#include <atomic>

namespace
{

template <class Link> class LinkSlot
{
public:
    // The pointer is loaded once, so the null test and the dereference see the same link even if
    // Install runs in between.
    Link& Get()
    {
        Link* link = m_installed.load();
        return link ? *link : m_fallback;
    }
    // The slot does not own the link, so whoever installs it must keep it alive while callers may
    // use it. Null brings the fallback back.
    void Install(Link* link) { m_installed.store(link); }

private:
    Link m_fallback;
    std::atomic<Link*> m_installed{nullptr};
};

LinkSlot<OverlayResultsLink> resultsSlot;
LinkSlot<OmittedPanelsLink> omittedPanelsSlot;
LinkSlot<GuiDisplayLink> guiDisplaySlot;
LinkSlot<CameraViewLink> cameraViewSlot;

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

CameraViewLink& camera_view_link()
{
    return cameraViewSlot.Get();
}

void install_overlay_results_link(OverlayResultsLink* link)
{
    resultsSlot.Install(link);
}

void install_omitted_panels_link(OmittedPanelsLink* link)
{
    omittedPanelsSlot.Install(link);
}

void install_gui_display_link(GuiDisplayLink* link)
{
    guiDisplaySlot.Install(link);
}

void install_camera_view_link(CameraViewLink* link)
{
    cameraViewSlot.Install(link);
}
