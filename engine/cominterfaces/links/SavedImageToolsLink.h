#pragma once
// What the saved-image methods of the inspect interface ask of the older
// console tools: the script-driven inspection of several image directories,
// and the crawl test's repeatability samples, their plot and its operator
// key between steps. Until the tools install the link the directories are
// not inspected, no sample is kept or plotted and the crawl test does not
// stop for a key (each logged once).

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct SavedImageToolsLink
{
    virtual ~SavedImageToolsLink() = default;
    // Runs the script's lines (inspect_image_directories); false when the
    // tool is not there.
    virtual bool InspectImageDirectories(const std::string& scriptFile);
    // The loaded component's presence and offsets as repeatability sample
    // `index` (record_piv_sample).
    virtual void RecordCrawlSample(int index);
    // Plots and prints the samples of the run (plot_repeatability_results).
    virtual void PlotCrawlResults();
    // The operator's key after a step of a crawl test that waits for keys;
    // none while there is no console to ask.
    virtual std::optional<char> CrawlStepKey();
};

SavedImageToolsLink& saved_image_tools_link();
LinkInstallation<SavedImageToolsLink> install_saved_image_tools_link(SavedImageToolsLink& link);
