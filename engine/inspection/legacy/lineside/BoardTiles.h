#pragma once
// Board tiles: the whole board saved as a grid of camera tiles (PGM files
// under tiles/, with a text index that lets a viewer place them), each
// optionally converted to JPEG by the site's converter.

#include "engine/inspection/legacy/images/ImageSaveState.h"

#include <functional>
#include <string>

// The quality range the converter is asked for.
inline constexpr int kJpegQualityMin = 15;
inline constexpr int kJpegQualityMax = 75;
// The registry key and value naming the converter, and its default.
inline constexpr const char* kJpegConverterKey = "KT-4\\JpegConverter";
inline constexpr const char* kJpegConverterValue = "Program";
inline constexpr const char* kDefaultJpegConverter = "cjpeg";

// What the tile run asks of the machine; each defaults to the engine's own
// (tests replace them).
struct BoardTileServices
{
    // Bounding box of the board's devices, blocks and panel offsets
    // (microns); the point count.
    std::function<int(int* x0, int* y0, int* x1, int* y1)> boardBounds;
    // Absolute table move: 0, -2 outside the table limits, else refused.
    std::function<int(int x, int y)> moveTable;
    std::function<bool(int error)> postSystemError;
    std::function<bool()> stopPending;
    // Sets the lighting (1 primary, 2 secondary, 3 tertiary), snaps and
    // saves the whole camera image to `path`: >= 0, or negative when the
    // image could not be saved.
    std::function<int(int lighting, const std::string& path)> snapAndSave;
    // How the converter is started.
    ProgramRunner runProgram;
};

BoardTileServices& board_tile_services();
// The engine's own services back (tests).
void reset_board_tile_services();

// The number of images saved, or -1 when the index cannot be written.
int save_board_tiles(int secondary, int tertiary, int jpeg);
// Every lighting's tiles after the operator's confirmations (the engine's
// console answers yes); -1 when not confirmed.
int save_whole_board_tiles();
// Converts a PGM file to "<name>.jpg" at `quality` (kept to 15-75): the
// converter's exit code, -1 when it could not run.
int jpeg_convert(const char* file, int quality);
