#pragma once
// CTileDisplay: lays out location images as tiles in a grid over the
// display's viewport, each image centred in its cell; when a tile fills the
// grid, the grid is shown and cleared and the next tile starts at cell 0.

class CBaseDisplay;

class CTileDisplay
{
public:
    CTileDisplay(CBaseDisplay* display, int tileWidth, int tileHeight);

    // Clears the screen and the display; next tile at cell 0. False when not valid.
    bool Clear();
    // Yellow lines between the cells.
    void DrawGrid();
    // The grid when wanted, scroll (0, 0), a refresh when wanted; true.
    bool Show();
    // False when not valid, the size is not positive, the image is larger
    // than a tile or its cell lies outside the viewport.
    bool AddTile(const unsigned char* image, int w, int h);
    // One image without grid, right of the viewport centre.
    bool ShowSingle(const unsigned char* image, int w, int h, bool refreshWanted);

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int MarginX() const { return m_marginX; }
    int MarginY() const { return m_marginY; }
    int NextIndex() const { return m_nextIndex; }
    int LastTileX() const { return m_lastX; }
    int LastTileY() const { return m_lastY; }

private:
    bool m_valid = true;
    int m_tileWidth;
    int m_tileHeight;
    int m_nextIndex = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_marginX = 0;
    int m_marginY = 0;
    bool m_gridWanted = true;
    bool m_refreshWanted = true;
    CBaseDisplay* m_display;
    int m_lastX = 0;
    int m_lastY = 0;
};
