/*
 * Shows stored images as titled tiles, saves the screen to a file and loads single images by name.
 * tile_error_images goes through the files in pairs, while tile_image_page fills a grid; both list
 * the files, drop those the criteria reject and let ShowTile load and record the rest. The loaders
 * report where an image landed through last_image_box, which has to be read before the next load.
 * Slots, colour mode, page flag and screen image name live in theTiles, so a new tiling replaces
 * the slots of the one before.
 */
#include "engine/image/legacy/files/ImageTiles.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/files/BmpFiles.h"
#include "engine/image/legacy/files/ErrorImageNames.h"
#include "engine/image/legacy/files/ErrorImages.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/files/PpmFiles.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/legacy/views/ColourViews.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/ErrorImageServices.h"
#include "engine/image/links/OlderImageLinks.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

namespace
{

constexpr int kMaximumListedFiles = 1499;
// Indexed by colour mode, so the order must match the modes ApplyColourMode handles, such as 3 for
// the threshold map.
const char* const kColourModeLabels[] = {"Red", "Green", "Blue",   "Binary_Colour", "Hue",
                                         "Sat", "Inten", "RG_Hue", "RB_Hue",        "GB_Hue"};

struct TileState
{
    std::vector<TileSlot> slots;
    int colourMode = 0;
    // Set by a page call in mode 3 and used up by the next one in mode 2, which then steps back by
    // a page.
    bool lastPage = false;
    // Starts inside out, low corner 1000 and high corner 0, so that the first tile's box takes
    // over: a box starting at x = 120 makes unionX1 120.
    int unionX1 = 1000, unionY1 = 1000, unionX2 = 0, unionY2 = 0;
    std::string screenImageName = "img/image_1.pgm";
    int screenImageCounter = 1;
};

TileState theTiles;

void ResetUnion()
{
    theTiles.unionX1 = theTiles.unionY1 = 1000;
    theTiles.unionX2 = theTiles.unionY2 = 0;
}

// Up to 1499 file names (with the pattern's folder) in name order.
std::vector<std::string> ListImages(const std::string& pattern)
{
    std::vector<FileEntry> entries;
    ListFilesWithTimes(pattern, entries);
    const std::size_t slash = pattern.find_last_of("/\\");
    const std::string folder =
        slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    std::vector<std::string> names;
    for (const FileEntry& entry : entries)
    {
        if (static_cast<int>(names.size()) >= kMaximumListedFiles)
            break;
        names.push_back(folder + entry.name);
    }
    return names;
}

// Serves tile_error_images when the caller names no pattern. A barcode that is refused gives an
// empty text, which the caller treats as an empty file list.
std::string DefaultPattern(bool errorMode)
{
    const ErrorImageSettings& settings = error_image_settings();
    ErrorImageServices& services = error_image_services();
    // ".p*m" takes in both .pgm and .ppm files.
    const std::string extension = (settings.saveMode & 16) ? ".bmp" : ".p*m";
    if (!errorMode)
        return settings.imageFolder + "/*" + extension;
    const std::string prefix = services.IsColourMachine() ? "T_" : "E_";
    // The "_" after the barcode keeps barcode 12 from also matching the files of barcode 123.
    const std::string tail = (settings.saveMode & 8 ? "_*" : "*") + extension;
    const auto pattern = current_error_image_pattern(settings.imageFolder, settings.saveMode,
                                                     services.BoardBarcode(),
                                                     services.ReportFileNumber(), prefix, tail);
    return pattern ? *pattern : std::string();
}

// The first word (at most 39 characters) of a header text.
std::string FirstWord(const std::string& text)
{
    // Extraction passes over leading blanks, and an empty or blank header gives an empty title.
    std::istringstream stream(text);
    std::string word;
    stream >> word;
    return word.substr(0, 39);
}

// A file is skipped just when the check is on and its verdict is 0; a location without a verdict
// is shown.
bool SkippedByCriteria(const std::string& path)
{
    const ErrorImageSettings& settings = error_image_settings();
    if (!settings.criteriaCheck)
        return false;
    ErrorImageServices& services = error_image_services();
    const std::string location = location_of_error_image(file_name_of_path(path), settings.saveMode,
                                                         services.BoardBarcode());
    const auto verdict = services.CheckLocationAgainstCriteria(location);
    return verdict && *verdict == 0;
}

// Works on the box the latest load left behind, so it has to run straight after that load. Modes
// other than 3 to 9 leave the pixels as loaded.
void ApplyColourMode(int mode)
{
    const LastImageBox& box = last_image_box();
    if (mode == 3)
        older_image_services().DrawColourThresholdMap(box.x1, box.y1, box.x2, box.y2, 160);
    else if (mode >= 4 && mode <= 9)
        render_colour_planes(box.x1, box.y1, box.x2, box.y2, mode);
}

// Loads one file as a tile centred on (cx, cy) and records it; false when
// the file is skipped.
bool ShowTile(const std::string& path, int index, int cx, int cy, bool errorMode)
{
    const std::string name = file_name_of_path(path);
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // The test looks at the character after the dot and is case-sensitive: ".PGM" is skipped,
    // ".pgm" is loaded. The length check covers names that end in a dot.
    if (extension.size() > 1 && extension[1] == 'P')
        return false;
    log_printf("about to load %s, i=%d posx= %d posy= %d", path.c_str(), index, cx, cy);
    // Zeroed, so that the title is empty when no header text arrives.
    char header[512] = {};
    int width = 0;
    int height = 0;
    if (extension == ".ppm")
    {
        load_ppm_image(path.c_str(), header, sizeof header, cx, cy, &width, &height);
        ApplyColourMode(theTiles.colourMode);
    }
    else if (extension == ".bmp")
    {
        load_bmp_image(path.c_str(), header, sizeof header, cx, cy, &width, &height);
    }
    else
    {
        load_pgm_image(path.c_str(), header, sizeof header, -cx, -cy, &width, &height, 0);
    }
    const LastImageBox& box = last_image_box();
    TileSlot slot;
    slot.x = box.x1;
    slot.y = box.y1;
    // Taken as the difference of the box corners, the same way load_bmp_image works out the size
    // it reports.
    slot.width = box.x2 - box.x1;
    slot.height = box.y2 - box.y1;
    slot.centreX = cx;
    slot.centreY = cy;
    slot.path = path;
    // Error images are titled from their file name, other images from the first word of the text
    // stored in them.
    slot.title = errorMode ? tile_title_of_file(name) : FirstWord(header);
    theTiles.slots.push_back(slot);
    // Widens the union by this tile and holds it inside the image.
    theTiles.unionX1 = std::max(std::min(theTiles.unionX1, box.x1), 0);
    theTiles.unionY1 = std::max(std::min(theTiles.unionY1, box.y1), 0);
    theTiles.unionX2 = std::min(std::max(theTiles.unionX2, box.x2), XS - 1);
    theTiles.unionY2 = std::min(std::max(theTiles.unionY2, box.y2), YS - 1);
    display_set_colour(7);
    dsp_str(slot.title.c_str(), box.x1, box.y2 + 4);
    return true;
}

// Modes outside 1 to 9 show no label, which also keeps the index inside the table; the refresh
// runs either way.
void ShowColourModeLabel()
{
    if (theTiles.colourMode >= 1 && theTiles.colourMode <= 9)
        dsp_str_centred(viewport_height / 2, kColourModeLabels[theTiles.colourMode]);
    refresh_screen();
}

// Saves the screen; the bus call clears it afterwards, once it is on disk
// (cleared before, the file would hold a blank screen).
int SaveScreen(int type, bool clearAfter)
{
    // A reference, so the changed extension stays in theTiles for the next save: "img/a.ppm" saved
    // with type 1 becomes "img/a.pgm".
    std::string& name = theTiles.screenImageName;
    if (type == 1)
    {
        name = path_with_extension(name, ".pgm");
        save_gram_pgm(name.c_str(), "whole_screen", 0, 0, XS - 2, YS - 2);
    }
    else if (type == 2)
    {
        name = path_with_extension(name, ".ppm");
        save_ppm_image(name.c_str(), "whole_screen", 0, 0, XS - 2, YS - 2);
    }
    else
    {
        name = path_with_extension(name, ".pgm");
        save_mono_image(name.c_str(), "whole_screen", 0, 0, XS - 2, YS - 2, 0);
    }
    if (clearAfter)
        clear_screen();
    return 0;
}

} // namespace

