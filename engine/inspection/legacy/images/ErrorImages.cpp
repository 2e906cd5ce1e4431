/*
 * Saves error images, part-number imagelets, per-component archives, row images and frames, and
 * prepares the name and header for results of the inspection unit. For error images the limits
 * come first, then the path, the write and the count; save_error_image leaves the limit test to
 * its caller. The error-image count, the imagelet list, the failed-write budget and the frame
 * number are shared, and are changed under the lock of the image-save state. clear_saved_imagelets
 * and reset_saved_images_budget start two of these records afresh.
 */
#include "engine/inspection/legacy/images/ErrorImages.h"

#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/colour/ColourRedisplay.h"
#include "engine/inspection/legacy/images/ComponentImageNames.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/legacy/images/SavedImageHeader.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/files/BmpFiles.h"
#include "engine/image/legacy/files/ErrorImageNames.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/files/PpmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/reports/ReportEntries.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{

constexpr int kErrorImageDiskSpace = 8;
constexpr int kErrorImageBorder = 8;
constexpr int kSavedImageBorder = 2;
constexpr int kRowImageBorder = 4;

// Without an answer from the link the space counts as 0. The test is strict: with level 8, a value
// of 8 is refused and 9 accepted.
bool DiskSpaceAbove(int level)
{
    return fiducial_run_link().DiskSpaceAvailable().value_or(0) > level;
}

// The error-image count of the board: the inspectors add to it from their
// threads, under the state's lock.
bool CountErrorImage(bool check)
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    int& saved = scan_context().scan.lastErrorSaved;
    // Test and increment share one lock, so two inspectors cannot both take the last place. With a
    // limit of 10, a count of 9 becomes 10 and the next checked call gets false. An unchecked call
    // adds one whatever the limit.
    if (check && saved >= error_image_settings().maxSavedImages)
        return false;
    saved += 1;
    return true;
}

// The answer holds for this moment only: the lock is released on return, and another thread may
// count an image before the caller does. save_box_result_and_image therefore tests the count again
// through CountErrorImage.
bool ErrorImageLimitsHold(int x1, int y1, int x2, int y2, bool countOnly)
{
    const ErrorImageSettings& settings = error_image_settings();
    const int trainingMode = older_classifier_link().MvcTrainingMode();
    // Widened before the multiplication, so a box of 100000 by 30000 gives 3000000000 instead of
    // overflowing an int.
    const long long area = static_cast<long long>(x2 - x1) * (y2 - y1);
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    // countOnly waives just the count limit; the other conditions still apply.
    const bool below = countOnly || scan_context().scan.lastErrorSaved < settings.maxSavedImages;
    return settings.saveMode != 0 && below && trainingMode != 1 && trainingMode != 2 &&
           !s.repeatabilityRun && area < older_config().savedImageSizeLimit &&
           DiskSpaceAbove(kErrorImageDiskSpace);
}

std::string ShortenedName(const std::string& name)
{
    // Shortening needs bit 0x20 of the save mode: "R12_3" then becomes "R12", and a name without
    // "_" is returned whole.
    const std::size_t cut = name.find('_');
    if (cut == std::string::npos || (error_image_settings().saveMode & 0x20) == 0)
        return name;
    const std::string shorter = name.substr(0, cut);
    SCAN_LOG("save_error_image", "Brevik: Shortened %s to %s", name.c_str(), shorter.c_str());
    return shorter;
}

// Each form starts with "img/E_", which puts the 'E' at index 4. save_error_image overwrites that
// character and GreyPlaneFor tests it, so another prefix would break both. Bit 8 wins over bit 4;
// with bit 4 and not bit 8, file number 7 and name R12 give "img/E_007_R12.pgm".
std::string ErrorImagePath(const std::string& name)
{
    const int mode = error_image_settings().saveMode;
    const std::string part = image_name_part(name);
    if ((mode & 8) != 0)
        return "img/E_" + image_name_part(announce_board_barcode()) + "_" + part + ".pgm";
    if ((mode & 4) != 0)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", scan_context().scan.fileNumber);
        return "img/E_" + std::string(number) + "_" + part + ".pgm";
    }
    return "img/E_" + part + ".pgm";
}

