/*
 * Shows up to three features of a joint model's samples as a point cloud that can be turned.
 * Either the prepare or the plot function fills the point buffers; drawing then turns each stored
 * point, drops its depth and writes a cross into the displayed image. Turning and resetting only
 * change the stored angles and draw again, so the points are always turned from their stored
 * values. The functions that fill, turn or draw hold the joint store's lock, and some call the
 * drawing function while holding it, so the same thread must be able to take that lock twice.
 */
#include "engine/components/joints/classifier/JointMvcView.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <numbers>

namespace
{

// Both the column and the row of the cube's centre on the screen.
constexpr int kViewOrigin = 300;
// Equal to kCrossHalf, so a cross centred at the minimum has its outer arm end at pixel 0.
constexpr int kScreenMinimum = 2;
constexpr int kCrossHalf = 2;
constexpr int kFrameColour = 4;
constexpr int kLastColour = 6;
constexpr int kShownFeatures = 8;
constexpr std::array<const char*, 3> kAxisLetters{"X", "Y", "Z"};
constexpr std::array<const char*, 3> kAxisLabels{"x", "y", "z"};

// Keeps a buffer that already exists, with its contents. Running out of memory becomes false, so
// the callers can give up without an exception leaving them.
template <class T> bool Allocate(std::unique_ptr<T>& buffer)
{
    if (buffer)
        return true;
    try
    {
        buffer = std::make_unique<T>();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

double Radians(int degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

struct Point
{
    int x, y, z;
};

// Works on its own copy of the point, which both lambdas overwrite in turn. The order matters:
// with a and b at 90 degrees, (200, 0, 0) ends at (0, 0, 200) in order 0 but at (0, 200, 0) in
// order 1.
Point Turn(Point p, double a, double b, int order)
{
    const auto xy = [&](double angle) { rotate_point_xy(p.x, p.y, p.z, angle, &p.x, &p.y, &p.z); };
    const auto yz = [&](double angle) { rotate_point_yz(p.x, p.y, p.z, angle, &p.x, &p.y, &p.z); };
    if (order == 0)
    {
        xy(b);
        yz(a);
    }
    else
    {
        yz(a);
        xy(b);
    }
    return p;
}

// The screen point of a turned point.
std::array<int, 2> Screen(Point p)
{
    // Y is the depth and is dropped; Z is subtracted because rows count downwards. (200, 0, 200)
    // lands at column 500, row 100. Only the low side is limited here; PutPixel drops what lies
    // beyond the right and bottom edges.
    return {std::max(kViewOrigin + p.x, kScreenMinimum),
            std::max(kViewOrigin - p.z, kScreenMinimum)};
}

// Writes one byte at row times pitch plus column times pixel step, so the range check is what
// keeps the write inside the image. The caller checks gram for null.
void PutPixel(int x, int y, int value)
{
    if (x < 0 || y < 0 || x >= XS || y >= YS)
        return;
    gram[static_cast<std::size_t>(y) * static_cast<std::size_t>(gram_pitch) +
         static_cast<std::size_t>(x) * static_cast<std::size_t>(std::max(pixel_step, 1))] =
        static_cast<unsigned char>(value);
}

// A cross of two 5-pixel strokes into the displayed image, clipped to it.
void Cross(std::array<int, 2> at, int colour)
{
    if (gram == nullptr)
        return;
    for (int d = -kCrossHalf; d <= kCrossHalf; ++d)
    {
        PutPixel(at[0] + d, at[1], colour);
        PutPixel(at[0], at[1] + d, colour);
    }
}

// Draws one row per feature, 30 pixels apart from y 39 to 249. A feature on an axis gets the
// larger box and the axis letter; when it is on two axes, the search stops at the first. Mask flag
// 1 fills the box in colour 2, flag 0 in colour 1, and other values leave it empty.
void FeatureColumn(const JointViewPoints& a)
{
    for (int j = 0; j < kShownFeatures; ++j)
    {
        const int y = 39 + 30 * j;
        dsp_int(j + 1, 20, y - 9);
        const auto axis = std::find(a.axes.begin(), a.axes.end(), j);
        const bool shown = axis != a.axes.end();
        const int flag = a.mask[static_cast<std::size_t>(j)];
        display_set_colour(kFrameColour);
        if (shown)
        {
            display_box(30, y - 9, 42, y + 3);
            dsp_str(kAxisLetters[static_cast<std::size_t>(axis - a.axes.begin())], 48, y - 9);
        }
        else
            display_box(33, y - 6, 39, y);
        if (flag == 0 || flag == 1)
        {
            const int colour = flag == 1 ? 2 : 1;
            if (shown)
                display_fill_rect(31, y - 8, 41, y + 2, colour);
            else
                display_fill_rect(34, y - 5, 38, y - 1, colour);
        }
    }
}

// Turns the axis ends exactly as the points are turned, so both stay aligned. With both angles 0,
// X ends at (500, 300), Z at (300, 100), and Y shrinks to the centre because it points along the
// depth.
void Axes(double a, double b, int order)
{
    display_set_colour(kFrameColour);
    const std::array<Point, 3> ends{Point{200, 0, 0}, Point{0, -200, 0}, Point{0, 0, 200}};
    for (std::size_t k = 0; k < ends.size(); ++k)
    {
        const auto end = Screen(Turn(ends[k], a, b, order));
        display_line(kViewOrigin, kViewOrigin, end[0], end[1]);
        dsp_str(kAxisLabels[k], end[0] + 2, end[1]);
    }
}

// Scales lo..hi to 0..400: with lo 10 and hi 60, 35 gives 25 * 400 / 50 = 200. Equal limits use a
// span of 1 to avoid dividing by zero, and long long keeps the product from overflowing an int.
// Values outside the limits are not clamped.
int Mapped(long long value, long long lo, long long hi)
{
    const long long span = hi - lo != 0 ? hi - lo : 1;
    return static_cast<int>((value - lo) * kJointViewSpan / span);
}

// The remainder keeps the sign of a negative number, so 360 is added before the second one: -30
// gives 330.
int Modulo360(long long degrees)
{
    return static_cast<int>(((degrees % 360) + 360) % 360);
}

} // namespace

JointMvcView& joint_mvc_view()
{
    static JointMvcView view;
    return view;
}

// Goes through polar form: acos yields only 0 to pi, so the sign of y selects the lower half. The
// clamp keeps rounding from pushing acos out of its domain, and the origin is left alone because
// it has no direction. Results are cut towards zero, so repeated turns of one result would shrink
// it. Inputs are copies, so the outputs may be the same variables.
void rotate_point_xy(int x, int y, int z, double angle, int* out_x, int* out_y, int* out_z)
{
    const double r = std::hypot(static_cast<double>(x), static_cast<double>(y));
    if (r > 0.0)
    {
        double t = std::acos(std::clamp(x / r, -1.0, 1.0));
        if (y < 0)
            t = -t;
        t += angle;
        x = static_cast<int>(r * std::cos(t));
        y = static_cast<int>(r * std::sin(t));
    }
    *out_x = x;
    *out_y = y;
    *out_z = z;
}

void rotate_point_yz(int x, int y, int z, double angle, int* out_x, int* out_y, int* out_z)
{
    int turnedY = 0;
    int turnedZ = 0;
    int passed = 0;
    // Y and Z take the places of x and y, and x goes through as the untouched third value.
    rotate_point_xy(y, z, x, angle, &turnedY, &turnedZ, &passed);
    *out_x = passed;
    *out_y = turnedY;
    *out_z = turnedZ;
}

int prepare_joint_mvc_view(const std::array<int, 3>& axes, int model_index, int bad_index,
                           int with_bad, int colour_by_verdict)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    JointMvcView& view = joint_mvc_view();
    if (!s.models || model_index < 0 || model_index >= kJointMvcSlots)
        return 0;
    // Without a usable bad-data slot the model is still prepared alone.
    const bool bad = with_bad != 0 && s.bad && bad_index >= 0 && bad_index < kJointMvcSlots;
    if (!Allocate(view.a) || (bad && !Allocate(view.b)))
        return 0;
    const JointMvcModel& m = (*s.models)[static_cast<std::size_t>(model_index)];
    JointViewPoints& a = *view.a;
    // The count is limited to the column size because the loops below index by it.
    a.count = std::clamp(m.sample_count, 0, kJointViewPoints);
    const JointMvcBadData* d = bad ? &(*s.bad)[static_cast<std::size_t>(bad_index)] : nullptr;
    if (d != nullptr)
    {
        view.b->count = std::clamp(d->sample_count, 0, kJointViewPoints);
        view.b->flags = colour_by_verdict != 0 ? d->verdict : d->result;
    }
    std::copy_n(m.mask.begin(), kShownFeatures, a.mask.begin());
    for (std::size_t k = 0; k < 3; ++k)
    {
        const int h = axes[k];
        const bool none = h < 0 || h > m.feature_count - 1;
        a.axes[k] = none ? -1 : h;
        // Feature 0 only serves as a valid index when the axis shows none; its values are not used
        // then.
        const auto feature = static_cast<std::size_t>(none ? 0 : h);
        // Entry 3 serves as the low limit and entry 2 as the high one. Non-empty bad data widens
        // them, so both sets share one scale: with the model at 10..60 and bad data at 0..110, a
        // sample of 60 maps to 218 in either set.
        long long lo = m.stats[feature][3];
        long long hi = m.stats[feature][2];
        if (d != nullptr && d->sample_count > 0)
        {
            lo = std::min<long long>(lo, d->stats[feature][3]);
            hi = std::max<long long>(hi, d->stats[feature][2]);
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(a.count); ++i)
        {
            a.columns[k][i] = none ? kJointViewCentre : Mapped(m.samples[feature][i], lo, hi);
            // -1 lies outside the colours 1 to 6, so drawing falls back to kLastColour.
            a.columns[3][i] = -1;
        }
        if (d != nullptr)
            for (std::size_t i = 0; i < static_cast<std::size_t>(view.b->count); ++i)
                view.b->columns[k][i] =
                    none ? kJointViewCentre : Mapped(d->samples[feature][i], lo, hi);
    }
    return 0;
}

// Can be called before any points are loaded: the colour list and the axes are still drawn.
int draw_joint_mvc_view(int angle_a, int /*angle_third*/, int angle_b, int show_b, int order,
                        int keep_values)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const JointMvcView& view = joint_mvc_view();
    const double a = Radians(angle_a);
    const double b = Radians(angle_b);
    set_viewport_by_mode(0);
    clear_screen();
    if (view.a)
        FeatureColumn(*view.a);
    print_colour_list(620, 10);
    // Moves stored values of 0..400 to -200..200, so that they turn about the cube's centre.
    // keep_values affects the first set only; the second is always centred.
    const int shift = keep_values != 0 ? 0 : kJointViewCentre;
    if (view.a)
        for (std::size_t i = 0; i < static_cast<std::size_t>(view.a->count); ++i)
        {
            const auto& c = view.a->columns;
            const Point p{c[0][i] - shift, c[1][i] - shift, c[2][i] - shift};
            const int colour = c[3][i] >= 1 && c[3][i] <= kLastColour ? c[3][i] : kLastColour;
            Cross(Screen(Turn(p, a, b, order)), colour);
        }
    if (show_b != 0 && view.b)
        for (std::size_t i = 0; i < static_cast<std::size_t>(view.b->count); ++i)
        {
            const auto& c = view.b->columns;
            const Point p{c[0][i] - kJointViewCentre, c[1][i] - kJointViewCentre,
                          c[2][i] - kJointViewCentre};
            Cross(Screen(Turn(p, a, b, order)), view.b->flags[i] != 0 ? 2 : 1);
        }
    // Drawn after the points so that the axes lie on top; the refresh comes once everything is in
    // place.
    Axes(a, b, order);
    refresh_screen();
    return 0;
}

void reset_joint_mvc_view(int show_b)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    JointMvcView& view = joint_mvc_view();
    view.angleA = 20;
    view.angleThird = 0;
    view.angleB = 20;
    draw_joint_mvc_view(view.angleA, view.angleThird, view.angleB, show_b, 0, 0);
}

