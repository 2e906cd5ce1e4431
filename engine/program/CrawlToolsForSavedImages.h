#pragma once
// The crawl test's part of the saved-image tools: the loaded component's
// samples, their plot and the operator's key between steps (from the console
// input: none while nobody types). The directory inspection from a script
// stays the link's own answer.

#include "engine/cominterfaces/links/SavedImageToolsLink.h"

class CrawlToolsForSavedImages final : public SavedImageToolsLink
{
public:
    void RecordCrawlSample(int index) override;
    void PlotCrawlResults() override;
    std::optional<char> CrawlStepKey() override;
};
