// The saved-image tools on the console:
// "kyvconsole image-run [start]": the image folder's saved images inspected
// again (the image file string asked), the presence statistics plotted;
// "kyvconsole image-dirs [list]": the directory list's runs;
// "kyvconsole good-bad [type]": one type's good/bad threshold test, or
// without a type every type of img_good/good_bad.txt;
// "kyvconsole image-crawl <image> [dx dy iterations seconds shift]": the
// crawl test of an image of the image folder;
// "kyvconsole piv-upload": the view calibration file as the position-in-view
// records; "kyvconsole animate": a component's saved images one after
// another.

#include "engine/console/ConsoleTools.h"

#include "engine/console/ConsoleArguments.h"

#include "engine/frame/log/Console.h"
#include "engine/inspection/legacy/savedimages/DirectoryList.h"
#include "engine/inspection/legacy/savedimages/ImageAnimation.h"
#include "engine/inspection/legacy/savedimages/PivUpload.h"
#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"
#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"
#include "engine/inspection/legacy/savedimages/TrainingSets.h"

#include <optional>
#include <string>

namespace
{

constexpr int kUsage = 2;

int Usage(const char* text)
{
    ConsolePrintf("usage: kyvconsole %s\n", text);
    return kUsage;
}

} // namespace

int run_console_image_run(int count, char** arguments)
{
    const std::optional<int> start =
        count == 2 ? console_whole_number(arguments[1]) : std::optional<int>(0);
    if (count > 2 || !start)
        return Usage("image-run [start]");
    multiple_saved_image_inspection({}, *start, 0);
    return 0;
}

int run_console_image_dirs(int count, char** arguments)
{
    if (count > 2)
        return Usage("image-dirs [list file]");
    return multiple_directory_inspection(count == 2 ? arguments[1] : "") > 0 ? 0 : 1;
}

int run_console_good_bad(int count, char** arguments)
{
    if (count > 2)
        return Usage("good-bad [type]");
    if (count == 2)
        return good_bad_threshold_test(arguments[1], 0, good_bad_state().maxComponents) == -4 ? 0
                                                                                              : 1;
    return good_bad_summary() >= 0 ? 0 : 1;
}

int run_console_image_crawl(int count, char** arguments)
{
    int values[5] = {0, 0, 11, 1, 0};
    if (count != 2 && count != 7)
        return Usage("image-crawl <image> [dx dy iterations seconds shift]");
    for (int i = 2; i < count; ++i)
    {
        const std::optional<int> value = console_whole_number(arguments[i]);
        if (!value)
            return Usage("image-crawl <image> [dx dy iterations seconds shift]");
        values[i - 2] = *value;
    }
    const int steps =
        crawl_test(arguments[1], values[0], values[1], values[2], values[3], values[4]);
    return steps > 0 ? 0 : 1;
}

int run_console_piv_upload(int count, char**)
{
    if (count != 1)
        return Usage("piv-upload");
    return upload_piv_records() == 1 ? 0 : 1;
}

int run_console_animate(int count, char**)
{
    if (count != 1)
        return Usage("animate");
    return animate_component_images() == 0 ? 0 : 1;
}
