#pragma once
// The layout of a character recognition set: each entry's expected texts
// rendered as one tile, sized from the entries' images.

#include <string>
#include <vector>

#include "engine/board/layouts/Layout.h"

struct OcrEntry
{
    CImage image;
    std::vector<std::string> texts;
};

class OCRLayout : public Layout
{
public:
    // The character height that fills the entries' images with their texts:
    // ceil(mean of sqrt(width * height / length) + 0.5) over the non-empty
    // texts; 0 without any.
    int ComputeTextSize() const;
    // Renders one tile for each entry of at least 2 x 2 pixels (empty when
    // it has no text), empties the entry list and lays the tiles out. When
    // the caption dwarfs the tiles (a scale above 1.1), the tiles are left
    // empty.
    bool DoLayout() override;
    // Empties the entry list, then the tiles.
    void ClearLayout() override;

    std::vector<OcrEntry>& Entries() { return entries_; }

private:
    std::vector<OcrEntry> entries_;
};
