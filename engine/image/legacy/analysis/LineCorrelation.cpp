#include "engine/image/legacy/analysis/LineCorrelation.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/LVect.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

int corr_display_flags = 0;
int corr_peak_position = 0;
int corr_last_value = 0;
int corr_last_position = 0;
int* corr_shared_vectors[3] = {nullptr, nullptr, nullptr};

namespace
{

constexpr int kUnsetX = 710;
constexpr int kUnsetY = 510;
constexpr int kKernelCapacity = 36;

struct ProfileGraph
{
    int x;
    int y;
    int colour;
    l_vect* vector;
    l_vect copy;
};

struct CorrelationTool
{
    bool ready = false;
    l_vect profile, work, smoothed, result, kernel;
    std::array<l_vect, 3> shared;
    std::vector<int> scratchA, scratchB;
    std::array<ProfileGraph, 5> graphs{};
    std::array<int, CORR_C_FIELDS> c{0, 0, 0, 115, 20, 1, 5, 3, 100, 4};
    std::array<int, CORR_CAPITAL_C_FIELDS> C{0, 1, 50, 17, 1, 18, 21, 13, 13, 0, 25, 1, 100};
    int savedFlags = 0;
    int resultRounds = 1;
    int workLength = 0;
};

CorrelationTool theTool;

int& Mode()
{
    return theTool.C[0];
}

int Length(const l_vect& v)
{
    return v.count - v.start;
}

void LoadDeviceKernel()
{
    const std::optional<std::array<int, 4>> offsets =
        older_image_services().CurrentDeviceFilterOffsets();
    if (!offsets.has_value())
        return;
    std::copy(offsets->begin(), offsets->end(), theTool.kernel.data);
    theTool.kernel.count = 4;
    theTool.kernel.start = 0;
}

void LogAllocationFailure()
{
    if (std::FILE* file = open_older_file("log/mystery_getch.log", "a"))
    {
        std::fprintf(file, "corr_init get_ch() at %s\n", current_date_time());
        std::fclose(file);
    }
}

} // namespace

int corr_init()
{
    if (theTool.ready)
        return 0;
    const int length = std::max(XS, YS) + 4;
    bool ok = true;
    for (l_vect* v : {&theTool.profile, &theTool.work, &theTool.smoothed, &theTool.result})
        ok = alloc_l_vect(v, length) == 0 && ok;
    ok = alloc_l_vect(&theTool.kernel, kKernelCapacity) == 0 && ok;
    for (std::size_t i = 0; i < theTool.shared.size(); ++i)
    {
        ok = alloc_l_vect(&theTool.shared[i], std::max(XS, 1)) == 0 && ok;
        corr_shared_vectors[i] = theTool.shared[i].data;
    }
    if (!ok)
    {
        LogAllocationFailure();
        return -1;
    }
    theTool.scratchA.assign(static_cast<std::size_t>(std::max(XS, 1)), 0);
    theTool.scratchB.assign(static_cast<std::size_t>(std::max(XS, 1)), 0);
    theTool.kernel.count = 4;
    theTool.graphs = {{{100, 150, 3, &theTool.work, {}},
                       {100, 300, 3, &theTool.smoothed, {}},
                       {100, 400, 1, &theTool.result, {}},
                       {356, 300, 3, &theTool.shared[0], {}},
                       {380, 300, 4, &theTool.shared[1], {}}}};
    for (ProfileGraph& graph : theTool.graphs)
        alloc_l_vect(&graph.copy, length);
    theTool.ready = true;
    return 0;
}

void corr_get_line_profile(int x0, int y0, int x1, int y1, l_vect* profile, CorrLineInfo* info)
{
    if (!profile || !profile->data)
        return;
    profile->count = 0;
    profile->start = 0;
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int length = std::max(dx, dy);
    bool reversed = false;
    if (length > profile->capacity - 4)
        return; // a line longer than any image row or column reads nothing
    const int lines = theTool.c[5];
    const int spacing = theTool.c[6];
    if (dx != 0 && dy != 0)
    {
        profile->count = get_line_profile(x0, y0, x1, y1, profile->data);
    }
    else if (dy == 0)
    {
        reversed = x1 < x0;
        get_h_ruler(std::min(x0, x1), y0, dx, profile->data, reversed ? -1 : 1, spacing, lines);
        profile->count = dx;
    }
    else
    {
        reversed = y1 < y0;
        get_v_ruler(x0, std::min(y0, y1), dy, profile->data, reversed ? -1 : 1, spacing, lines);
        profile->count = dy;
    }
    if (info)
        *info = {x0, y0, x1, y1, dx != 0 && dy != 0, reversed ? 1 : 0, profile};
}