int rotate_joint_mvc_view(int show_b, int delta_a, int delta_b, int keep_values)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    JointMvcView& view = joint_mvc_view();
    // The sum is made in long long so that a large delta cannot overflow. The stored angle stays
    // within 0..359: 350 plus 20 gives 10.
    view.angleA = Modulo360(static_cast<long long>(view.angleA) + delta_a);
    view.angleB = Modulo360(static_cast<long long>(view.angleB) + delta_b);
    return draw_joint_mvc_view(view.angleA, view.angleThird, view.angleB, show_b, 0, keep_values);
}

// The four arrays must hold at least the clamped count of values. They are stored unscaled, so
// only values within 0..400 fall inside the cube. The given angles serve this one drawing; the
// view's stored angles stay, and the next rotation starts from those.
int plot_joint_mvc_points(const int* x, const int* y, const int* z, const int* colours, int count,
                          int angle_a, int angle_third, int angle_b)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    JointMvcView& view = joint_mvc_view();
    count = std::clamp(count, 0, kJointViewPoints);
    if (!Allocate(view.a))
        return 0;
    JointViewPoints& a = *view.a;
    a.count = count;
    a.axes = {0, 1, 2};
    std::fill_n(a.mask.begin(), 3, 1);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    {
        a.columns[0][i] = x[i];
        a.columns[1][i] = y[i];
        a.columns[2][i] = z[i];
        a.columns[3][i] = colours[i];
    }
    if (count > 0)
        draw_joint_mvc_view(angle_a, angle_third, angle_b, 0, 0, 0);
    return count;
}
