/*
 * Forwards the saved-image tools' requests to the crawl test and directory routines, and reads the
 * step key from the console input.
 */
#include "engine/program/CrawlToolsForSavedImages.h"

#include "engine/frame/log/ConsoleInput.h"
#include "engine/inspection/legacy/engtests/CrawlTest.h"
#include "engine/inspection/legacy/savedimages/DirectoryList.h"

bool CrawlToolsForSavedImages::InspectImageDirectories(const std::string& scriptFile)
{
    multiple_directory_inspection(scriptFile);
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
    ConsoleInput& input = console_input();
    // Without a key source there is nothing to read, so the answer is nullopt.
    if (!input.HasKeySource())
        return std::nullopt;
    const int key = input.ReadKey();
    // Keeps only codes that fit one byte; without this a code of 300 would be cut to 44 and taken
    // for another key.
    if (key < 0 || key > 255)
        return std::nullopt;
    return static_cast<char>(key);
}
