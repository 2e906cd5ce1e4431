#pragma once
// The saved-image tools of the inspect interface: the directory inspection
// from a script, and the crawl test's samples of the loaded component, their
// plot and the operator's key between steps (from the console input: none
// while nobody types).

#include "engine/cominterfaces/links/SavedImageToolsLink.h"

class CrawlToolsForSavedImages final : public SavedImageToolsLink
{
public:
    bool InspectImageDirectories(const std::string& scriptFile) override;
    void RecordCrawlSample(int index) override;
    void PlotCrawlResults() override;
    std::optional<char> CrawlStepKey() override;
};
