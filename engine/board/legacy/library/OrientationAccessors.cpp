/*
 * Reads one orientation record of a device type and hands its values out turned for the board
 * angle, in microns or in pixels. Both readers share Get, which finds the type by name, fills just
 * the outputs the caller supplied and returns the type's index, or -1 with nothing written. The
 * smaller queries take single values from the same records in the global type table.
 */
#include "engine/board/legacy/library/OrientationAccessors.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/ScaleLink.h"

namespace
{

void Put(int* out, int value)
{
    if (out != nullptr)
        *out = value;
}

// Values 1-13 of orientation n of a record.
int V(const DeviceTypeRecord& r, int n, int k)
{
    return r.params[dev_param::OrientValue(n, k)];
}

int Get(const char* typeName, const OrientOutputs& out, int angle, int n, bool pixels)
{
    const int index = typeName != nullptr ? find_dev_type(typeName) : kLibraryNotFound;
    // check_orientation_index bounds n from above but lets negative numbers through, so n < 0 is
    // tested here as well.
    if (index < 0 || check_orientation_index(n) < 0 || n < 0)
        return -1;
    if (pixels && !scale_link().ScalesAvailable())
        return -1;
    const DeviceTypeRecord& r = dev_types[index];
    auto px = [&](int v)
    { return pixels ? static_cast<int>(scale_link().MicronsToPixelsX(v).value_or(0.0)) : v; };
    auto py = [&](int v)
    { return pixels ? static_cast<int>(scale_link().MicronsToPixelsY(v).value_or(0.0)) : v; };
    Put(out.v5, px(V(r, n, 5)));
    Put(out.v6, V(r, n, 6));
    Put(out.v7, V(r, n, 7));
    Put(out.v8, V(r, n, 8));
    Put(out.v9, V(r, n, 9));
    Put(out.v13, V(r, n, 13) & 3);
    // In microns the angle snaps to the nearest quarter turn: 50 gives 90 * (95 / 90) = 90. Pixel
    // callers must pass exactly 0, 90, 180 or 270, because another angle leaves the position and
    // size outputs unwritten.
    if (!pixels)
        angle = 90 * ((angle + 45) / 90);
    const int v1 = V(r, n, 1), v2 = V(r, n, 2), v3 = V(r, n, 3), v4 = V(r, n, 4);
    const int v10 = V(r, n, 10), v11 = V(r, n, 11);
    // x-like outputs (x1, w, x2) convert along X, y-like along Y; the sign
    // is taken after the conversion.
    switch (angle)
    {
    case 0:
        Put(out.x1, px(v1));
        Put(out.y1, py(v2));
        Put(out.w, px(v3));
        Put(out.h, py(v4));
        Put(out.x2, px(v10));
        Put(out.y2, py(v11));
        break;
    // A quarter turn maps (x, y) to (y, -x) and swaps width with height, so a record position of
    // (10, 4) comes out as (4, -10).
    case 90:
        Put(out.x1, px(v2));
        Put(out.y1, -py(v1));
        Put(out.w, px(v4));
        Put(out.h, py(v3));
        Put(out.x2, px(v11));
        Put(out.y2, -py(v10));
        break;
    case 180:
        Put(out.x1, -px(v1));
        Put(out.y1, -py(v2));
        Put(out.w, px(v3));
        Put(out.h, py(v4));
        Put(out.x2, -px(v10));
        Put(out.y2, -py(v11));
        break;
    case 270:
        Put(out.x1, -px(v2));
        Put(out.y1, py(v1));
        Put(out.w, px(v4));
        Put(out.h, py(v3));
        Put(out.x2, -px(v11));
        Put(out.y2, py(v10));
        break;
    default:
        break;
    }
    return index;
}

} // namespace

int check_orientation_index(int n)
{
    return n <= 3 ? n : -1;
}

// Returns 0 for an unknown type or an n outside 0 to 3; otherwise value 9 decides between 4 (set)
// and 2 (zero).
int get_orient_check_mode(const char* typeName, int n)
{
    const int index = typeName != nullptr ? find_dev_type(typeName) : kLibraryNotFound;
    if (index < 0 || n < 0 || n > 3)
        return 0;
    return V(dev_types[index], n, 9) != 0 ? 4 : 2;
}

int get_dev_type_orient_pixels(const char* typeName, const OrientOutputs& out, int angle, int n)
{
    return Get(typeName, out, angle, n, true);
}

int get_dev_type_orient(const char* typeName, const OrientOutputs& out, int angle, int n)
{
    return Get(typeName, out, angle, n, false);
}

int get_cur_dev_orientation_flags(int flags[4])
{
    const bool current = dev_types != nullptr && cur_dev_addr >= 0 && cur_dev_addr < n_dev_types;
    for (int i = 0; i < 4; ++i)
        flags[i] = current ? V(dev_types[cur_dev_addr], i, 8) : 0;
    return current ? cur_dev_addr : -1;
}
