/*
 * Keeps the view trim, the margins, the usable view size and the A record in one shared state. The
 * usable size is worked out from the camera view and the margins when set_usable_view_size is
 * called, so changed margins show in it after the next such call. The A record is clamped against
 * that size, which ties its result to whether the size was set beforehand.
 */
#include "engine/board/legacy/program/ViewOffsets.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/legacy/OlderLog.h"

#include <algorithm>
#include <cstdlib>

namespace
{

struct ViewOffsetState
{
    kyv::cad::ViewOffsetValues values;
    kyv::cad::UsableViewSize usable;
    int aWidth = 0;
    int aHeight = 0;
    bool aPresent = false;
};

ViewOffsetState& State()
{
    // Built on first use with the default margins; all functions here work on this one object.
    static ViewOffsetState state;
    return state;
}

int ClampOffset(int value)
{
    return std::clamp(value, 0, 10000);
}

// Reads one integer from text, advancing it; false when none stands there.
bool ScanInt(const char*& text, int& value)
{
    char* end = nullptr;
    // strtoll leaves end at the start when it finds no number, and it saturates on overflow; the
    // clamp then brings the value into int.
    const long long read = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    value = static_cast<int>(std::clamp<long long>(read, INT32_MIN, INT32_MAX));
    text = end;
    return true;
}

} // namespace

namespace kyv::cad
{

UsableViewSize usable_view_size()
{
    return State().usable;
}

void set_usable_view_size_to(int xv, int yv)
{
    State().usable = {xv, yv};
}

ViewOffsetValues view_offset_values()
{
    return State().values;
}

void reset_view_offsets()
{
    // This also sets the usable size back to 0 x 0, not just the offsets.
    State() = ViewOffsetState{};
}

void read_scales_view_margins(int x, int y)
{
    State().values.marginX = ClampOffset(x);
    State().values.marginY = ClampOffset(y);
}

void read_scales_view_trim(int x, int y)
{
    State().values.trimX = ClampOffset(x);
    State().values.trimY = ClampOffset(y);
}

bool scales_a_record_present()
{
    return State().aPresent;
}

} // namespace kyv::cad

void set_usable_view_size()
{
    ViewOffsetState& state = State();
    // The camera view size is fetched just when it is not yet known.
    if (view_size[0] <= 0 || view_size[1] <= 0)
        set_view_size();
    // The margin comes off both sides: a width of 4000 with margin 500 leaves 3000.
    state.usable.XV = view_size[0] - 2 * state.values.marginX;
    state.usable.YV = view_size[1] - 2 * state.values.marginY;
}

int set_view_offsets(int trimX, int trimY, int marginX, int marginY)
{
    ViewOffsetState& state = State();
    state.values = {ClampOffset(trimX), ClampOffset(trimY), ClampOffset(marginX),
                    ClampOffset(marginY)};
    // The new values are already in force here, so they stay even when the save fails.
    const std::optional<int> saved = scale_link().SaveScales();
    if (!saved.has_value())
    {
        log_printf("set_view_offsets: the scales file cannot be saved");
        return -1;
    }
    return *saved;
}

void get_view_offsets(int* trimX, int* trimY, int* marginX, int* marginY)
{
    const kyv::cad::ViewOffsetValues& values = State().values;
    // A null pointer means the caller does not want that value.
    if (trimX != nullptr)
        *trimX = values.trimX;
    if (trimY != nullptr)
        *trimY = values.trimY;
    if (marginX != nullptr)
        *marginX = values.marginX;
    if (marginY != nullptr)
        *marginY = values.marginY;
}

void write_scales_a_record(std::string& file)
{
    file += legacy_text::Format("A %d %d\n", State().aWidth, State().aHeight);
}

void read_scales_a_record(const char* text)
{
    ViewOffsetState& state = State();
    int width = 0;
    int height = 0;
    // Both numbers must scan before anything is stored, so half a record leaves the former one
    // untouched.
    if (text == nullptr || !ScanInt(text, width) || !ScanInt(text, height))
        return;
    // Before the view size is known there is no upper bound to hold to.
    const auto clampTo = [](int value, int limit)
    { return limit > 0 ? std::clamp(value, 0, limit) : std::max(value, 0); };
    // With XV at 3000 a width of 3500 is cut to 3000; with XV still 0 it stays 3500, and a
    // negative width becomes 0.
    state.aWidth = clampTo(width, state.usable.XV);
    state.aHeight = clampTo(height, state.usable.YV);
    state.aPresent = true;
}

void get_scales_a_record(int* width, int* height)
{
    if (width != nullptr)
        *width = State().aWidth;
    if (height != nullptr)
        *height = State().aHeight;
}
