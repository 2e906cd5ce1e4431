#include "engine/cominterfaces/inspect/SavedImageCrawlTest.h"

#include "engine/cominterfaces/links/SavedImageToolsLink.h"

#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>

namespace
{

constexpr const char* kTag = "saved_image_crawl_test";
constexpr int kFewestSteps = 3;
constexpr int kMostSteps = 255;

// The offset of step `step` along one axis, from half the run back.
int StepOffset(int steps, int step, int shift)
{
    const long long offset = static_cast<long long>(steps / -2 + step) * shift;
    return static_cast<int>(std::clamp<long long>(offset, INT32_MIN, INT32_MAX));
}

int StepRotation(int step, int degrees)
{
    return static_cast<int>(static_cast<long long>(step) * degrees % 360);
}

} // namespace

int crawl_test_steps(int iterations)
{
    return std::clamp(iterations, kFewestSteps, kMostSteps);
}

int saved_image_crawl_test(const CrawlTestRequest& request)
{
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
    const int steps = crawl_test_steps(request.iterations);
    int seconds = request.seconds;
    int run = 0;
    set_in_files(1);
    for (int step = 0; step < steps; ++step)
    {
        set_selected_box(StepOffset(steps, step, request.shiftX),
                         StepOffset(steps, step, request.shiftY),
                         StepRotation(step, request.degrees));
        load_saved_component_image(path, 0, 0, 0);
        tools.RecordCrawlSample(step);
        refresh_screen();
        run += 1;
        if (seconds >= 1 && seconds <= 9)
            kyv::timing::CurrentClock().SleepFor(std::chrono::seconds(seconds));
        else if (seconds >= 10)
        {
            const char key = tools.CrawlStepKey().value_or('f');
            if (key == 'x')
                break;
            if (key == 'f')
                seconds = 0;
            else if (key == '1')
                seconds = 1;
            else if (key == 'p')
                step = std::max(-1, step - 2);
        }
    }
    set_in_files(0);
    clear_selected_box();
    clear_screen();
    tools.PlotCrawlResults();
    return run;
}