const std::vector<TileSlot>& tile_slots()
{
    return theTiles.slots;
}

// The smaller of the two counts picks the basic grid: 5 files give 3 by 2, 12 give 4 by 3, and
// more than 12 give 5 by 4. The outputs are at least 1, which tile_image_page needs because it
// divides by them.
void tile_grid(int fileCount, int maxSavedImages, int imageWidth, int viewportHeight, int* columns,
               int* rows)
{
    const int n = std::min(fileCount, maxSavedImages);
    int c = 5;
    int r = 4;
    if (n <= 4)
        c = 2, r = 2;
    else if (n <= 6)
        c = 3, r = 2;
    else if (n <= 8)
        c = 4, r = 2;
    else if (n <= 12)
        c = 4, r = 3;
    // This test and the next use the full file count and override the choice above: 40 files give
    // 6 by 6 even when maxSavedImages is 4.
    if (fileCount > 30)
        c = 6, r = 6;
    if (fileCount > 60 && imageWidth > 800)
    {
        c = imageWidth > 1100 ? 8 : 7;
        // One row for each 150 lines of viewport, so 1024 lines give 6; a viewport under 150 lines
        // still gets one row.
        r = std::max(viewportHeight / 150, 1);
    }
    if (columns)
        *columns = c;
    if (rows)
        *rows = r;
}

