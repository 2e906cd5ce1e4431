/*
 * Runs the crawl over one saved image and plots the samples it leaves. The request's file name is
 * checked and joined to the image folder, the stepping is left to run_crawl_steps, and the tools
 * link supplies the key and records each sample through two callbacks.
 */
#include "engine/cominterfaces/inspect/SavedImageCrawlTest.h"

#include "engine/cominterfaces/links/SavedImageToolsLink.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>

namespace
{

constexpr const char* kTag = "saved_image_crawl_test";

} // namespace

int saved_image_crawl_test(const CrawlTestRequest& request)
{
    // Tested before the name becomes part of a path, so a refused name leaves the screen and the
    // samples alone.
    if (!kyv::paths::IsSafeName(request.fileName))
    {
        LogMessage(kTag, "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "<%s> is not a plain file name: no crawl test", request.fileName.c_str());
        return -1;
    }
    const std::string folder = error_image_settings().imageFolder;
    ConsolePrintf("Saved Image Crawl Test  Version 0.99  for %s in %s\n", request.fileName.c_str(),
                  folder.c_str());
    const std::string path = folder + "/" + request.fileName;
    SavedImageToolsLink& tools = saved_image_tools_link();
    // The five settings are plain ints matched by position, so swapping two would still compile.
    const int run = run_crawl_steps(
        path,
        {request.shiftX, request.shiftY, request.iterations, request.seconds, request.degrees},
        {[&tools] { return tools.CrawlStepKey(); },
         [&tools](int step) { tools.RecordCrawlSample(step); }});
    // Cleared only after the last step, to give the plot an empty screen.
    clear_screen();
    tools.PlotCrawlResults();
    return run;
}