// The operator's action-on-failure review of the board is not kept by the
// engine: the colour error image is always wanted.
bool ActionOnFailureReviewRunning()
{
    return false;
}

// The site's program on a saved colour frame: started with the file as its
// one argument, never through a command line.
void RunFramePostProgram(const std::string& path)
{
    ImageSaveState& s = image_save_state();
    kyv::process::SpawnRequest request;
    {
        // The program name is copied under the lock and the lock released before the run, which
        // may take up to ten seconds, so that other users of the state are not held up.
        const std::lock_guard hold(s.lock);
        if (s.framePostProgram.empty())
            return;
        request.program = s.framePostProgram;
    }
    request.arguments = {kyv::paths::ToNative(path).string()};
    request.timeout = std::chrono::seconds(10);
    request.output = kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Discard;
    const kyv::process::RunResult result = s.runProgram(request);
    // A program that does not start, does not finish in time or returns non-zero is logged; the
    // caller is not told.
    if (!result.started || !result.finished || result.exitCode != 0)
        SCAN_LOG("save_frame_image", "%s", kyv::process::DescribeResult(request, result).c_str());
}

} // namespace

bool error_image_may_be_saved(int x1, int y1, int x2, int y2)
{
    return ErrorImageLimitsHold(x1, y1, x2, y2, false);
}

// Writes up to two files: a colour copy in colour work, then the image the save mode chooses. The
// arguments x1 to y2 serve the bitmap branch alone, since save_component_image_as takes the
// dispatch's last box.
void save_error_image(int x1, int y1, int x2, int y2, const std::string& name,
                      const std::string& type)
{
    const CurrentComponent& c = scan_context().road.component;
    const int mode = error_image_settings().saveMode;
    const std::string shortName = ShortenedName(name);
    std::string path = ErrorImagePath(shortName);
    std::string text;
    format_error_mask(c.results, c.er, text);
    const int application = get_current_application();
    if (!ActionOnFailureReviewRunning() &&
        (application == 9 || application == 12 || do_colour != 0))
    {
        std::string colour = path;
        // "img/E_R12.pgm" turns into "img/T_R12.pgm", and mode -2 then changes the extension to
        // ".ppm", so the colour copy stands beside the error image under its own name.
        colour[4] = 'T';
        save_component_image_as(colour, shortName, c.oldType, text, -2);
    }
    if ((mode & 0x10) != 0)
    {
        SCAN_LOG("save_error_image", "brevik: save_any_pgm_image");
        // path itself changes here, so report_copy_image below is given the bitmap's name.
        path = path_with_extension(path, ".bmp");
        // With either bit of 0x300 set, the classifier's error boxes are drawn before the bitmap
        // is saved.
        if ((c.er & 0x300) != 0)
        {
            update_last_box(0);
            older_classifier_link().DrawErrorBoxes(5);
        }
        else
            update_last_box(1);
        make_image_folder(path);
        // The border widens the box on each side: 100 to 140 is saved as 92 to 148.
        save_bmp_image(gram, path.c_str(), text.c_str(), x1 - kErrorImageBorder,
                       y1 - kErrorImageBorder, x2 + kErrorImageBorder, y2 + kErrorImageBorder);
    }
    else if (!type.starts_with("p") || application == 6)
        save_component_image_as(path, shortName, c.oldType, text, application == 6 ? 1 : 0);
    else
    {
        // Types beginning with "p" are saved from another plane: vram4 in colour work, otherwise
        // vram3, or vram when that pointer is null. The scoped object has to live across the save.
        // Application 6 does not come here; it saves with mode 1, for which GreyPlaneFor returns
        // 1.
        unsigned char* source = do_colour != 0 ? vram4 : vram3;
        const ScopedCurrentImage plane(source != nullptr ? source : vram);
        save_component_image_as(path, shortName, c.oldType, text, 0);
    }
    // The report gets the full name even where the file name was shortened. The count then goes up
    // without a check and whatever the writers returned.
    report_copy_image(path, name);
    CountErrorImage(false);
}

