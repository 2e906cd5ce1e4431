#pragma once
// A layout arranges small images (tiles) and one caption image into one
// compact picture, such as the character images of a character recognition
// or verification set shown together. The placement tries every number of
// rows and the caption beside or above the tiles, and keeps the picture
// whose proportions come nearest to 3 : 2.

#include <vector>

#include "engine/image/CImage.h"

struct LayoutTile
{
    CImage image;
    int x = 0;
    int y = 0;
};

class Layout
{
public:
    Layout() = default;
    virtual ~Layout() = default;
    Layout(const Layout&) = default;
    Layout& operator=(const Layout&) = default;

    // Places the tiles and the caption; true.
    virtual bool DoLayout();
    // Frees every tile's image and empties the tile list.
    virtual void ClearLayout();

    // Places the tiles in rows (list order, ceil(n / rows) a row), each
    // row spread evenly over the widest row and its tiles centred on it.
    void LayoutTiles(int rows);
    // The picture's size: the spacing + the furthest tile end (and the
    // caption's with withCaption) + 1.
    void ComputeBounds(int& width, int& height, bool withCaption) const;

    std::vector<LayoutTile>& Tiles() { return tiles_; }
    const std::vector<LayoutTile>& Tiles() const { return tiles_; }
    LayoutTile& Caption() { return caption_; }
    const LayoutTile& Caption() const { return caption_; }
    int Spacing() const { return spacing_; }

protected:
    std::vector<LayoutTile> tiles_;

private:
    int spacing_ = 10;
    LayoutTile caption_;
};
