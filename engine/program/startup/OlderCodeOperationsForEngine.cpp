/*
 * Installs the table of functions through which older code starts image and saved-image
 * operations, and takes it out again. The local adapters stand in where a target needs other
 * argument types: they turn int flags into bools and null names into empty strings.
 */
#include "engine/program/startup/OlderCodeOperationsForEngine.h"

#include "engine/frame/legacy/config/OlderCodeServices.h"
#include "engine/image/legacy/files/ImageTiles.h"
#include "engine/image/legacy/files/SystemSnapshot.h"
#include "engine/inspection/legacy/savedimages/DirectoryList.h"
#include "engine/inspection/legacy/savedimages/ImageAnimation.h"
#include "engine/inspection/legacy/savedimages/PivUpload.h"
#include "engine/inspection/legacy/savedimages/SavedImageCrawl.h"
#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

namespace
{

int MultipleSavedImageInspection(int stopOnFail, int stopOnPass, int exportTypes, int option,
                                 int autoRun, int start, int mode)
{
    // Any non-zero flag counts as set, so 2 acts like 1; option, start and mode keep their
    // numbers.
    return multiple_saved_image_inspection(
        {stopOnFail != 0, stopOnPass != 0, exportTypes != 0, option, autoRun != 0}, start, mode);
}

int MultipleDirectoryInspection(const char* listFile)
{
    return multiple_directory_inspection(listFile != nullptr ? listFile : "");
}

int CrawlTest(const char* name, int dx, int dy, int iterations, int seconds, int shift)
{
    return crawl_test(name != nullptr ? name : "", dx, dy, iterations, seconds, shift);
}

} // namespace

void install_older_code_operations()
{
    // Entries are matched by position, so their order must follow the record's fields.
    set_older_code_operations({&MultipleSavedImageInspection, &tile_error_images,
                               &save_screen_image, &tile_image_page, &MultipleDirectoryInspection,
                               &CrawlTest, &upload_piv_records, &load_named_image,
                               &animate_component_images, &snapshot_system});
}

void remove_older_code_operations()
{
    // Replaces the whole record, so none of the operations above stays installed.
    set_older_code_operations({});
}