// Prepares the file name, the header and the folder but writes no image itself; errorImageWanted
// tells the caller whether one is wanted.
BoxResultAnswer save_box_result_and_image(const BoxResult& result)
{
    BoxResultAnswer answer;
    answer.written = true;
    const bool failed = result.errorCode != 0;
    // A failing location outside the limits returns with written set but without name or header.
    // The box starts at 0,0, so its area is width times height.
    if (failed && !ErrorImageLimitsHold(0, 0, result.imageWidth, result.imageHeight, false))
        return answer;
    answer.fileName = make_raw_error_image_name(result.location, 0);
    // No algorithm results come with a BoxResult, so a zeroed set is passed and the text rests on
    // the error code.
    AlgResults none{};
    std::string text;
    format_error_mask(none, result.errorCode, text);
    const ComponentHeaderValues values{result.location,
                                       result.type,
                                       0,
                                       0,
                                       result.imageWidth,
                                       result.imageHeight,
                                       result.orientation,
                                       result.parentPartNumber.empty() ? "0"
                                                                       : result.parentPartNumber,
                                       text};
    const MeasuredHeaderValues measured{result.pasteHeight,
                                        result.offsetX,
                                        result.offsetY,
                                        static_cast<int>(result.maskHeight),
                                        result.errorCode,
                                        0,
                                        0,
                                        result.singleLocation ? 100 : 0,
                                        0};
    format_saved_image_header(answer.comment, values, measured);
    answer.comment = one_line_header(answer.comment);
    // A place in the count is taken last, once name and header are ready. If it is refused, a new
    // answer is returned, which drops both.
    if (failed)
    {
        // Counted as it is written; a limit reached meanwhile by another
        // inspector leaves this one out.
        if (!CountErrorImage(true))
            return BoxResultAnswer{true, false, {}, {}};
        report_copy_image(answer.fileName, result.location);
    }
    answer.errorImageWanted = true;
    make_image_folder(answer.fileName);
    return answer;
}

