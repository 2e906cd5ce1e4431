/*
 * Deletes stored error images, either the old ones in general or those of the current board. Both
 * functions look at the deletion bits first and then hand Windows-style patterns to
 * DeleteMatching. The bits work in opposite directions: bit 0 permits the general deletion, while
 * bit 1 prevents that of the current board.
 */
#include "engine/image/legacy/files/ErrorImages.h"
#include "engine/image/links/ErrorImageServices.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/legacy/files/ErrorImageNames.h"
#include "engine/image/links/OlderImageLinks.h"
#include "platform/paths/Files.h"

#include <cstdio>

namespace
{

// Removes the plain files a Windows-style pattern names; the number removed.
int DeleteMatching(const std::string& pattern)
{
    // Handed to the search and then joined with each entry's name to form the path to remove.
    std::filesystem::path folder;
    std::error_code error;
    int removed = 0;
    for (const kyv::files::Entry& entry : kyv::files::FindMatches(pattern, folder, error))
    {
        // A file that cannot be removed is just not counted; the loop goes on with the next one.
        std::error_code ignored;
        if (!entry.isDirectory && kyv::files::RemoveFile(folder / entry.name, ignored))
            ++removed;
    }
    return removed;
}

} // namespace

void delete_old_error_images()
{
    if ((error_image_settings().deletionBits & 1) == 0)
        return;
    ConsolePrintf("\nDELeting Old Error E_ Images ... This could take some time\n");
    DeleteMatching("img\\E_*");
    DeleteMatching("img\\Raw\\E_*");
    ConsolePrintf("\nDELeting Old Error T_ Images ... This could take some time\n");
    DeleteMatching("img\\T_*");
    DeleteMatching("img\\Raw\\T_*");
    ConsolePrintf("Finished deleting old images\n");
}

void delete_all_current_error_images()
{
    const char* const tag = "delete_all_current_error_images";
    const bool colour = older_image_services().ColourInspection();
    LogMessage(tag, "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "auto_delete_image_errors = %d, do_colour = %d", error_image_settings().deletionBits,
               colour ? 1 : 0);
    if (error_image_settings().deletionBits & 2)
    {
        LogMessage(tag, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "returning");
        return;
    }
    log_printf("about to delete current error images");
    ErrorImageServices& services = error_image_services();
    // Stays empty unless save mode bit 3 is set; the pattern does not use it in the other modes.
    // It is fetched once and serves both the E_ and the T_ pattern.
    std::string barcode;
    if (error_image_settings().saveMode & 8)
        barcode = services.AnnounceBoardBarcode();
    // Barcode 1234 gives img\E_1234* and report number 7 gives img\E_007_*. With neither mode bit
    // set the pattern is img\E_*, which takes in the E_ images of other boards too.
    const auto pattern = current_error_image_pattern(
        "img", error_image_settings().saveMode, barcode, services.ReportFileNumber(), "E_", "*");
    // Must return here, because the T_ pattern further down is used without another test.
    if (!pattern)
    {
        log_printf("delete_all_current_error_images: barcode <%s> is not a plain name, nothing "
                   "deleted",
                   barcode.c_str());
        LogMessage(tag, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "refused barcode");
        return;
    }
    DeleteMatching(*pattern);
    const auto application = older_image_services().CurrentApplication();
    // The T_ pattern can be dereferenced directly: the same mode and barcode have already produced
    // a pattern above, and the prefix plays no part in a refusal.
    if ((application && (*application == 9 || *application == 12)) || services.IsColourMachine())
        DeleteMatching(*current_error_image_pattern("img", error_image_settings().saveMode, barcode,
                                                    services.ReportFileNumber(), "T_", "*"));
    LogMessage(tag, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "default return");
}
