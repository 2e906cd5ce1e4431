/*
 * Keeps the slot for the saved-image tools and the fallbacks used until they are installed, which
 * log that the tool is off and hand back a result meaning that nothing was done.
 */
#include "engine/cominterfaces/links/SavedImageToolsLink.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

constinit LinkSlot<SavedImageToolsLink> savedImageToolsSlot;

#define TOOLS_OFF(what) KYV_FEATURE_OFF("saved image tools", "general", what)

} // namespace

bool SavedImageToolsLink::InspectImageDirectories(const std::string&)
{
    TOOLS_OFF("inspection of image directories from a script");
    return false;
}

void SavedImageToolsLink::RecordCrawlSample(int)
{
    TOOLS_OFF("crawl test samples");
}

void SavedImageToolsLink::PlotCrawlResults()
{
    TOOLS_OFF("crawl test plot");
}

std::optional<char> SavedImageToolsLink::CrawlStepKey()
{
    TOOLS_OFF("crawl test operator keys");
    // An empty optional differs from every key character, so the caller can tell that no key was
    // read.
    return std::nullopt;
}

SavedImageToolsLink& saved_image_tools_link()
{
    return savedImageToolsSlot.Get();
}

LinkInstallation<SavedImageToolsLink> install_saved_image_tools_link(SavedImageToolsLink& link)
{
    return savedImageToolsSlot.Install(link);
}
