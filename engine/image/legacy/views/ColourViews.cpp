/*
 * Builds colour views by reading rows of the three planes into int buffers, converting them and
 * writing them back as bytes into gram or vram. ReadPlaneRows feeds the component, derived-plane
 * and smoothing views, and PutRow is the one place where int rows are stored as bytes. Hue,
 * saturation and lightness come from the linked image services, whose conversion can fail.
 * Placement in the titled view follows the last image box. The planes are shared globals, and vram
 * is redirected for a moment while rows are read.
 */
#include "engine/image/legacy/views/ColourViews.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <vector>

namespace
{

// Widest row handled; the views cut wider boxes to this many columns from the left.
constexpr int kMaximumColumns = 1300;

// Changes the caller's row as well: 5 becomes 0 both there and in the plane, while 300 is stored
// as 255 but stays 300 in the row. A missing plane or a row outside the image returns before
// anything is changed.
void PutRow(unsigned char* plane, int pitch, int* values, int x, int y, int n)
{
    if (!plane || !values || y < 0 || y >= YS)
        return;
    for (int i = 0; i < n; ++i)
    {
        if (values[i] < 8)
            values[i] = 0;
        const int column = x + i;
        // The column is checked for each value, so a row that starts left of the image still shows
        // its visible part.
        if (column >= 0 && column < XS)
            plane[static_cast<std::ptrdiff_t>(y) * pitch + column] =
                static_cast<unsigned char>(std::clamp(values[i], 0, 255));
    }
}

// Work rows for red, green and blue. g and b are copies of r, which works because members are
// initialised in declaration order: r has to stay first.
struct PlaneRows
{
    std::vector<int> r, g, b;
    explicit PlaneRows(int n) : r(static_cast<std::size_t>(n)), g(r), b(r) {}
};

// The rows of the three planes at y from x on (n values).
void ReadPlaneRows(PlaneRows& rows, int x, int y, int n)
{
    // read_row_profile has no plane argument, so vram is pointed at each plane in turn and put
    // back at the end. Nothing else may use vram in between, and an early exit from the loop would
    // leave it on the wrong plane.
    unsigned char* const current = vram;
    unsigned char* planes[3] = {vram, vram2, vram3};
    std::vector<int>* out[3] = {&rows.r, &rows.g, &rows.b};
    for (int k = 0; k < 3; ++k)
    {
        // A missing plane thus reads as zeros instead of keeping the previous row's values.
        std::fill(out[k]->begin(), out[k]->end(), 0);
        if (!planes[k])
            continue;
        vram = planes[k];
        read_row_profile(out[k]->data(), x, y, n);
    }
    vram = current;
}

} // namespace

void put_row_in_gram(int* values, int x, int y, int n)
{
    PutRow(gram, gram_pitch, values, x, y, n);
}

void put_row_in_vram(int* values, int x, int y, int n)
{
    PutRow(vram, image_pitch, values, x, y, n);
}

void put_rgb_rows_in_gram(int* a, int* b, int* c, int x, int y, int dy, int n)
{
    put_row_in_gram(a, x, y - dy, n);
    put_row_in_gram(b, x, y, n);
    put_row_in_gram(c, x, y + dy, n);
}

// A negative dx or dy moves the copy right or down. The title starts on the row just below the
// copied block, since box.y2 is itself excluded from the copy. Without a title the block is still
// copied and framed.
void show_image_block_titled(const unsigned char* image, int dx, int dy, int colour,
                             const char* title)
{
    const LastImageBox& box = last_image_box();
    const int x = std::max(box.x1 - dx, 0);
    const int y = std::max(box.y1 - dy, 0);
    copy_image_to_display_block(image, box.x1, box.y1, box.x2, box.y2, gram, x, y);
    display_set_colour(colour);
    if (title)
        dsp_str(title, x, box.y2 - dy);
    display_box(x, y, box.x2 - dx, box.y2 - dy);
}

// Spreads each source row over three bands, dx to the right: hue dy above, saturation level with
// the source, lightness dy below. Bands overlap when dy is smaller than the box height.
void show_colour_components(int x1, int y1, int x2, int y2, int dx, int dy)
{
    const int n = std::min(x2 - x1, kMaximumColumns);
    if (n <= 0)
        return;
    OlderImageServices& services = older_image_services();
    PlaneRows rows(n);
    std::vector<int> hue(static_cast<std::size_t>(n)), sat(hue), light(hue);
    for (int y = y1; y < y2; ++y)
    {
        ReadPlaneRows(rows, x1, y, n);
        // A failed conversion ends the view at once: rows already written stay and the labels are
        // not drawn.
        if (!services.RgbToHsl(rows.r.data(), rows.g.data(), rows.b.data(), hue.data(), sat.data(),
                               light.data(), n))
            return;
        put_rgb_rows_in_gram(hue.data(), sat.data(), light.data(), x1 + dx, y, dy, n);
    }
    display_set_colour(4);
    dsp_str("Hue", x1 + dx, y2 - dy);
    dsp_str("Sat", x1 + dx, y2);
    dsp_str("Inten", x1 + dx, y2 + dy);
}