void corr_line_profile_wide(int x0, int y0, int x1, int y1, l_vect* profile)
{
    if (!profile || !profile->data)
        return;
    const int w = std::abs(x1 - x0);
    const int h = std::abs(y1 - y0);
    profile->start = 0;
    profile->count = 0;
    if (std::max(w, h) > profile->capacity - 4)
        return;
    if (h < w)
    {
        int middle = (y0 + y1) / 2;
        if (middle % 2 != 0)
            ++middle;
        get_h_ruler(x0, middle, w, profile->data, 1, 2, h / 2);
        profile->count = w;
    }
    else
    {
        get_v_ruler((x0 + x1) / 2, y0, h, profile->data, 1, 2, w / 2);
        profile->count = h;
    }
}

void corr_convolve(const l_vect* in, l_vect* out, const l_vect* kernel)
{
    if (!in || !out || !kernel || !in->data || !out->data || !kernel->data)
        return;
    const int taps = Length(*kernel);
    const int end = std::min(in->count, out->capacity);
    out->start = in->start;
    if (taps <= 0)
    {
        for (int i = in->start; i < end; ++i)
            out->data[i] = 0;
        out->count = end;
        return;
    }
    // The reach is the largest offset, so no tap reads past the range.
    const int* offsets = kernel->data + kernel->start;
    int reach = 0;
    for (int j = 0; j < taps; ++j)
        reach = std::max(reach, std::abs(offsets[j]));
    int i = in->start;
    for (; i < end - reach; ++i)
    {
        int sum = 0;
        for (int j = 0; j < taps; ++j)
            sum += offsets[j] < 0 ? -in->data[i - offsets[j]] : in->data[i + offsets[j]];
        out->data[i] = sum;
    }
    out->count = i;
    for (int k = std::max(i, in->start); k < end; ++k)
        out->data[k] = 0;
}

void corr_apply_kernel(const l_vect* in, l_vect* out, const l_vect* kernel)
{
    corr_convolve(in, out, kernel);
    if (out && kernel)
        divide_vector(out->data, out->data, out->start, out->count, Length(*kernel));
}

void box_filter_l_vect(const l_vect* in, int width, l_vect* out)
{
    if (!in || !out || !in->data || !out->data)
        return;
    const int half = width / 2;
    if (Length(*in) <= 2 * half)
    {
        ConsolePrintf("\n1D Box filter Error, result is 0 long\a\n");
        lv_copy(out, in);
        return;
    }
    if (half == 0)
    {
        ConsolePrintf("\n1D Box filter Error, Width  is 0 long\a\n");
        lv_copy(out, in);
        return;
    }
    if (out->capacity < in->count)
        return;
    box_filter_mean(out->data, in->data, in->start, in->count, width);
    for (int i = in->start; i < in->start + half; ++i)
        out->data[i] = out->data[in->start + half];
    out->start = in->start;
    out->count = in->count - half;
}

void corr_draw_profile(int graph, int mode)
{
    if (!theTool.ready || graph < 0 || graph >= static_cast<int>(theTool.graphs.size()))
        return;
    ProfileGraph& g = theTool.graphs[static_cast<std::size_t>(graph)];
    draw_profile_curve(&g.copy, g.x, g.y, 0, mode);
    lv_copy(&g.copy, g.vector);
    draw_profile_curve(g.vector, g.x, g.y, g.colour, mode);
}

