/*
 * Divides a display's viewport into equal tiles and fills them row by row, left to right. AddTile
 * centres one image in the cell given by a running index, Show draws the grid and refreshes, and
 * ShowSingle places one picture outside the grid. The constructor settles the layout once; if none
 * fits, the methods do nothing.
 */
#include "engine/image/display/TileDisplay.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"

CTileDisplay::CTileDisplay(CBaseDisplay* display, int tileWidth, int tileHeight)
    : m_tileWidth(tileWidth), m_tileHeight(tileHeight), m_display(display)
{
    // A tile size that is not positive, or no display, leaves nothing to lay out.
    if (!display || tileWidth <= 0 || tileHeight <= 0)
    {
        m_valid = false;
        return;
    }
    // Part tiles are dropped and the remainder is split: a width of 640 with tiles of 150 gives 4
    // columns and a left margin of 20.
    m_columns = display->ViewportWidth() / tileWidth;
    m_rows = display->ViewportHeight() / tileHeight;
    m_marginX = (display->ViewportWidth() - tileWidth * m_columns) / 2;
    m_marginY = (display->ViewportHeight() - tileHeight * m_rows) / 2;
    // AddTile divides by m_columns, so a layout without columns must not count as valid.
    if (m_columns <= 0 || m_rows <= 0)
        m_valid = false;
}

bool CTileDisplay::Clear()
{
    if (!m_valid)
        return false;
    clear_screen();
    m_display->Clear();
    m_nextIndex = 0;
    m_refreshWanted = true;
    return true;
}

void CTileDisplay::DrawGrid()
{
    if (!m_valid)
        return;
    m_display->SetColour(DISPLAY_YELLOW);
    const int viewportWidth = m_display->ViewportWidth();
    const int viewportHeight = m_display->ViewportHeight();
    for (int i = 1; i < m_columns; ++i)
    {
        const int x = m_marginX + i * m_tileWidth;
        m_display->DrawLine(x, 0, x, viewportHeight);
    }
    for (int i = 1; i < m_rows; ++i)
    {
        const int y = m_marginY + i * m_tileHeight;
        m_display->DrawLine(0, y, viewportWidth, y);
    }
}

bool CTileDisplay::Show()
{
    if (!m_valid)
        return false;
    if (m_gridWanted)
        DrawGrid();
    m_display->SetScroll(0, 0);
    if (m_refreshWanted)
        m_display->Refresh();
    m_nextIndex = 0;
    // The flags ShowSingle sets hold for one Show only.
    m_gridWanted = true;
    m_refreshWanted = true;
    return true;
}

bool CTileDisplay::AddTile(const unsigned char* image, int w, int h)
{
    if (!m_valid || !image || w <= 0 || h <= 0 || w > m_tileWidth || h > m_tileHeight)
        return false;
    const int n = m_nextIndex;
    // With 100 x 100 tiles, 4 columns and no margins, n = 5 and a 60 x 40 image give x = 120 and y
    // = 130.
    const int x = m_tileWidth * (n % m_columns) + m_tileWidth / 2 + m_marginX - w / 2;
    const int y = (n / m_columns) * m_tileHeight + m_tileHeight / 2 + m_marginY - h / 2;
    if (x < 0 || y < 0 || x + w >= m_display->ViewportWidth() ||
        y + h >= m_display->ViewportHeight())
        return false;
    // Advanced only after the checks, so a refused image does not use up a cell.
    m_nextIndex = n + 1;
    if (m_nextIndex >= m_columns * m_rows)
    {
        m_display->SetScroll(0, 0);
        Show();
        Clear();
    }
    m_display->PutGreyRect(x, y, x + w, y + h, image);
    m_lastX = x;
    m_lastY = y;
    return true;
}

bool CTileDisplay::ShowSingle(const unsigned char* image, int w, int h, bool refreshWanted)
{
    if (!m_valid || !image || w <= 0 || h <= 0)
        return false;
    const int viewportWidth = m_display->ViewportWidth();
    const int viewportHeight = m_display->ViewportHeight();
    // Centred at three quarters of the width: 640 wide and w = 100 give 430.
    const int x = viewportWidth / 2 + viewportWidth / 4 - w / 2;
    const int y = viewportHeight / 2 - h / 2;
    if (x < 0 || y < 0)
        return false;
    m_display->SetScroll(0, 0);
    Clear();
    m_display->PutGreyRect(x, y, x + w, y + h, image);
    m_lastX = x;
    m_lastY = y;
    // Set after Clear, which turns m_refreshWanted on.
    m_gridWanted = false;
    m_refreshWanted = refreshWanted;
    return true;
}
