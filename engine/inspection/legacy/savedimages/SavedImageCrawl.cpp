/*
 * Steps a saved image's box through shifted and turned positions, inspecting the same file at each
 * one. crawl_test checks the name, shows the prompts and passes the console's key reader and
 * sample keeper to run_crawl_steps as hooks, so the stepping loop itself knows nothing about the
 * console. The loop places the box, loads the image, records, redraws and then waits, in that
 * order. The "in files" flag and the selected box are global, and the loop resets both when it
 * ends.
 */
#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"

#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/engtests/CrawlTest.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace
{

constexpr int kFewestSteps = 3;
constexpr int kMostSteps = 255;

// The offset of step `step` along one axis, from half the run back.
int StepOffset(int steps, int step, int shift)
{
    // The division truncates first: 11 steps start at -5 and end at +5, while 4 steps run from -2
    // to +1, one more before the centre than after it. With a shift of 3, step 0 of 11 lies at
    // -15. The wide product is clamped so that a huge shift cannot overflow int.
    const long long offset = static_cast<long long>(steps / -2 + step) * shift;
    return static_cast<int>(std::clamp<long long>(offset, INT_MIN, INT_MAX));
}

int StepRotation(int step, int degrees)
{
    // The remainder keeps the sign of degrees, so the result lies in -359..359; step 5 at 90
    // degrees gives 450, that is 90.
    return static_cast<int>(static_cast<long long>(step) * degrees % 360);
}

} // namespace

std::optional<char> console_crawl_key()
{
    ConsoleInput& input = console_input();
    if (!input.HasKeySource())
        return std::nullopt;
    const int key = input.ReadKey();
    if (key < 0 || key > 255)
        return std::nullopt;
    return static_cast<char>(key);
}

int crawl_test_steps(int iterations)
{
    return std::clamp(iterations, kFewestSteps, kMostSteps);
}

int run_crawl_steps(const std::string& path, const CrawlSteps& request, const CrawlStepHooks& hooks)
{
    const int steps = crawl_test_steps(request.iterations);
    int seconds = request.seconds;
    int run = 0;
    set_in_files(1);
    for (int step = 0; step < steps; ++step)
    {
        set_selected_box(StepOffset(steps, step, request.dx), StepOffset(steps, step, request.dy),
                         StepRotation(step, request.degrees));
        load_saved_component_image(path, 0, 0, 0);
        if (hooks.record)
            hooks.record(step);
        refresh_screen();
        run += 1;
        // seconds is a local copy because a key can change it in mid-run: 'f' or no key sets 0 and
        // runs on unattended, '1' sets 1, and a key not tested below leaves it as it is, so the
        // next step asks again.
        if (seconds >= 1 && seconds <= 9)
            kyv::timing::CurrentClock().SleepFor(std::chrono::seconds(seconds));
        else if (seconds >= 10)
        {
            const char key = (hooks.key ? hooks.key() : std::nullopt).value_or('f');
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
    // 'x' leaves the loop by break, not return, so that these two resets still happen.
    set_in_files(0);
    clear_selected_box();
    return run;
}

int crawl_test(const std::string& name, int dx, int dy, int iterations, int seconds, int shift)
{
    if (!kyv::paths::IsSafeName(name))
    {
        log_printf("crawl_test: <%s> is not a plain file name: no crawl test", name.c_str());
        return -1;
    }
    const std::string folder = error_image_settings().imageFolder;
    ConsolePrintf("Saved Image Crawl Test  Version 0.99  for %s in %s\n\n", name.c_str(),
                  folder.c_str());
    // The prompts show what the run takes; the caller's values hold.
    int shown[3] = {iterations, seconds, shift};
    prompt_int("\nType Number of iterations [%d] : ", &shown[0]);
    prompt_int("\nType No of Seconds to wait[%d] : ", &shown[1]);
    prompt_int("\nType Shift in Degrees     [%d] : ", &shown[2]);
    if (seconds > 9)
        ConsolePrintf(
            "\n\nYou must strike a key to move on: Commands, n(ext, p(rev, e(dit, ex(it, 0/1 : ");
    const int run = run_crawl_steps(folder + "/" + name, {dx, dy, iterations, seconds, shift},
                                    {&console_crawl_key, &record_piv_sample});
    clear_screen();
    plot_repeatability_results();
    wait_for_console_key();
    return run;
}