// Compares at line starts only, so a key that appears inside a value is not found. In
// "PN1,r\nPN22,c\n" the key PN22 gives 6, the position after the first line end.
int find_line_in_list(const std::string& list, const std::string& key)
{
    // The whole key up to its comma: compared over one character less, "PN1"
    // would find the line of "PN2" and the second part number would get no
    // brochure image.
    const std::string lineStart = key + ",";
    std::size_t at = 0;
    while (at < list.size())
    {
        if (list.compare(at, lineStart.size(), lineStart) == 0)
            return static_cast<int>(at);
        const std::size_t end = list.find('\n', at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return -1;
}

int add_to_list(std::string& list, std::size_t maxLength, const std::string& key,
                const std::string& value)
{
    if (find_line_in_list(list, key) >= 0)
        return -1;
    const std::string line = key + "," + value + "\n";
    // The comma and line end count too: "PN1,r\n" needs 6 characters, so a list of 15 with a
    // maxLength of 20 is left unchanged.
    if (list.size() + line.size() > maxLength)
        return 0;
    list += line;
    return 1;
}

// After this, part numbers that already had their imagelet are saved again when next met.
void clear_saved_imagelets()
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    s.imageletList.clear();
}

void save_imagelet_if_new()
{
    const CurrentComponent& c = scan_context().road.component;
    if (c.name.find('_') != std::string::npos || c.type.starts_with("n"))
        return;
    const std::string path =
        "brochure/" + image_name_part(c.type) + "_" + image_name_part(c.partNumber) + ".pgm";
    SCAN_LOG("save_imagelet_if_new", "Testing Image %s in list", path.c_str());
    ImageSaveState& s = image_save_state();
    // Held from the lookup to add_to_list, so two threads cannot both find the part number missing
    // and write its image. The key is the part number alone: a second type with the same number
    // gets no image, although the file name carries the type.
    const std::lock_guard hold(s.lock);
    if (find_line_in_list(s.imageletList, c.partNumber) >= 0)
        return;
    make_image_folder(path);
    save_mono_image(path.c_str(), "imagelet", c.x1, c.y1, c.x2, c.y2, 0);
    if (scan_context().scan.fast == 0)
        ConsolePrintf("Saving Image %s\n", path.c_str());
    add_to_list(s.imageletList, kImageletListChars, c.partNumber, c.type);
    SCAN_LOG("save_imagelet_if_new", "Saving %3d %3d Image %s", c.view, c.row, path.c_str());
}

// The budget counts failed writes, not images. A successful save costs nothing, and 1 is returned
// even when both writes fail.
int save_component_to_saved_images(const std::string& name, const std::string& boardFile, int x1,
                                   int y1, int x2, int y2)
{
    ImageSaveState& s = image_save_state();
    {
        const std::lock_guard hold(s.lock);
        if (s.savedImagesBudget <= 0)
            return 0;
    }
    std::string board = boardFile;
    // Cuts at the last dot: "a.b.cad" becomes "a.b", and a name without a dot is kept whole.
    if (const std::size_t dot = board.rfind('.'); dot != std::string::npos)
        board.resize(dot);
    const std::string folder = "img/saved/" + image_name_part(board) + "/" + image_name_part(name);
    const std::string file =
        folder + "/" +
        std::to_string(static_cast<long long>(scan_context().entry.inspectionStartTime)) + ".pgm";
    const CurrentComponent& c = scan_context().road.component;
    char label[256];
    std::snprintf(label, sizeof label, "%s_%s_%d", c.type.c_str(), c.partNumber.c_str(),
                  c.orientation);
    // The write is tried before any folder is made, so one call is enough where the folder exists.
    // This try uses the arguments with a border of 2, the second one the dispatch's last box.
    if (save_mono_image(file.c_str(), label, x1 - kSavedImageBorder, y1 - kSavedImageBorder,
                        x2 + kSavedImageBorder, y2 + kSavedImageBorder, 0) >= 0)
        return 1;
    // The folder is made natively (no command line) and the image written
    // again with its header.
    make_image_folder(file);
    std::string text;
    format_error_mask(c.results, c.er, text);
    if (save_component_image_as(file, name, c.oldType, text, older_config().savedImageSetting) < 0)
    {
        const std::lock_guard hold(s.lock);
        // Once this reaches 0, later calls return at the top until reset_saved_images_budget
        // refills it.
        s.savedImagesBudget -= 1;
        if (s.savedImagesBudget <= 0)
            SCAN_LOG("save_component_to_saved_images", "dont_save_images turned on after <%s>",
                     file.c_str());
    }
    return 1;
}

void reset_saved_images_budget()
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    s.savedImagesBudget = kSavedImagesBudget;
}

// The list of a view's row images, under the one name the older image tools
// open.
constexpr const char* kAllRowImageList = "img/xxx.pgl";

