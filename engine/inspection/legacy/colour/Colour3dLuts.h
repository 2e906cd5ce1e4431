#pragma once
// The machine-wide three-dimensional colour tables of the older inspection:
// every colour, quantised to 16 x 16 x 16 cells, maps to a small class
// (1 paste, 2 the colour to cut back, 0 unknown, further classes as
// trained). Training paints the cells of sampled colours; classification
// looks up the pixels of a box, counts the classes and can repaint the
// planes. The tables are kept per board program (cad/<prog>.cls smoothed,
// cad/<prog>.clr raw) or globally under colour/. The scan thread classifies
// while bus requests (the lighting record) train, zero and save: every
// function below holds the tables' lock.

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kColour3dLevels = 16;
inline constexpr int kColour3dCells = kColour3dLevels * kColour3dLevels * kColour3dLevels;
// Classes a training may paint; the class histogram has one bin for each.
inline constexpr int kColour3dMaxClass = 7;
inline constexpr int kColour3dClassBins = kColour3dMaxClass + 1;
inline constexpr int kColour3dMaxSamples = 10239;

enum Colour3dTable : int
{
    kColour3dRaw = 0,
    kColour3dSmoothed,
    kColour3dCount,
    kColour3dClash,
    kColour3dSmoothedCount,
    kColour3dSmoothedClash,
    kColour3dTableCount
};

struct Colour3dClassRecord
{
    std::string name; // at most 31 characters
    std::array<int, 3> mean{};
    std::array<int, 3> sigma{};
    std::array<int, 3> hsl{};
    int samples = 0;
    std::array<int, 4> box{}; // centre x, y, width, height
    int smooth = 0;
    int colourClass = 0;
};

struct Colour3dLutState
{
    std::array<std::vector<int>, kColour3dTableCount> tables;
    int hueFlag = 0;
    // Training samples of the process, with the class (mod 7) of each.
    std::vector<int> sampleRed, sampleGreen, sampleBlue, sampleClass;
    std::array<Colour3dClassRecord, kColour3dClassBins> classes{};
    int colourDataMarker = 0;
    int trainingCounter = 0;
    std::string loadedBoard;
    bool loaded = false;
    bool ownTables = false;
    int saveCounter = 0;
    std::array<int, kColour3dClassBins> histogram{};
    Colour3dLutState();
};

std::unique_lock<std::recursive_mutex> lock_colour_3d_luts();
Colour3dLutState& colour_3d_luts();

// The cell of a colour: (c3 / 16) * 256 + (c2 / 16) * 16 + c1 / 16, each
// component held to 0-255. Inline: it is looked up for every pixel.
inline int colour_3d_cell(int c1, int c2, int c3)
{
    const auto level = [](int c) { return (c < 0 ? 0 : (c > 255 ? 255 : c)) >> 4; };
    return (level(c3) << 8) | (level(c2) << 4) | level(c1);
}

// The text of one table file and the reading of its lines: the number of
// cells read (at most kColour3dCells; further cells are left out), the hue
// flag set from an "H" line. Only a line's first 199 characters count.
std::string colour_3d_lut_text(const std::vector<int>& table, std::string_view path, int hueFlag);
int read_colour_3d_lut_lines(const std::vector<std::string>& lines, std::vector<int>& table,
                             int& hueFlag);

// Reads the board's tables (else the global ones) and the four count and
// clash tables. Nothing without colour or when the board's are loaded. 0.
int load_colour_3d_luts();
// which 1: the program's files; other values the global ones, 0 deleting
// the program's .cls, .clr and .pacl first; -1 stands for the own-tables
// flag. The save counter.
int save_colour_3d_luts(int which);
int zero_colour_3d_luts();
int reset_colour_3d_luts();

// Classifies the box (end-exclusive) of vram, vram2, vram3: the classes
// low <= class < high are drawn and, by write, repainted (bit 0: the three
// planes in the class grey; bit 1: vram_cache, class 1 in its grey and
// others 0). Mode bit 0 smooths the rows, bit 1 looks up the smoothed
// table. The pixels changed.
int classify_colour_box(int x1, int y1, int x2, int y2, int mode, int lines, int low, int high,
                        int write);
// The cut-back colour (class 2) repainted in the three planes.
int recolour_box(int x1, int y1, int x2, int y2);
// Paste (class 1) marked in vram_cache: the paste pixels.
int mark_paste_colour_pixels(int x1, int y1, int x2, int y2);
// Paints the cells of the box's colours with the class (0-7; others are
// refused and logged, -1). The training counter.
int train_colour_3d_lut(int cx, int cy, int width, int height, int colourClass, int smooth,
                        const char* name);
void print_colour_list(int x, int y);