void tile_error_images(int errorMode, const char* pattern, int colourMode)
{
    inspection_view_link().SetViewportByMode(0);
    const std::string filePattern = pattern && *pattern ? pattern : DefaultPattern(errorMode != 0);
    const std::vector<std::string> files =
        filePattern.empty() ? std::vector<std::string>() : ListImages(filePattern);
    log_printf("tile loaded %d files from %s: X= %d Y= %d, NUm= %d", static_cast<int>(files.size()),
               filePattern.c_str(), 2, 1, 2);
    clear_screen();
    theTiles.colourMode = colourMode;
    theTiles.slots.clear();
    // The place in the pair: 0 for the left tile, 1 for the right one.
    int tile = 0;
    int shown = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        if (SkippedByCriteria(files[i]))
            continue;
        // The centres lie at one and three quarters of the width: 160 and 480 for a viewport of
        // 640.
        const int cx = viewport_width / 4 * (2 * tile + 1);
        const int cy = viewport_height / 2;
        // A skipped file does not move the place on, so the next file takes its position.
        if (!ShowTile(files[i], static_cast<int>(i), cx, cy, errorMode != 0))
            continue;
        ++shown;
        tile = 1 - tile;
        // The pair is complete, or the last file has left it half filled. Error mode stops after
        // its first pair; otherwise later pairs are loaded at the same two places, while their
        // slots keep adding up.
        if (tile == 0 || i + 1 == files.size())
        {
            if (errorMode)
                break;
            ShowColourModeLabel();
        }
    }
    log_printf("tile close after %d files", shown);
}

// Returns the index of the last file shown, which a caller can pass back as first, or 0 when the
// files run out before the page is done. In that case the label, the refresh and the action of the
// page mode are left out too.
int tile_image_page(int errorMode, const char* pattern, int colourMode, int pageMode, int first)
{
    const ErrorImageSettings& settings = error_image_settings();
    const std::string filePattern =
        pattern && *pattern ? std::string(pattern) : settings.imageFolder + "/*.p*m";
    const std::vector<std::string> files = ListImages(filePattern);
    const int fileCount = static_cast<int>(files.size());
    // Lets a page end before its grid is full: 3 files get a 2 by 2 grid and are done after the
    // third tile.
    const int n = std::min(fileCount, settings.maxSavedImages);
    int columns = 0;
    int rows = 0;
    tile_grid(fileCount, settings.maxSavedImages, XS, viewport_height, &columns, &rows);
    log_printf("tile loaded %d files from %s: X= %d Y= %d, NUm= %d", fileCount, filePattern.c_str(),
               columns, rows, columns * rows);
    int start = 0;
    if (pageMode == 3)
    {
        // Mode 3 starts at the caller's index; the other modes start at the first file, except for
        // the step back below.
        start = first;
        theTiles.lastPage = true;
    }
    else if (pageMode == 2 && theTiles.lastPage)
    {
        // Starts the page that ends at first: with a 4 by 3 grid and first = 23 it begins at 23 -
        // 12 + 1 = 12.
        start = first - columns * rows + 1;
        theTiles.lastPage = false;
    }
    else
    {
        theTiles.lastPage = false;
    }
    // Stepping back near the start of the list can give a negative index, which would be out of
    // range for files.
    start = std::max(start, 0);
    clear_screen();
    theTiles.colourMode = colourMode;
    theTiles.slots.clear();
    int tiles = 0;
    int lastShown = 0;
    bool pageDone = false;
    for (int i = start; i < fileCount && !pageDone; ++i)
    {
        if (SkippedByCriteria(files[static_cast<std::size_t>(i)]))
            continue;
        const int column = tiles % columns;
        const int row = tiles / columns;
        // Centres of equal cells: a width of 640 with 4 columns has a half cell of 80 and centres
        // at 80, 240, 400 and 560. The division comes first, so a remainder is left over at the
        // right edge.
        const int cx = viewport_width / (2 * columns) * (2 * column + 1);
        const int cy = viewport_height / (2 * rows) * (2 * row + 1);
        if (!ShowTile(files[static_cast<std::size_t>(i)], i, cx, cy, errorMode != 0))
            continue;
        ++tiles;
        lastShown = i;
        pageDone = tiles == columns * rows || tiles >= n;
    }
    if (!pageDone)
    {
        log_printf("tile close after %d files", tiles);
        return 0;
    }
    ShowColourModeLabel();
    if (pageMode == 2)
    {
        // The loop walks the live slot list, so the service called here must not start another
        // tiling, which would clear that list.
        for (const TileSlot& slot : theTiles.slots)
            error_image_services().InspectSavedTile(slot.path, slot.centreX, slot.centreY);
        console_getch();
    }
    else if (pageMode == 3)
    {
        save_screen_image_prompted();
    }
    else if (pageMode == 4)
    {
        merge_images_side_by_side();
    }
    ResetUnion();
    return lastShown;
}