// Each row gives one list entry and one image, and view serves the log alone. A result of 0 says
// that the list was opened, not that each image was written.
int write_all_row_images(int view)
{
    // One call serves the list and the images, because image_name_part keeps a row name to one
    // part and the files therefore stay in "img".
    make_image_folder(kAllRowImageList);
    std::FILE* list = open_older_file(kAllRowImageList, "w");
    if (list == nullptr)
        return -1;
    const ViewRoadState& road = scan_context().road;
    SCAN_LOG("write_all_row_images", "view %d: %d rows", view,
             static_cast<int>(road.allRows.size()));
    for (const AllRowRecord& row : road.allRows)
    {
        const std::string path = "img/" + image_name_part(row.name) + ".pgm";
        // The border can reach past the frame, so corners are held within 0 to XS and 0 to YS: a
        // row with x1 2 starts at 0, not at -2.
        const int x1 = std::clamp(row.x1 - kRowImageBorder, 0, XS);
        const int y1 = std::clamp(row.y1 - kRowImageBorder, 0, YS);
        const int x2 = std::clamp(row.x1 + row.widthPixels + kRowImageBorder, 0, XS);
        const int y2 = std::clamp(row.y1 + row.heightPixels + kRowImageBorder, 0, YS);
        std::fprintf(list, "r %4d %4d %4d %4d %s\n", x1, y1, x2, y2, path.c_str());
        save_mono_image(path.c_str(), row.name.c_str(), x1, y1, x2, y2, 0);
    }
    std::fclose(list);
    return 0;
}

int save_frame_image(int mode, int colourFlag)
{
    ImageSaveState& s = image_save_state();
    char name[64];
    {
        // Reading and raising the number under one lock gives simultaneous callers different
        // names. The number is used up even if the save fails; 7 gives "frame_07.pgm".
        const std::lock_guard hold(s.lock);
        std::snprintf(name, sizeof name, "frame_%02d.pgm", s.frameCounter);
        s.frameCounter += 1;
    }
    std::string path = std::string("img/") + name;
    if (!make_image_folder(path))
        path = name;
    // Mode 0 takes the middle half in each direction: an XS of 640 would give 160 to 480.
    const bool centre = mode == 0;
    const int x1 = centre ? XS / 4 : 0;
    const int y1 = centre ? YS / 4 : 0;
    const int x2 = centre ? XS - XS / 4 : XS;
    const int y2 = centre ? YS - YS / 4 : YS;
    ConsolePrintf("\nSaving Image <%s>\n", path.c_str());
    // A write refused in "img" is tried once more in the working folder. path keeps the place that
    // worked, so the colour file goes there too.
    if (save_mono_image(path.c_str(), "A", x1, y1, x2, y2, 0) == -1)
    {
        path = name;
        if (save_mono_image(path.c_str(), "A", x1, y1, x2, y2, 0) == -1)
            return -1;
    }
    const int application = get_current_application();
    if (application != 9 && application != 12 && do_colour == 0)
        return 0;
    path = path_with_extension(path, ".ppm");
    // do_colour is shared beyond this function, so its value is kept and put back after the save.
    // A return added in between would leave it changed.
    const int savedColour = do_colour;
    if ((mode & 2) != 0)
        do_colour = 1;
    ConsolePrintf("\nSaving COLOUR IMAGE <%s>\n", path.c_str());
    // The colour file comes from a new acquisition under the current view's lighting, not from the
    // frame saved above.
    restore_view_lighting_record(scan_context().road.component.view);
    fire_view_lights_and_acquire_images(0);
    if (colourFlag != 0)
        colour_remap_box(x1, y1, x2, y2);
    save_ppm_image(path.c_str(), "Saved from XY table menu", x1, y1, x2, y2);
    do_colour = savedColour;
    // Runs after the colour file is written, since the program gets that file as its argument.
    RunFramePostProgram(path);
    clear_secondary_application();
    return 0;
}

int set_image_save_settings(int mode, const std::string& typeFilter, const std::string& nameFilter,
                            int folderArg, int count)
{
    ImageSaveState& s = image_save_state();
    {
        const std::lock_guard hold(s.lock);
        // The low two bits are kept, giving 0 to 3, but the whole mode decides about the folders
        // below: mode 4 stores 0 and still has them built.
        s.imageSaveMode = mode & 3;
        s.typeFilter = typeFilter;
        s.nameFilter = nameFilter;
    }
    scan_context().entry.imageTotalSaveCount = count;
    if (mode != 0)
        return build_image_type_folders(folderArg);
    return count;
}
