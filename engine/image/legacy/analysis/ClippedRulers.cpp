/*
 * Fits a horizontal ruler's band of rows into the image, outlines it in yellow when FastFlag is 0,
 * and lets get_h_ruler read it.
 */
#include "engine/image/legacy/analysis/ClippedRulers.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/links/OlderImageLinks.h"

int get_h_ruler_clipped(int x, int y, int n, int* out, int direction, int rowStep, int rowCount)
{
    // With y = 5, 5 rows and step 4 the band would start at -3; step 1 makes it start at 3, so y
    // and the row count stay.
    if (y - rowStep * (rowCount / 2) < 0)
    {
        rowStep = 1;
        if (y - rowCount / 2 < 0)
        {
            rowCount = 3;
            y = 1;
        }
    }
    if (y + rowStep * (rowCount / 2) >= YS)
    {
        rowStep = 1;
        if (y + rowCount / 2 >= YS)
        {
            rowCount = 3;
            y = YS - 2;
        }
    }
    if (older_image_services().FastFlag() == 0)
    {
        const int half = rowStep * (rowCount / 2);
        display_set_colour(DISPLAY_YELLOW);
        display_box(x, y - half, x + n, y + half);
    }
    return get_h_ruler(x, y, n, out, direction, rowStep, rowCount);
}
