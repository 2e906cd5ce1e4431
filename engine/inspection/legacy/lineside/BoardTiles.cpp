/*
 * Photographs the board tile by tile and writes a text index that places the images.
 * save_whole_board_tiles asks the operator which lightings to take and calls save_board_tiles,
 * which measures the board, walks the grid row by row, moves the table once per tile and lets
 * SaveTile take the images or SkipTile report a move that failed. A TileRun carries the counts and
 * the growing index text through the run. Moves, snaps, bounds and stop requests go through the
 * replaceable functions of board_tile_services, while some calls, such as the one to goto_fid, are
 * made directly.
 */
#include "engine/inspection/legacy/lineside/BoardTiles.h"

#include "engine/inspection/legacy/board/HostAwareWaits.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"

#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/legacy/MoveIfSafe.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/paste/calibration/Scales.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cmath>
#include <filesystem>

namespace
{

constexpr const char* kTiles = "save_board_tiles";
// The tile is the camera image less this border in each direction.
constexpr int kTileBorder = 16;
constexpr int kMoveOutsideLimits = -2;
constexpr int kSystemErrorTableLimits = 8;
constexpr long long kLightingSettleMicroseconds = 20000;
constexpr int kJpegTileQuality = 50;

// Primary lighting comes first after a table move, so its branch calls wait_xytable; the other two
// follow at the same position and only pause 20 ms for the light to settle. A number other than 1
// or 2 takes the tertiary branch. The result is that of save_mono_image, which SaveTile treats as
// a failure when negative.
int SnapAndSaveCameraImage(int lighting, const std::string& path)
{
    switch (lighting)
    {
    case 1:
        set_primary_application_lighting();
        wait_xytable();
        break;
    case 2:
        set_secondary_application_lighting();
        gem_aware_sleep_microseconds(kLightingSettleMicroseconds);
        break;
    default:
        set_tertiary_application_lighting();
        gem_aware_sleep_microseconds(kLightingSettleMicroseconds);
        break;
    }
    ip_multi_snap(2);
    return save_mono_image(path.c_str(), "", 0, 0, XS, YS, 0);
}

// A file named relative to the installation (as the tile index names the
// tiles), whatever folder the engine works in: the rooted form the image
// writer takes (it keeps no drive letter), and where that lies.
std::string InInstallation(const std::string& relative)
{
    return MakeRootFolderPath(relative);
}
std::string NativeInInstallation(const std::string& relative)
{
    return kyv::paths::ToNative(InInstallation(relative)).string();
}

BoardTileServices EngineServices()
{
    // runProgram stays empty here; jpeg_convert passes it on to run_report_program as it is.
    BoardTileServices s;
    s.boardBounds = getbounds;
    s.moveTable = move_xy_if_safe;
    s.postSystemError = post_system_error;
    s.stopPending = [] { return soft_stop_requested() != 0; };
    s.snapAndSave = SnapAndSaveCameraImage;
    return s;
}

struct TileRun
{
    std::string board;
    int tileWidth = 0, tileHeight = 0;
    int saved = 0, skipped = 0;
    // Gathered in memory and written to disk only after the tile loops have ended.
    std::string index;
    // SkipTile prints this again, so the console shows the last tile saved before a table limit
    // was met.
    std::string lastTileText;
};

// Saves tile (lighting, column, row) and adds its index line; false when
// the image could not be saved (the run ends).
bool SaveTile(TileRun& run, int lighting, int column, int row, int tx, int ty, bool jpeg)
{
    BoardTileServices& services = board_tile_services();
    const std::string name =
        FormatText("tiles/%s_%d_%d_%d.pgm", run.board.c_str(), lighting, column, row);
    const std::string path = InInstallation(name);
    if (services.snapAndSave(lighting, path) < 0)
    {
        ConsolePrintf("\nError: Cannot save the image %s\n", name.c_str());
        return false;
    }
    run.lastTileText = FormatText("Tile %d %d saved as %s", row, column, name.c_str());
    ConsolePrintf("%s\n", run.lastTileText.c_str());
    // The index keeps the name relative to the installation, then the table target in microns and
    // the tile's corner in pixels: column 3 of 624-pixel tiles starts at 2 * 624 = 1248.
    run.index += FormatText("f %-20s Microns %7d %7d  Pixels %5d %5d\n", name.c_str(), tx, ty,
                            (column - 1) * run.tileWidth, (row - 1) * run.tileHeight);
    // The converter's exit code is not looked at, so a failed conversion neither ends the run nor
    // changes the count.
    if (jpeg)
        jpeg_convert(NativeInInstallation(name).c_str(), kJpegTileQuality);
    ++run.saved;
    return true;
}

void SkipTile(TileRun& run, int row, int column, int status)
{
    ConsolePrintf("\nError: image Tile %d %d coordinates outside the XY table limits\n", row,
                  column);
    if (status == kMoveOutsideLimits)
    {
        // Posted only while nothing has been skipped yet, so a board reaching past the limits
        // raises the system error at most once per run, not once per tile.
        if (run.skipped == 0)
            board_tile_services().postSystemError(kSystemErrorTableLimits);
        if (run.saved > 0)
            ConsolePrintf("\n%s\n", run.lastTileText.c_str());
    }
    else
        ConsolePrintf("XY Table Move refused\n");
    ConsolePrintf("Continuing Anyway\n");
    ++run.skipped;
}

} // namespace