void render_colour_planes(int x1, int y1, int x2, int y2, int mode)
{
    const int n = std::min(x2 - x1, kMaximumColumns);
    if (n <= 0)
        return;
    OlderImageServices& services = older_image_services();
    PlaneRows rows(n);
    std::vector<int> hue(static_cast<std::size_t>(n)), sat(hue), light(hue), zero(hue.size(), 0);
    std::vector<int> out(hue.size());
    // Starts at row 0 at the earliest, while rows past the bottom are dropped by PutRow.
    for (int y = std::max(y1, 0); y < y2; ++y)
    {
        ReadPlaneRows(rows, x1, y, n);
        const int* r = rows.r.data();
        const int* g = rows.g.data();
        const int* b = rows.b.data();
        bool have = true;
        switch (mode)
        {
        case 4:
        case 5:
        case 6:
            have = services.RgbToHsl(r, g, b, hue.data(), sat.data(), light.data(), n);
            out = mode == 4 ? hue : mode == 5 ? sat : light;
            break;
        case 7:
            // The zero row stands in for the plane left out, and the hue goes straight into out;
            // saturation and lightness are discarded.
            have = services.RgbToHsl(r, g, zero.data(), out.data(), sat.data(), light.data(), n);
            break;
        case 8:
            have = services.RgbToHsl(r, zero.data(), b, out.data(), sat.data(), light.data(), n);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
            for (int i = 0; i < n; ++i)
            {
                // With r 60, g 100 and b 80, mode 10 gives 120 and mode 11 gives 180. With r 80
                // and g 90 the difference is 10, so mode 12 gives 0 and mode 13 gives 255. PutRow
                // later turns results below 8 into 0.
                if (mode == 10)
                    out[static_cast<std::size_t>(i)] = std::clamp(g[i] + b[i] - r[i], 0, 255);
                else if (mode == 11)
                    out[static_cast<std::size_t>(i)] = std::min(g[i] + b[i], 255);
                else
                    out[static_cast<std::size_t>(i)] =
                        g[i] - r[i] >= (mode == 12 ? 11 : 6) ? 255 : 0;
            }
            break;
        default:
            have = false;
        }
        // An unknown mode or a failed conversion leaves this row of gram as it was, and the loop
        // goes on.
        if (have)
            put_row_in_gram(out.data(), x1, y, n);
    }
}

// Replaces the first plane by the hue of the smoothed colours. Each row is read into its buffers
// before its hue overwrites it, but the old contents are then gone: a second run would take hue
// for red. A failed conversion leaves the rows above already replaced.
void smooth_colour_rows_into_vram(int x1, int y1, int x2, int y2)
{
    const int n = std::min(x2 - x1, kMaximumColumns);
    if (n <= 0)
        return;
    PlaneRows rows(n);
    PlaneRows smoothed(n);
    std::vector<int> hue(static_cast<std::size_t>(n)), sat(hue), light(hue);
    for (int y = y1; y < y2; ++y)
    {
        ReadPlaneRows(rows, x1, y, n);
        smoother(rows.r.data(), smoothed.r.data(), n, 1);
        smoother(rows.g.data(), smoothed.g.data(), n, 1);
        smoother(rows.b.data(), smoothed.b.data(), n, 1);
        if (!older_image_services().RgbToHsl(smoothed.r.data(), smoothed.g.data(),
                                             smoothed.b.data(), hue.data(), sat.data(),
                                             light.data(), n))
            return;
        put_row_in_vram(hue.data(), x1, y, n);
    }
}

void show_colour_overview()
{
    OlderImageServices& services = older_image_services();
    // No known application, or one numbered below 9, leaves the screen untouched.
    const auto application = services.CurrentApplication();
    if (!application || *application < 9)
        return;
    clear_screen();
    // The map's box is inclusive: the whole image ends at XS - 1, YS - 1.
    services.DrawColourThresholdMap(0, 0, XS - 1, YS - 1, 160);
    refresh_screen();
}

void show_colour_view()
{
    const LastImageBox& box = last_image_box();
    // The margins keep the copies apart, with the 16 extra rows leaving room for the title under
    // each block: a 40 x 30 box steps by 48 columns and 46 rows.
    const int w = box.x2 - box.x1 + 8;
    const int h = box.y2 - box.y1 + 16;
    clear_screen();
    OlderImageServices& services = older_image_services();
    if (services.ColourInspection())
    {
        // With room to the left and above, the planes go in a column left of the box, blue above,
        // green level and red below, and the hue, saturation and lightness bands go to its right.
        if (box.x1 >= w && box.y1 >= h)
        {
            show_image_block_titled(vram, w, -h, 1, "Red");
            show_image_block_titled(vram2, w, 0, 2, "Green");
            show_image_block_titled(vram3, w, h, 6, "Blue");
            show_colour_components(box.x1, box.y1, box.x2, box.y2, w, h);
        }
        else if (w < XS / 7)
        {
            // Negative offsets place the planes to the right at one, two and three widths, blue
            // nearest. The bound of a seventh of the image keeps this for narrow boxes; flat ones
            // get the same order downwards.
            show_image_block_titled(vram, -3 * w, 0, 1, "Red");
            show_image_block_titled(vram2, -2 * w, 0, 2, "Green");
            show_image_block_titled(vram3, -w, 0, 6, "Blue");
        }
        else if (h <= YS / 7)
        {
            show_image_block_titled(vram, 0, -3 * h, 1, "Red");
            show_image_block_titled(vram2, 0, -2 * h, 2, "Green");
            show_image_block_titled(vram3, 0, -h, 6, "Blue");
        }
    }
    // Runs for every application, also when no plane copies fitted or colour inspection is off.
    services.DrawColourThresholdMap(box.x1, box.y1, box.x2, box.y2, 160);
    refresh_screen();
}
