#pragma once
// Saved images shown on the display as tiles (two error images after a
// board, or pages of a folder on request), screen images saved whole, one
// named image loaded with its title, and two colour images merged.

#include <string>
#include <vector>

struct TileSlot
{
    int x = 0; // top-left corner
    int y = 0;
    int width = 0;
    int height = 0;
    int centreX = 0;
    int centreY = 0;
    std::string path;
    std::string title;
};
// The tiles of the last screen or page shown.
const std::vector<TileSlot>& tile_slots();

// Columns and rows of a page for the number of files found.
void tile_grid(int fileCount, int maxSavedImages, int imageWidth, int viewportHeight, int* columns,
               int* rows);

// Error mode: the current board's error images, one screen of two; else
// every image of the folder (or the given pattern), two per screen.
void tile_error_images(int errorMode, const char* pattern, int colourMode);
// One page of tiles; the index of the last file shown, or 0 when the file
// list ran out before the page was full.
int tile_image_page(int errorMode, const char* pattern, int colourMode, int pageMode, int first);

// The screen image name, initially "img/image_1.pgm".
std::string& screen_image_name();
// Type 1 the graphics plane as PGM, 2 the colour planes as PPM, else vram
// as PGM, over the whole image, then the display cleared; 0.
int save_screen_image(int type, const char* name);
void save_screen_image_prompted();
void merge_images_side_by_side();
// Loads the named image of the image folder and titles it with the first
// two words of its header (location and type); 1, or -1 for a name that is
// not a plain file name.
int load_named_image(const char* name);