// Hands out the stored name itself, so a change made through the reference applies to the next
// save.
std::string& screen_image_name()
{
    return theTiles.screenImageName;
}

int save_screen_image(int type, const char* name)
{
    // A null or empty name keeps the one from the last save.
    if (name && *name)
        theTiles.screenImageName = name;
    return SaveScreen(type, true);
}

void save_screen_image_prompted()
{
    char name[64];
    // The counter starts at 1 and is raised first, so the first suggestion is img/image_2.pgm.
    std::snprintf(name, sizeof name, "img/image_%d.pgm", ++theTiles.screenImageCounter);
    // Carries the suggested name into the request, and whatever it holds afterwards becomes the
    // screen image name.
    std::string answer = name;
    char prompt[128];
    std::snprintf(prompt, sizeof prompt, "\nType Image File name [%s] : ", name);
    error_image_services().RequestName(prompt, answer);
    theTiles.screenImageName = answer;
    // The type prompt answers with its default on the engine's mute console.
    const int type = 0;
    ConsolePrintf("\nType Image Type to Save: 0=MonoPGMvram, 1=MonoPGMgram, 2=3ChanPPM [%d] : ",
                  type);
    // Type 0 takes the mono branch, which forces the .pgm extension on the typed name. The screen
    // is left as it is, unlike in save_screen_image.
    SaveScreen(type, false);
}

void merge_images_side_by_side()
{
    ConsolePrintf("Full Frame Image Side by Side Merging function\n\nStrike 'g' to go : ");
    // Any other key gives up before a name is asked for or a file is touched.
    if (console_getch() != 'g')
        return;
    ErrorImageServices& services = error_image_services();
    // The three names go in as defaults and are shown in their prompts.
    std::string first = "img/image_1.ppm";
    std::string second = "img/image_2.ppm";
    std::string output = "img/image_dual.ppm";
    services.RequestName("\nType First  Image name [" + first + "] : ", first);
    services.RequestName("\nType Second Image name [" + second + "] : ", second);
    services.RequestName("\nType Output Image name [" + output + "] : ", output);
    dual_image_load_save(first.c_str(), second.c_str(), output.c_str());
    console_getch();
}

int load_named_image(const char* name)
{
    const char* const tag = "load_named_image";
    LogMessage(tag, "general", LOG_LEVEL_GENERAL, LOG_ENTERING, "%s", name ? name : "");
    const std::string file = name ? name : "";
    // The name is appended to the image folder, so it must be a plain file name. The test comes
    // before the erase, so a refused name leaves the current picture alone.
    if (!kyv::paths::IsSafeName(file))
    {
        log_printf("load_named_image: <%s> is not a plain file name", file.c_str());
        LogMessage(tag, "general", LOG_LEVEL_GENERAL, LOG_EXITING, "refused name");
        return -1;
    }
    erase_last_pgm();
    const std::string path = error_image_settings().imageFolder + "/" + file;
    char header[512] = {};
    int width = 0;
    int height = 0;
    const std::size_t dot = file.rfind('.');
    // Just the exact ending ".pgm" selects the grey loader; other endings, or none, go to the
    // colour loader with the image centre.
    if (dot != std::string::npos && file.substr(dot) == ".pgm")
        load_pgm_image(path.c_str(), header, sizeof header, -1, -1, &width, &height, 0);
    else
        load_ppm_image(path.c_str(), header, sizeof header, XS / 2, YS / 2, &width, &height);
    std::istringstream words(header);
    std::string location;
    std::string type;
    // The header text begins with the location and then the type; a shorter text leaves the
    // missing words empty.
    words >> location >> type;
    error_image_services().SetCurrentLocationAndType(location, type);
    const std::string title = location + " " + type;
    title_last(title.c_str(), 7, 7);
    LogMessage(tag, "general", LOG_LEVEL_GENERAL, LOG_EXITING, "default return");
    return 1;
}