BoardTileServices& board_tile_services()
{
    // Built on the first call and shared from then on. A reset assigns into this same object, so
    // references already held stay valid and see the new functions.
    static BoardTileServices services = EngineServices();
    return services;
}

void reset_board_tile_services()
{
    board_tile_services() = EngineServices();
}

int save_board_tiles(int secondary, int tertiary, int jpeg)
{
    SCAN_ENTER(kTiles, "secondary = %d, tertiary = %d, jpeg = %d", secondary, tertiary, jpeg);
    BoardTileServices& services = board_tile_services();
    set_fiducial_lighting_off();
    int limitX = 0, limitY = 0;
    xy_get_limit_switches(&limitX, &limitY);

    TileRun run;
    run.board = get_board_name();
    const std::string indexName = FormatText("tiles/%s_%d.tile", run.board.c_str(), 1);
    const std::string indexPath = NativeInInstallation(indexName);
    std::error_code error;
    std::filesystem::create_directories(NativeInInstallation("tiles"), error);
    // The grid steps by the image size less the border while the whole XS by YS image is saved, so
    // neighbouring tiles overlap by about 16 pixels.
    run.tileWidth = XS - kTileBorder;
    run.tileHeight = YS - kTileBorder;
    const int sizeX = static_cast<int>(std::lround(pixels_to_microns_x(run.tileWidth)));
    const int sizeY = static_cast<int>(std::lround(pixels_to_microns_y(run.tileHeight)));
    // The micron sizes are divisors and loop steps below: zero would divide by zero, and a step
    // that is not positive would never reach the far edge.
    if (error || run.tileWidth <= 0 || run.tileHeight <= 0 || sizeX <= 0 || sizeY <= 0)
    {
        ConsolePrintf("\n\nError: Cannot open %s to write\n", indexName.c_str());
        older_console().WaitKey();
        SCAN_EXIT(kTiles, "returning -1");
        return -1;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const int points = services.boardBounds(&x0, &y0, &x1, &y1);
    ConsolePrintf("X Pixel Size = %3d x %3d, XYtable Size = %5d x %5d Microns\n\n", run.tileWidth,
                  run.tileHeight, sizeX, sizeY);
    ConsolePrintf("X bounds are (%7d %7d) [%6d]\nY bounds are (%7d %7d) [%6d], %d Points\n", x0, x1,
                  x1 - x0, y0, y1, y1 - y0, points);
    // Rounds up so that a partial tile at the edge counts: a span of 10000 with tiles of 4000
    // gives 9999 / 4000 + 1 = 3, matching loop positions 0, 4000 and 8000 from x0.
    const int columns = (x1 - x0 - 1) / sizeX + 1;
    const int rows = (y1 - y0 - 1) / sizeY + 1;
    run.index = "! XspanMicronsY  XspanPixelsY   XImageMicronY  XVPixelsY\n";
    // The h line holds four pairs: the board's span in microns, the same span in pixels, the whole
    // grid in pixels and one tile in pixels.
    run.index +=
        FormatText("h %6d %6d  %6d %6d  %6d %6d  %4d %4d\n", x1 - x0, y1 - y0,
                   static_cast<int>(std::lround(microns_to_pixels_x(x1 - x0))),
                   static_cast<int>(std::lround(microns_to_pixels_y(y1 - y0))),
                   run.tileWidth * columns, rows * run.tileHeight, run.tileWidth, run.tileHeight);
    run.index += FormatText("s %f %7d %7d\n", get_camera_skew_angle(), sizeX, sizeY);
    // Given relative to the corner (x0, y0), the one the tile grid starts from.
    run.index += FormatText("origin %6d %6d\n", fid_table[1].x - x0, fid_table[1].y - y0);

    bool ended = false;
    int row = 1;
    // The positions are wider than int so that the last step past a bound near INT_MAX cannot
    // overflow. Row and column advance in the loop headers, so a skipped tile still uses up its
    // number and later tiles keep their places.
    for (long long y = y0; y < y1 && !ended; y += sizeY, ++row)
    {
        int column = 1;
        for (long long x = x0; x < x1 && !ended; x += sizeX, ++column)
        {
            // Read before the move but acted on by the loop conditions, so the tile in hand is
            // still taken before a requested stop ends the run.
            ended = services.stopPending();
            // x and y are a corner of the view, while the table is sent to its centre, half a view
            // further on.
            const int tx = static_cast<int>(x + get_view_width_microns() / 2);
            const int ty = static_cast<int>(y + get_view_height_microns() / 2);
            const int status = services.moveTable(tx, ty);
            if (status != 0)
            {
                SkipTile(run, row, column, status);
                continue;
            }
            // One move serves up to three lightings. The first image that cannot be saved cuts the
            // chain short and ends both loops.
            if (!SaveTile(run, 1, column, row, tx, ty, jpeg != 0) ||
                (secondary != 0 && !SaveTile(run, 2, column, row, tx, ty, jpeg != 0)) ||
                (tertiary != 0 && !SaveTile(run, 3, column, row, tx, ty, jpeg != 0)))
                ended = true;
        }
    }

    post_operator_message(
        FormatText("~~1341~~ \n ~~1342~~ %d \n ~~1343~~ %d", run.saved, run.skipped), 0, 5000, -1);
    ConsolePrintf("%d Images Saved, or %d Views+Fids\n", run.saved, c_view + 2);
    if (run.skipped > 0)
        ConsolePrintf("\n%d Images skipped: out of %d\n", run.skipped, rows * columns);
    // Also reached after a stop or a failed save, so the index then covers the tiles taken so far
    // and the returned count is theirs. If this write fails, the images stay on disk and the
    // result is -1.
    if (!kyv::files::WriteFileAtomic(indexPath, run.index, error))
    {
        ConsolePrintf("\n\nError: Cannot open %s to write\n", indexName.c_str());
        older_console().WaitKey();
        SCAN_EXIT(kTiles, "returning -1");
        return -1;
    }
    goto_fid(scan_context().fiducials, 1);
    older_console().WaitKey();
    SCAN_EXIT(kTiles, "returning %d", run.saved);
    return run.saved;
}

// Primary images are part of every run; the first two answers only add the other lightings.
// Declining the last question returns before the lighting or the table is touched. No JPEG
// conversion is asked for on this path.
int save_whole_board_tiles()
{
    ConsolePrintf("Saving the Whole PCB Image in Tiles for %s\n\n", get_board_name());
    OlderConsole& console = older_console();
    const bool secondary =
        console.AskYesNo("\nDo you want to save images with the Leds on (y/n) : ");
    const bool tertiary =
        console.AskYesNo("\nDo you want to save images with the Tertiary Leds on (y/n) : ");
    if (!console.AskYesNo("\nProceed (y/n) : "))
        return -1;
    return save_board_tiles(secondary ? 1 : 0, tertiary ? 1 : 0, 0);
}
