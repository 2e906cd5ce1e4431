#pragma once
// The layout of a character verification set: each entry cuts one region
// out of an image file (a single image, or one frame of a strip of seven
// frames stacked vertically) as a grey tile.

#include <string>
#include <vector>

#include "engine/board/layouts/Layout.h"

inline constexpr int kOcvSingleImage = 100;
inline constexpr int kOcvFrameStrip = 101;
inline constexpr int kOcvStripFrames = 7;

struct OcvEntry
{
    std::string fileName;
    // The channel of a single image; the frame (modulo 7) of a strip.
    int index = 0;
    // The region, columns x0 to x1 and rows y0 to y1 (both included); any
    // value negative: the whole image or frame.
    int x0 = -1;
    int y0 = -1;
    int x1 = -1;
    int y1 = -1;
    int kind = kOcvSingleImage;
};

class OCVLayout : public Layout
{
public:
    // Cuts a tile for each entry (regions under 2 pixels wide or high and
    // unknown kinds give none), empties the entry list and lays the tiles
    // out; false when an image file could not be read.
    bool DoLayout() override;
    // Empties the entry list, then the tiles.
    void ClearLayout() override;

    std::vector<OcvEntry>& Entries() { return entries_; }

private:
    std::vector<OcvEntry> entries_;
};
