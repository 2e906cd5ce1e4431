/*
 * Forwards the directory inspection and the crawl test's sample, plot and key steps to the older
 * saved-image routines.
 */
#include "engine/program/board/CrawlToolsForSavedImages.h"

#include "engine/inspection/legacy/engtests/CrawlTest.h"
#include "engine/inspection/legacy/savedimages/DirectoryList.h"
#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"

bool CrawlToolsForSavedImages::InspectImageDirectories(const std::string& scriptFile)
{
    multiple_directory_inspection(scriptFile);
    // True says that the inspection was called, not how its directories turned out.
    return true;
}

void CrawlToolsForSavedImages::RecordCrawlSample(int index)
{
    record_piv_sample(index);
}

void CrawlToolsForSavedImages::PlotCrawlResults()
{
    plot_repeatability_results();
}

std::optional<char> CrawlToolsForSavedImages::CrawlStepKey()
{
    return console_crawl_key();
}
