/*
 * Collects coloured, labelled boxes in the scan thread's component context and draws them with
 * labels placed so as not to collide. add_error_box appends to a bounded list, draw_error_boxes
 * paints it without emptying it, and clear_error_boxes empties it and restarts the label spacing.
 * The same context carries the component box and the row registers, which are set and read back
 * independently of the list.
 */
#include "engine/components/boxes/ErrorBoxes.h"

#include "engine/components/boxes/ColourThresholdMap.h"
#include "engine/components/boxes/Labels.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

using kyv::checked::ClampToInt;
using kyv::components::component_context;
using kyv::components::scan_thread_components;

namespace
{

constexpr int kNoLabelsMode = 5;
constexpr int kThresholdMapMode = 1;
constexpr int kThresholdMapLevel = 160;

// A box goes beside its label (to the right) when it is wider than high or
// its neighbour lies more above or below it than beside it.
bool LabelToTheRight(const ErrorBox& box, const ErrorBox& neighbour)
{
    // Distances are taken between top left corners. A square box whose neighbour lies 5 across and
    // 30 down gets its label on the right, where the neighbour's column leaves room.
    return box.x2 - box.x1 > box.y2 - box.y1 ||
           std::abs(static_cast<long long>(neighbour.x1) - box.x1) <
               std::abs(static_cast<long long>(neighbour.y1) - box.y1);
}

// The label centred under the box unless it would overlap the previous
// centred label on the same row.
void DrawLabelUnder(const ErrorBox& box, LabelRun& run)
{
    const int cx = static_cast<int>((static_cast<long long>(box.x1) + box.x2) / 2);
    // Half the label's width, at four pixels a character. Five characters centred at 100 reach
    // from 80 to 120, so the next label on that row must start beyond 128 or it is left out.
    const int half = 4 * static_cast<int>(std::strlen(box.label.data()));
    if (static_cast<long long>(cx) - half > run.rightEnd + 8LL || box.y2 != run.row)
    {
        draw_centred_label(box.label.data(), ClampToInt(box.y2 + 10LL), cx);
        run.rightEnd = ClampToInt(static_cast<long long>(cx) + half);
        run.row = box.y2;
    }
}

} // namespace

void add_error_box(int x1, int y1, int x2, int y2, int colour, const char* label)
{
    ErrorBoxList& list = scan_thread_components().errorBoxes;
    // A full list drops further boxes silently.
    if (list.count >= kMaxErrorBoxes)
        return;
    ErrorBox& box = list.boxes[static_cast<std::size_t>(list.count++)];
    box = ErrorBox{x1, y1, x2, y2, colour, {}};
    // strncpy adds no terminator when it cuts a long label; the zeroed last character, which is
    // not copied over, provides it. A null label stays empty.
    if (label != nullptr)
        std::strncpy(box.label.data(), label, box.label.size() - 1);
}

void clear_error_boxes()
{
    auto& context = scan_thread_components();
    context.errorBoxes.count = 0;
    // With -9 the spacing test becomes a left end above -1, so a first label starting at column 0
    // or later is drawn.
    context.labelRun.rightEnd = -9;
}

const ErrorBoxList& error_boxes()
{
    return component_context().errorBoxes;
}

int draw_error_boxes(int mode)
{
    auto& context = scan_thread_components();
    const ErrorBoxList& list = context.errorBoxes;
    for (int i = 0; i < list.count; ++i)
    {
        const ErrorBox& box = list.boxes[static_cast<std::size_t>(i)];
        // The neighbour is the next box, or the previous one for the last box. A single box is its
        // own neighbour at distance 0, so its shape alone decides where the label goes.
        const int other = i + 1 < list.count ? i + 1 : i > 0 ? i - 1 : i;
        const ErrorBox& neighbour = list.boxes[static_cast<std::size_t>(other)];
        // The map comes first because it paints over the whole box and changes the display colour;
        // the outline and its colour have to follow.
        if (mode == kThresholdMapMode)
            draw_colour_threshold_map(box.x1, box.y1, box.x2, box.y2, kThresholdMapLevel);
        display_set_colour(box.colour);
        log_printf("erbox %3d %3d %3d %3d %s", box.x1, box.y1, box.x2, box.y2, box.label.data());
        // A box without width or height is drawn as a line.
        if (box.x2 != box.x1 && box.y2 != box.y1)
            display_box(box.x1, box.y1, box.x2, box.y2);
        else
            display_line(box.x1, box.y1, box.x2, box.y2);
        if (mode == kNoLabelsMode)
            continue;
        if (LabelToTheRight(box, neighbour))
            dsp_str(box.label.data(), ClampToInt(box.x2 + 10LL), box.y1);
        else
            DrawLabelUnder(box, context.labelRun);
    }
    return list.count;
}

int get_error_box_centre(int* x, int* y)
{
    const ErrorBoxList& list = component_context().errorBoxes;
    int cx = 0, cy = 0;
    // The first box in the list decides. An empty list gives (0, 0) and a return of 0, and null
    // outputs are skipped.
    if (list.count > 0)
    {
        const ErrorBox& box = list.boxes[0];
        cx = static_cast<int>((static_cast<long long>(box.x1) + box.x2) / 2);
        cy = static_cast<int>((static_cast<long long>(box.y1) + box.y2) / 2);
    }
    if (x != nullptr)
        *x = cx;
    if (y != nullptr)
        *y = cy;
    return list.count > 0 ? 1 : 0;
}

void set_comp_box(int x1, int y1, int x2, int y2)
{
    scan_thread_components().componentBox = PixelBox{x1, y1, x2, y2};
}

void get_comp_box_size_and_centre(int* width, int* height, int* cx, int* cy)
{
    const PixelBox& box = component_context().componentBox;
    const auto put = [](int* out, long long value)
    {
        if (out != nullptr)
            *out = ClampToInt(value);
    };
    // Corners 10 and 20 give width 10 and centre 15. restore_masked_box expects exactly these
    // figures and adds its own margin of 2 to the size.
    put(width, static_cast<long long>(box.x2) - box.x1);
    put(height, static_cast<long long>(box.y2) - box.y1);
    put(cx, (static_cast<long long>(box.x1) + box.x2) / 2);
    put(cy, (static_cast<long long>(box.y1) + box.y2) / 2);
}

void set_dsp_reg_for_row(int x1, int y1, int x2, int y2)
{
    scan_thread_components().rowRegisters = PixelBox{x1, y1, x2, y2};
    log_printf("set_dsp_reg_for_row %3d %3d %3d %3d", x1, y1, x2, y2);
}

void get_dsp_reg_for_row(int* x1, int* y1, int* x2, int* y2)
{
    const PixelBox& box = component_context().rowRegisters;
    for (auto [out, value] : {std::pair{x1, box.x1}, std::pair{y1, box.y1}, std::pair{x2, box.x2},
                              std::pair{y2, box.y2}})
        if (out != nullptr)
            *out = value;
}

void draw_marked_line(int x1, int y1, int x2, int y2, int colour)
{
    // Colour 0 keeps the current display colour. Another colour is set even when the fast flag
    // suppresses the line, so it also applies to later drawing.
    if (colour != 0)
        display_set_colour(colour);
    if (older_image_services().FastFlag() < 1)
        display_line(x1, y1, x2, y2);
}