int corr_line(int x0, int y0, int x1, int y1, int profileKind, int source, int reverse)
{
    if (x1 == kUnsetX && y1 == kUnsetY)
        return -1;
    if (!theTool.ready && corr_init() != 0)
        return -1;
    CorrelationTool& t = theTool;
    LoadDeviceKernel();
    if (const auto limit = older_image_services().CurrentDevicePresenceLimit())
        t.C[2] = *limit;
    int* k = t.kernel.data;
    if (reverse)
    {
        const int s = k[2] - k[1];
        k[0] = -k[0];
        k[1] = -s / 3;
        k[2] = -2 * s / 3;
        k[3] = s;
    }
    if (profileKind == 1)
    {
        if (source == 1)
            corr_get_line_profile(x0, y0, x1, y1, &t.profile, nullptr);
        else
            corr_line_profile_wide(x0, y0, x1, y1, &t.profile);
        t.workLength = Length(t.profile);
    }
    else if (profileKind == 2)
    {
        hist_box_rows(vram, x0, y0, x1, y1, &t.profile, 1);
        t.workLength = 256;
        Mode() = 0;
    }
    t.work.start = 0;
    t.work.count = std::min(t.workLength, t.work.capacity);
    resample_l_vect(&t.profile, &t.work, 0);
    multiply_vector(t.work.data, t.work.data, t.work.start, t.work.count, 100);
    smooth_l_vect(&t.work, t.C[4]);
    const int width = t.C[1];
    if (width > 1)
        box_filter_l_vect(&t.work, width, &t.smoothed);
    else
        lv_copy(&t.smoothed, &t.work);
    if (corr_display_flags & 1)
    {
        if (width > 7)
            corr_draw_profile(0, 100);
        corr_draw_profile(1, 100);
    }
    int value = x1;
    int position = y1;
    if (Mode() != 0)
    {
        corr_apply_kernel(&t.smoothed, &t.result, &t.kernel);
        smooth_l_vect(&t.result, t.resultRounds);
        if (corr_display_flags & 1)
            corr_draw_profile(2, 100);
        if (Mode() > 1)
        {
            if (Mode() % 2 == 0)
                l_vect_max_pos(&t.result, &position, &value);
            else
                l_vect_min_pos(&t.result, &position, &value);
            value /= 100;
            l_vect_peak_pos(&t.result, &corr_peak_position);
            if (corr_display_flags != 0 && t.C[2] != 0 && value < t.C[2])
            {
                display_set_colour(5);
                display_box(x0, y0, x1, y1);
            }
            if (corr_display_flags & 2)
                ConsolePrintf("%3d\n", value);
        }
    }
    corr_last_value = value;
    corr_last_position = position;
    return value;
}

int read_corr_params_c(const char* text)
{
    int v[CORR_C_FIELDS];
    const int read = text ? std::sscanf(text, "%*s %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1],
                                        &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9])
                          : 0;
    for (int i = 0; i < read; ++i)
        theTool.c[static_cast<std::size_t>(i)] = v[i];
    return std::max(read, 0);
}

void write_corr_params_c(std::FILE* file)
{
    const auto& c = theTool.c;
    if (file)
        std::fprintf(file, "c %3d %3d %3d %3d %3d %3d %3d %3d %3d %2d\n", c[0], c[1], c[2], c[3],
                     c[4], c[5], c[6], c[7], c[8], c[9]);
}

int read_corr_params_C(const char* text)
{
    int v[CORR_CAPITAL_C_FIELDS];
    const int read =
        text ? std::sscanf(text, "%*s %d %d %d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2],
                           &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12])
             : 0;
    for (int i = 0; i < read; ++i)
        theTool.C[static_cast<std::size_t>(i)] = v[i];
    return std::max(read, 0);
}

void write_corr_params_C(std::FILE* file)
{
    const auto& C = theTool.C;
    if (file)
        std::fprintf(file, "C %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %d\n", C[0], C[1],
                     C[2], C[3], C[4], C[5], C[6], C[7], C[8], C[9], C[10], C[11], C[12]);
}

void get_corr_params(int* c10, int* capitalC13)
{
    if (c10)
        std::copy(theTool.c.begin(), theTool.c.end(), c10);
    if (capitalC13)
        std::copy(theTool.C.begin(), theTool.C.end(), capitalC13);
}

void corr_reset_mode()
{
    Mode() = 2;
    if (theTool.ready)
        LoadDeviceKernel();
}

void corr_save_flags()
{
    theTool.savedFlags = corr_display_flags;
    corr_display_flags = 0;
}

void corr_restore_flags()
{
    corr_display_flags = theTool.savedFlags;
}

void corr_set_smoothing(int w)
{
    theTool.C[1] = w <= 2 ? 1 : (w % 2 != 0 ? w : w - 1);
}

void get_corr_kernel(int* offsets4)
{
    if (offsets4 && theTool.kernel.data)
        std::copy(theTool.kernel.data, theTool.kernel.data + 4, offsets4);
}
